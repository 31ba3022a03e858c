#include "engine/ClientEngine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/tests/EngineFixture.h"

namespace rk::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class ClientEngineTest : public EngineTest {};

TEST_F(ClientEngineTest, FailsOverWithoutWrapAroundThenReportsTheTimeout) {
  engine->AddServer(0x0100007F);  // 127.0.0.1
  engine->AddServer(0);           // ignored
  engine->AddServer(0x0200007F);  // 127.0.0.2
  engine->EnterRoom(kRoom, kMe, "", "md5", 10086, 0);
  Connected(10061);
  EXPECT_THAT(link.connects, ElementsAre("127.0.0.1:10086", "127.0.0.2:10086"));
  EXPECT_THAT(static_cast<TClientEngine*>(engine)->Servers(), ElementsAre("127.0.0.2"));
  EXPECT_EQ(view.Count("OnLoginFailed"), 0u);
  Connected(10060);
  EXPECT_EQ(link.connects.size(), 2u);
  EXPECT_EQ(view.Last("OnLoginFailed").Text(0), "与服务器连接超时");
  // The failed servers stay gone: a new entry has nothing to try.
  engine->EnterRoom(kRoom, kMe, "", "md5", 10086, 0);
  EXPECT_EQ(view.CallsOf("OnLoginFailed").back().Text(0), "与服务器连接失败");
}

TEST_F(ClientEngineTest, EnterRoomWithoutServersOrSocketLibraryReportsAndSendsNothing) {
  engine->EnterRoom(kRoom, kMe, "", "md5", 10086, 0);
  EXPECT_EQ(view.Last("OnLoginFailed").Text(0), "与服务器连接失败");
  EXPECT_EQ(engine->GetSession()->ownId, 0);
  Drop();
  withLink = false;
  Make();
  engine->AddServer(0x0100007F);
  engine->EnterRoom(kRoom, kMe, "", "md5", 10086, 0);
  engine->SendChat(0, "", 0, 0, "hello");
  engine->LeaveRoom();
  EXPECT_EQ(view.Count("OnLoginFailed"), 2u);
  EXPECT_TRUE(link.connects.empty());
}

TEST_F(ClientEngineTest, EnterRoomTwiceClosesBeforeEachConnect) {
  engine->AddServer(0x0100007F);
  engine->EnterRoom(kRoom, kMe, "", "md5", 10086, 0);
  EXPECT_EQ(link.closes, 1);
  engine->EnterRoom(kRoom, kMe, "", "md5", 10087, 0);
  EXPECT_EQ(link.closes, 2);
  EXPECT_THAT(link.connects, ElementsAre("127.0.0.1:10086", "127.0.0.1:10087"));
  EXPECT_EQ(engine->GetSession()->ownId, -1);
}

TEST_F(ClientEngineTest, RoomLoginCarriesTheEntryValuesByteForByte) {
  host.mac = "00-1A-2B-3C-4D-5E";
  engine->SetHasVideo(0x101);  // only the low byte counts
  engine->AddServer(0x0100007F);
  // Texts longer than their fields are cut to 33 bytes.
  engine->EnterRoom(0x01020304, 0x0A0B0C0D, "01234567890123456789012345678901中",
                    "0123456789abcdef0123456789abcdefXYZ", 10086, 1);
  Connected();
  ASSERT_EQ(link.sent.size(), 1u);
  Bytes want(125, 0);
  auto put = [&](std::size_t at, const std::string& s) { std::memcpy(&want[at], s.data(), s.size()); };
  put(0, std::string("\x18\x20\0\0\x45\x20\0\0", 8));
  put(24, "\x0D\x0C\x0B\x0A");
  put(28, "\x21" "0123456789abcdef0123456789abcdefX");
  put(62, "\x11" "00-1A-2B-3C-4D-5E");
  put(85, "\x04\x03\x02\x01");
  put(89, "\x20" "01234567890123456789012345678901");  // 33 bytes would split the character
  put(123, "\x01\x01");
  EXPECT_EQ(link.sent[0], want);
}

