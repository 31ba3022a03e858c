// The engine's Win32 seams under Wine: the real 20 ms timer with an engine that its host releases
// inside a tick, and the library's application object.
#include "engine/win/EngineWinSeams.h"

#include <gtest/gtest.h>

#include "engine/tests/EngineFixture.h"
#include "engine/win/HostApplication.h"
#include "shared/win/Win32Platform.h"

namespace rk::test {
namespace {

// Dispatches this thread's messages until done() holds or the time is up.
bool Pump(const std::function<bool()>& done, DWORD timeoutMs = 20000) {
  const DWORD start = GetTickCount();
  while (!done()) {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
    if (done()) return true;
    if (GetTickCount() - start > timeoutMs) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
  return true;
}

// The host releases its engine inside the sink call of a gift line, which the engine's real timer
// makes: the tick must end cleanly, and no tick reaches the engine afterwards.
TEST(EngineWinSeams, AnEngineReleasedInsideARealTimerTickEndsThere) {
  win::Win32Clock clock;
  FakeLink link;
  FakeViewSink view;
  IClientViewSink* sinkVar = &view;
  EngineEnv env = win::MakeEngineEnv();
  env.clock = &clock;
  env.launcher = nullptr;
  env.makeLink = [&] { return std::make_unique<FakeLinkHolder>(&link); };
  IClientEngine* engine = CreateEngine(std::move(env));
  engine->SetViewSink(&sinkVar);
  engine->AddServer(0x0100007F);
  engine->EnterRoom(88, 1000, "", "md5", 10086, 0);
  ASSERT_NE(link.sink, nullptr);
  link.sink->OnConnect(0, 0, &link);

  auto s = ZeroRecord<SessionRecord>();
  s.ownId = 1000;
  auto r = ZeroRecord<RoomRecord>();
  r.roomId = 88;
  r.giftLinePaceMs = 20;
  PacketWriter reply = Msg(MSG_ROOM_LOGIN_REPLY, 435);
  WriteRecord(reply, 131, r);
  WriteRecord(reply, 267, s);
  auto deliver = [&](PacketWriter& w) {
    const Bytes m = w.Take();
    link.sink->OnReceive(m.data(), static_cast<std::int32_t>(m.size()), &link);
  };
  deliver(reply);
  PacketWriter list = Msg(MSG_USER_LIST, 32 + 2 * sizeof(UserRecord));
  list.I32(28, 2);
  WriteRecord(list, 32, User(1, "甲"));
  WriteRecord(list, 32 + sizeof(UserRecord), User(2, "乙"));
  deliver(list);
  PacketWriter gift = Msg(MSG_GIFT_DELIVERED, 143);
  gift.I32(20, 1);
  gift.I32(24, 2);
  gift.I32(92, 5);
  gift.FixedText(96, 20, "玫瑰");
  gift.I32(121, 5);  // five lines, one per tick
  deliver(gift);

  int giftLines = 0;
  bool released = false;
  view.onCall = [&](const SinkCall& c) {
    if (c.method != "OnChatText" || c.Int(2) != 4) return;
    ++giftLines;
    if (released) return;
    released = true;
    engine->Release();  // the host's last reference, inside the tick: no DetachLink
    engine = nullptr;
  };
  ASSERT_TRUE(Pump([&] { return released; }));
  // A timer of the test's own, at the engine's interval: ten of its ticks give the engine's timer
  // every chance to tick again.
  int ticks = 0;
  win::WinEngineTimer probe(20, [&] { ++ticks; });
  probe.SetEnabled(true);
  ASSERT_TRUE(Pump([&] { return ticks >= 10; }));
  EXPECT_EQ(giftLines, 1);
  link.Detach();
}

// A timer destroyed inside its own tick: the tick returns into nothing that is gone.
TEST(EngineWinSeams, ATimerMayEndInsideItsOwnTick) {
  int ticks = 0;
  std::unique_ptr<win::WinEngineTimer> timer;
  timer = std::make_unique<win::WinEngineTimer>(10, [&] {
    ++ticks;
    timer.reset();
  });
  timer->SetEnabled(true);
  ASSERT_TRUE(Pump([&] { return !timer; }));
  int other = 0;
  win::WinEngineTimer probe(10, [&] { ++other; });
  probe.SetEnabled(true);
  ASSERT_TRUE(Pump([&] { return other >= 5; }));
  EXPECT_EQ(ticks, 1);
}

TEST(EngineWinSeams, SetApplicationKeepsTheHostsObjectAndPutsTheLibrarysOwnBack) {
  int host = 0, other = 0;
  void* const own = win::OwnApplication();
  ASSERT_EQ(win::CurrentApplication(), own);
  win::SetHostApplication(nullptr);  // nothing to put back yet
  EXPECT_EQ(win::CurrentApplication(), own);
  win::SetHostApplication(&host);
  EXPECT_EQ(win::CurrentApplication(), &host);
  win::SetHostApplication(&other);  // a second host object replaces the first
  EXPECT_EQ(win::CurrentApplication(), &other);
  win::SetHostApplication(nullptr);
  EXPECT_EQ(win::CurrentApplication(), own);  // the library's own, not the first host's
  win::SetHostApplication(nullptr);
  EXPECT_EQ(win::CurrentApplication(), own);
}

}  // namespace
}  // namespace rk::test
