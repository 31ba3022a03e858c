/*
 * Checks when a composed message may be sent and when a changed font is stored. Sending depends on
 * two separate sizes, that of the form's content and that of the finished text, as well as on the
 * presence of a callback.
 */
#include "client/ComposeRules.h"

#include <gtest/gtest.h>

namespace rk {
namespace {

TEST(ComposeRules, LimitsOfTheSendFormAndOfTheSentText) {
  using K = ComposeSend::Kind;
  // The limits are inclusive: a horn passes with 200 form bytes and 250 text bytes, and one byte
  // more in either is too long. With both sizes zero nothing happens, and no error is reported.
  struct Case { ComposeKind kind; std::size_t formBytes; std::size_t textBytes; K result; } cases[] = {
      {ComposeKind::Horn, 200, 100, K::Send},          {ComposeKind::Horn, 201, 100, K::TooLong},
      {ComposeKind::Horn, 200, 250, K::Send},          {ComposeKind::Horn, 200, 251, K::TooLong},
      {ComposeKind::RoomNotice, 800, 900, K::Send},    {ComposeKind::RoomNotice, 801, 900, K::TooLong},
      {ComposeKind::SystemNotice, 10, 100, K::Send},   {ComposeKind::SystemNotice, 10, 200, K::TooLong},
      {ComposeKind::Horn, 0, 0, K::Nothing},
  };
  for (const auto& c : cases) {
    ComposeSend s = DecideComposeSend(c.kind, c.formBytes, std::string(c.textBytes, 'x'), true);
    EXPECT_EQ(s.kind, c.result) << static_cast<int>(c.kind) << " " << c.formBytes << " " << c.textBytes;
  }
  EXPECT_EQ(DecideComposeSend(ComposeKind::Horn, 5, "hello", false).kind, K::Nothing);  // no callback
  ComposeSend sys = DecideComposeSend(ComposeKind::SystemNotice, 5, "hello", true);
  // The prefix is already part of the returned text, so a caller must not add it again.
  EXPECT_EQ(sys.text, std::string(SystemNoticePrefix()) + "hello");
  EXPECT_EQ(ComposeSpecOf(ComposeKind::RoomNotice).boxCaption, std::string("错误"));
  EXPECT_TRUE(ComposeSpecOf(ComposeKind::RoomNotice).boxError);
  EXPECT_FALSE(ComposeSpecOf(ComposeKind::Horn).boxError);
}

TEST(ComposeRules, FontsAreWrittenOnceAndOnlyToARealUsersFile) {
  // Saving needs a changed font text, the flag set and a user id other than 0; the cases below
  // take away one condition each.
  EXPECT_TRUE(ShouldSaveFont("宋体,9,0,0,0,0", "宋体,9,0,1,0,0", true, 7));
  EXPECT_FALSE(ShouldSaveFont("宋体,9,0,1,0,0", "宋体,9,0,1,0,0", true, 7));  // the same again
  EXPECT_FALSE(ShouldSaveFont("a", "b", false, 7));
  EXPECT_FALSE(ShouldSaveFont("a", "b", true, 0));
  EXPECT_EQ(UserConfigPath("C:\\Room\\", 1234), "C:\\Room\\Users\\1234\\Config.dat");
}

}  // namespace
}  // namespace rk