TEST_F(ClientEngineTest, LoginReplyCopiesTheRecordsConfirmsAndEntersTheRoom) {
  engine->AddServer(0x0100007F);
  engine->EnterRoom(kRoom, kMe, "", "md5", 10086, 0);
  Connected();
  link.sent.clear();
  Deliver(LoginReply(LoginSession(), LoginRoom()));
  const SessionRecord* s = engine->GetSession();
  EXPECT_EQ(s->ownId, kMe);
  EXPECT_EQ(s->word3, kWord3);
  EXPECT_EQ(s->giftGuardTick, clock.now);
  EXPECT_EQ(s->lastKeepaliveReplyTick, clock.now);
  EXPECT_EQ(engine->GetRoom()->roomName.Get(), "快乐大厅");
  ASSERT_EQ(link.sent.size(), 1u);
  Bytes want(62, 0);
  PacketWriter w(std::span<std::uint8_t>(want.data(), want.size()));
  w.U32(0, 0x2018);
  w.U32(4, 0x2048);
  w.U32(8, kWord1);
  w.U16(12, kWord2);
  w.U32(20, kWord3);
  w.U32(24, kMe);
  w.FixedText(28, 33, "TOKEN-0123456789");
  EXPECT_EQ(link.sent[0], want);
  const SinkCall entered = view.Last("OnRoomEntered");
  EXPECT_EQ(entered.Text(0), "快乐大厅");
  EXPECT_EQ(entered.Text(1), "");
  EXPECT_EQ(entered.Int(2), kRoom);
  EXPECT_EQ(entered.Int(3), 700);  // gold
  EXPECT_EQ(entered.Int(4), 300);  // points
  EXPECT_EQ(entered.Int(5), 1);
  EXPECT_EQ(entered.Int(6), 100);
}

TEST_F(ClientEngineTest, LoginRefusalNeedsItsErrorTextAndSuccessNeedsTheWholeReply) {
  engine->AddServer(0x0100007F);
  engine->EnterRoom(kRoom, kMe, "", "md5", 10086, 0);
  Connected();
  link.sent.clear();
  struct Case {
    std::size_t size;
    std::string error;
    bool refused;
  };
  for (const Case& c : {Case{128, "密码错误", false}, Case{129, "", false}, Case{434, "", false},
                        Case{129, "密码错误", true}}) {
    view.Reset();
    PacketWriter w = Msg(MSG_ROOM_LOGIN_REPLY, c.size);
    w.FixedText(28, 100, c.error);
    Deliver(w);
    EXPECT_EQ(view.Count("OnLoginFailed"), c.refused ? 1u : 0u) << c.size;
    EXPECT_EQ(view.Count("OnRoomEntered"), 0u);
    EXPECT_TRUE(link.sent.empty());
  }
  EXPECT_EQ(view.Last("OnLoginFailed").Text(0), "密码错误");
  EXPECT_EQ(engine->GetSession()->ownId, -1);
}

TEST_F(ClientEngineTest, KeepaliveAndWatchdogCountElapsedTimeAcrossTheTickWrap) {
  clock.now = 0xFFFFFFFFu - 40000;  // the counter wraps during the session
  LogIn();
  Tick(30000);
  EXPECT_TRUE(link.sent.empty());  // exactly 30000 ms: not yet
  Tick(1);
  EXPECT_THAT(link.SentTypes(), ElementsAre(MSG_KEEPALIVE));
  EXPECT_EQ(link.sent[0].size(), 28u);
  // A reply every 30 s keeps the watchdog quiet however long the session runs.
  for (int i = 0; i < 20; ++i) {
    Tick(30000);
    Deliver(Msg(MSG_KEEPALIVE_REPLY, 28).Take());
  }
  EXPECT_EQ(view.Count("OnDisconnected"), 0u);
  Tick(120000);
  EXPECT_EQ(view.Count("OnDisconnected"), 0u);
  Tick(1);
  EXPECT_EQ(view.Last("OnDisconnected").Text(0), "与服务器连接已断开，稍后将自动重连...");
  EXPECT_EQ(view.Last("OnDisconnected").Int(1), 1);
  EXPECT_FALSE(static_cast<TClientEngine*>(engine)->TimerEnabled());
}

TEST_F(ClientEngineTest, NoticeRepeatsOnlyWhileNotBlank) {
  LogIn();
  auto setNotice = [&](const std::string& text) {
    PacketWriter w = Msg(MSG_NOTICE_CHANGED, 34 + text.size());
    w.I16(28, 1);
    w.LongText(30, text);
    Deliver(w);
  };
  setNotice("  \t ");
  for (int i = 0; i < 4; ++i) {
    Tick(100000);
    Deliver(Msg(MSG_KEEPALIVE_REPLY, 28).Take());
  }
  EXPECT_EQ(view.Count("OnChatText"), 0u);
  setNotice("今晚八点开播");
  EXPECT_EQ(view.Count("OnChatText"), 1u);  // shown when it changes
  Tick(20);  // more than 300000 ms since the last repeat: shown at once
  ASSERT_EQ(view.Count("OnChatText"), 2u);
  EXPECT_THAT(view.ChatTexts().back(), HasSubstr("今晚八点开播"));
  EXPECT_EQ(view.Last("OnChatText").Int(1), 1);
  EXPECT_EQ(view.Last("OnChatText").Int(2), 0);
  Tick(20);
  EXPECT_EQ(view.Count("OnChatText"), 2u);
}

