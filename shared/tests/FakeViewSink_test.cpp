// The recording sink that the engine's tests rely on.
#include "tests/support/FakeViewSink.h"

#include <gtest/gtest.h>

namespace {

TEST(FakeViewSink, RecordsCallsAndAnswersQueries) {
  rk::test::FakeViewSink fake;
  rk::IClientViewSink* sink = &fake;
  // The answers to the sink's queries come from these members, so they are set before the calls.
  fake.topValueGifts = {7};
  fake.unitNames[3] = "朵";
  fake.maskedSwitches = {9};

  sink->OnChatText("<b>x</b>", 1, 4);
  sink->OnUserMicState(5, "nick", -1, -1, -1);
  sink->OnVideoStart(0, 5, "n", 1, 1010, 2, -1, 0x0100007Fu, 0u, 7000);
  EXPECT_TRUE(sink->IsTopValueGift(7));
  EXPECT_FALSE(sink->IsTopValueGift(8));
  EXPECT_STREQ(sink->GiftUnitName(3), "朵");
  // Unit 4 was given no name, so the fake answers with its default.
  EXPECT_STREQ(sink->GiftUnitName(4), "个");
  EXPECT_TRUE(sink->IsKindMasked(9));
  EXPECT_FALSE(sink->IsKindMasked(4));

  ASSERT_EQ(fake.Count("OnChatText"), 1u);
  EXPECT_EQ(fake.Last("OnChatText").Text(0), "<b>x</b>");
  EXPECT_EQ(fake.Last("OnChatText").Int(2), 4);
  EXPECT_EQ(fake.Last("OnUserMicState").Int(4), -1);
  EXPECT_EQ(fake.Last("OnVideoStart").Int(7), 0x0100007F);
  EXPECT_EQ(fake.ChatTexts(), std::vector<std::string>{"<b>x</b>"});
  // Queries are recorded too: three events and six queries make nine.
  EXPECT_EQ(fake.calls.size(), 9u);
}

TEST(FakeViewSink, HookRunsInsideTheCallAndQueryInterfaceWorks) {
  rk::test::FakeViewSink fake;
  int seen = 0;
  fake.onCall = [&](const rk::test::SinkCall& c) {
    // The inner call runs the hook again, so the test on the method name is what ends the
    // recursion. The hook runs twice, and the inner call stands last because the outer one was
    // recorded before its hook ran.
    if (c.method == "OnShake") fake.OnUserLeave(1);  // re-entrant call from inside a call
    ++seen;
  };
  fake.OnShake();
  EXPECT_EQ(seen, 2);
  EXPECT_EQ(fake.calls.back().method, "OnUserLeave");

  void* p = nullptr;
  EXPECT_EQ(fake.QueryInterface(rk::IID_IClientViewSink, &p), S_OK);
  EXPECT_EQ(p, static_cast<rk::IClientViewSink*>(&fake));
  // By COM's rules a successful QueryInterface adds a reference, which is given back here.
  fake.Release();
  const GUID other = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  EXPECT_EQ(fake.QueryInterface(other, &p), E_NOINTERFACE);
}

}  // namespace
