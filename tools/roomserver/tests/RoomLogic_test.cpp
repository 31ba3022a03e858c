// The room logic against real engines, wired together in memory: each engine's link hands what it
// sends to the room, and what the room sends is delivered to that engine when the test pumps.
#include "tools/roomserver/RoomLogic.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tools/roomserver/tests/RoomPipe.h"

namespace rk::test {
namespace {

using roomserver::RoomLogic;
using ::testing::HasSubstr;

// Drives engines against a room logic with default options and checks what each engine's view and
// session show afterwards. A request reaches the room at once, inside the engine's call, but the
// room's answers wait in the inboxes until a pump, so each step pumps before it checks. Time moves
// only through the fake clock, which Tick advances before it fires the timers.
class RoomLogicTest : public ::testing::Test {
 public:
  FakeClock clock;
  LogCapture log;
  // Declared before the members so that it is destroyed after them: their links hold a reference
  // to it.
  RoomPipe pipe;
  Member owner{pipe, 1, clock};
  Member guest{pipe, 2, clock};

  void Enter(Member& m, std::int32_t user, const char* password = "") {
    m.engine->EnterRoom(RoomLogic::kRoomId, user, password, "0123456789abcdef0123456789abcdef", 10086, 0);
    pipe.Pump();
  }
  void Tick(std::uint32_t ms) {
    clock.now += ms;
    for (Member* m : {&owner, &guest}) {
      if (m->timer) m->timer->Fire();
    }
    pipe.Pump();
  }
};

TEST_F(RoomLogicTest, EnginesEnterChatAndSeeEachOther) {
  Enter(owner, RoomLogic::kRoomOwner);
  Enter(guest, 7);
  EXPECT_EQ(owner.view.Last("OnRoomEntered").Text(0), "测试房间");
  EXPECT_EQ(guest.engine->GetSession()->ownId, 7);
  EXPECT_NE(owner.engine->FindUser(7), nullptr);
  EXPECT_NE(guest.engine->FindUser(RoomLogic::kRoomOwner), nullptr);
  guest.engine->SendChat(0, "", 0, 0, "大家好");
  pipe.Pump();
  EXPECT_THAT(owner.view.ChatTexts().back(), HasSubstr("大家好"));
  EXPECT_EQ(guest.view.Count("OnChatText"), 1u);  // its own entry line; its chat line is not shown again
}

TEST_F(RoomLogicTest, RefusedLoginShowsTheServersText) {
  // This password is turned down by the default room.
  Enter(guest, 7, "refuse");
  EXPECT_EQ(guest.view.Last("OnLoginFailed").Text(0), "房间密码错误");
}

TEST_F(RoomLogicTest, MicGiftAndAdministrationReachBothSides) {
  Enter(owner, RoomLogic::kRoomOwner);
  Enter(guest, 7);
  guest.engine->RequestMic(1);
  pipe.Pump();
  EXPECT_EQ(owner.view.Last("OnUserMicState").Int(4), 1);
  EXPECT_EQ(guest.engine->GetSession()->ownMicType, 1);
  // Moves past the engine's guard on sending gifts.
  clock.now += 1000;
  owner.engine->SendGift(7, 12, 2, "", 0);
  pipe.Pump();
  // Without a catalogue a gift costs 10 gold: 1000 - 2 * 10 = 980.
  EXPECT_EQ(owner.engine->GetSession()->gold, 980);
  EXPECT_EQ(owner.view.Last("OnGiftRecord").Int(6), 2);
  for (int i = 0; i < 3; ++i) Tick(20);
  std::size_t giftLines = 0;
  // Each comparison adds 0 or 1, so the sum counts the chat lines of kind 4: one for each of the
  // two gifts.
  for (const auto& c : guest.view.CallsOf("OnChatText")) giftLines += c.Int(2) == 4;
  EXPECT_EQ(giftLines, 2u);
  owner.engine->AddTempAdmin(7);
  pipe.Pump();
  EXPECT_THAT(guest.view.ChatTexts().back(), HasSubstr("您被 用户50(50) 加为本房间的临时管理员!"));
  EXPECT_EQ(guest.engine->GetSession()->ownRole, 29);
  guest.engine->AddTempAdmin(50);  // not the owner
  pipe.Pump();
  EXPECT_THAT(guest.view.ChatTexts().back(), HasSubstr("权限不够"));
  owner.engine->KickUser(1, 7);
  pipe.Pump();
  EXPECT_EQ(guest.view.Last("OnDisconnected").Int(1), 0);
  EXPECT_TRUE(guest.link.dropped);
  EXPECT_EQ(owner.engine->FindUser(7), nullptr);
}

TEST_F(RoomLogicTest, ALateComerGetsTheMicListAndOthersSeeHimLeave) {
  Enter(guest, 7);
  guest.engine->RequestMic(1);
  pipe.Pump();
  // The pipe keeps a plain pointer to this link, so nothing may be pumped once late is gone.
  Member late{pipe, 3, clock};
  Enter(late, 8);
  const SinkCall start = late.view.Last("OnVideoStart");
  EXPECT_EQ(start.Int(1), 7);
  EXPECT_EQ(start.Int(5), 1);  // public mic
  EXPECT_EQ(start.Int(6), 0);  // its index
  late.engine->LeaveRoom();
  pipe.Pump();
  EXPECT_EQ(guest.view.Last("OnUserLeave").Int(0), 8);
  EXPECT_EQ(guest.engine->FindUser(8), nullptr);
}

TEST_F(RoomLogicTest, SilenceTriggersTheWatchdog) {
  Enter(guest, 7);
  guest.engine->SendChat(0, "", 0, 0, "/silence");
  pipe.Pump();
  // Seven steps of 20000 ms make 140 seconds without an answer from the room.
  for (int i = 0; i < 7; ++i) Tick(20000);
  // The second argument is 1 here, while a kick gives 0.
  EXPECT_EQ(guest.view.Last("OnDisconnected").Int(1), 1);
}

}  // namespace
}  // namespace rk::test