TEST_F(ClientEngineTest, LeaveRoomBeforeTheReplySendsNothingAndKeepsTheTimer) {
  engine->AddServer(0x0100007F);
  engine->EnterRoom(kRoom, kMe, "", "md5", 10086, 0);
  Connected();
  link.sent.clear();
  const int closes = link.closes;
  engine->LeaveRoom();
  EXPECT_TRUE(link.sent.empty());
  EXPECT_EQ(link.closes, closes);
  EXPECT_TRUE(static_cast<TClientEngine*>(engine)->TimerEnabled());
}

TEST_F(ClientEngineTest, LeaveRoomInTheRoomSendsTheRoomIdClosesAndStopsTheTimer) {
  LogIn();
  const int closes = link.closes;
  engine->LeaveRoom();
  ASSERT_THAT(link.SentTypes(), ElementsAre(MSG_LEAVE_ROOM));
  ASSERT_EQ(link.sent[0].size(), 32u);
  EXPECT_EQ(PacketReader(link.sent[0].data(), 32).I32(28), kRoom);
  EXPECT_EQ(link.closes, closes + 1);
  EXPECT_FALSE(static_cast<TClientEngine*>(engine)->TimerEnabled());
}

TEST_F(ClientEngineTest, AHandlerErrorIsLoggedWithTheMessageTypeAndTheSessionGoesOn) {
  LogIn();
  view.onCall = [](const SinkCall& c) {
    if (c.method == "OnMoneyChanged") throw std::runtime_error("sink failed");
  };
  PacketWriter w = Msg(MSG_BALANCE, 32);
  w.I32(20, kMe);
  Deliver(w);
  EXPECT_TRUE(log.Contains("Client Handle the Msg[0x20b6] Error.sink failed")) << ::testing::PrintToString(log.Lines());
  view.onCall = nullptr;
  Deliver(Msg(MSG_NO_PERMISSION, 28).Take());
  EXPECT_EQ(view.Count("OnChatText"), 1u);
}

// The room window may release its engine inside these calls (a reconnect replaces it).
TEST_F(ClientEngineTest, ASinkMayReleaseTheEngineInsideAnyReport) {
  struct Case {
    const char* method;
    std::function<void(EngineTest&)> trigger;
  };
  const Case cases[] = {
      {"OnLoginFailed",
       [](EngineTest& t) {
         t.engine->AddServer(0x0100007F);
         t.engine->EnterRoom(kRoom, kMe, "", "md5", 10086, 0);
         t.link.sink->OnConnect(1, 0, &t.link);
       }},
      {"OnDisconnected",
       [](EngineTest& t) {
         t.LogIn();
         for (int i = 0; i < 7; ++i) {
           t.clock.now += 20000;
           if (t.timer) t.timer->Fire();
         }
       }},
      {"OnDisconnected",
       [](EngineTest& t) {
         t.LogIn();
         PacketWriter w = Msg(MSG_KICKED, 95);
         w.I32(57, kMe);
         t.Deliver(w);
       }},
  };
  for (const Case& c : cases) {
    Drop();
    Make();
    view.Reset();
    view.onCall = [&](const SinkCall& call) {
      if (call.method != c.method || !engine) return;
      IClientEngine* old = engine;
      engine = nullptr;
      old->DetachLink();
      old->Release();  // the last reference: the engine ends after the call returns
    };
    c.trigger(*this);
    EXPECT_EQ(engine, nullptr) << c.method;
    EXPECT_EQ(link.sink, nullptr);
    view.onCall = nullptr;
  }
}

TEST_F(ClientEngineTest, GiftLinesArePacedByTheRoomAndDrainedWhenAUserLeaves) {
  LogIn();
  AddUser(User(1, "甲"));
  AddUser(User(2, "乙"));
  AddUser(User(3, "丙"));
  view.Reset();
  auto deliver = [&](std::int32_t from, std::int32_t to, std::int32_t count) {
    PacketWriter w = Msg(MSG_GIFT_DELIVERED, 143);
    w.I32(20, from);
    w.I32(24, to);
    w.I32(92, 12);
    w.FixedText(96, 20, "玫瑰");
    w.I32(121, count);
    w.I32(125, 10);
    Deliver(w);
  };
  deliver(1, 2, 3);
  deliver(3, 2, 5);
  Tick(100);
  Tick(50);  // under the room's 100 ms pace: no line
  Tick(50);
  EXPECT_EQ(view.Count("OnChatText"), 2u);
  PacketWriter left = Msg(MSG_USER_LEFT, 62);
  left.I32(20, 3);
  Deliver(left);
  view.Reset();
  for (int i = 0; i < 10; ++i) Tick(100);
  const auto lines = view.CallsOf("OnChatText");
  ASSERT_EQ(lines.size(), 2u);  // 1 -> 2 had two pictures left; 3's entries went with him
  for (const auto& l : lines) {
    EXPECT_EQ(l.Int(1), 1);
    EXPECT_EQ(l.Int(2), 4);
    EXPECT_THAT(l.Text(0), HasSubstr("甲"));
  }
  EXPECT_THAT(lines[1].Text(0), HasSubstr("共14"));
}

}  // namespace
}  // namespace rk::test

namespace rk::test {
namespace {

TEST_F(ClientEngineTest, TheSinkVariableIsReadAnewForEveryCall) {
  LogIn();
  PacketWriter w = Msg(MSG_USER_LIST, 32 + 55 * 3);
  w.I32(28, 3);
  for (int i = 0; i < 3; ++i) WriteRecord(w, 32 + 55 * static_cast<std::size_t>(i), User(10 + i, "u"));
  view.onCall = [&](const SinkCall& c) {
    if (c.method == "OnUserEnter") sinkVar = nullptr;  // the window lets go of its sink
  };
  Deliver(w);
  EXPECT_EQ(view.Count("OnUserEnter"), 1u);
  EXPECT_NE(engine->FindUser(12), nullptr);  // the state is kept all the same
  Tick(200000);                              // and the timer makes no call into nothing
  EXPECT_EQ(view.calls.size(), 1u);
}

TEST_F(ClientEngineTest, ASinkMayReplaceTheEngineInsideItsLoginFailure) {
  engine->AddServer(0x0100007F);
  engine->EnterRoom(kRoom, kMe, "", "md5", 10086, 0);
  view.onCall = [&](const SinkCall& c) {
    if (c.method != "OnLoginFailed") return;
    view.onCall = nullptr;
    IClientEngine* old = engine;
    old->DetachLink();
    old->Release();
    engine = CreateEngine(Env());  // as the room window does for its reconnect
    engine->SetViewSink(&sinkVar);
    engine->AddServer(0x0200007F);
    engine->EnterRoom(kRoom, kMe, "", "md5", 10086, 0);
  };
  Connected(1);
  ASSERT_NE(engine, nullptr);
  EXPECT_EQ(link.connects.back(), "127.0.0.2:10086");
  Connected();
  EXPECT_EQ(link.SentTypes().back(), MSG_ROOM_LOGIN);
}

}  // namespace
}  // namespace rk::test

namespace rk::test {
namespace {

TEST_F(ClientEngineTest, NoticeRepeatWaitsMoreThanFiveMinutesAcrossTheTickWrap) {
  Drop();
  clock.now = 0xFFFFFFFFu - 100000;  // the notice tick starts at construction, before the wrap
  engine = CreateEngine(Env());
  engine->SetViewSink(&sinkVar);
  LogIn();
  PacketWriter w = Msg(MSG_NOTICE_CHANGED, 34 + 4);
  w.I16(28, 1);
  w.LongText(30, "公告");
  Deliver(w);
  view.Reset();
  for (std::uint32_t step = 0; step < 3; ++step) {  // 3 x 100000 ms, a keepalive reply in each
    Tick(100000);
    Deliver(Msg(MSG_KEEPALIVE_REPLY, 28).Take());
  }
  EXPECT_EQ(view.Count("OnChatText"), 0u);  // exactly 300000 ms
  Tick(1);
  EXPECT_EQ(view.Count("OnChatText"), 1u);
  Tick(20);
  EXPECT_EQ(view.Count("OnChatText"), 1u);
}

}  // namespace
}  // namespace rk::test
