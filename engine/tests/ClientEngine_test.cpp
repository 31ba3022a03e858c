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
  struct Case {
    std::size_t size;
    std::string error;
    const char* outcome;  // "ignored", "next server" or "refused"
  };
  for (const Case& c : {Case{128, "密码错误", "ignored"}, Case{129, "", "next server"},
                        Case{434, "", "next server"}, Case{129, "密码错误", "refused"}}) {
    SCOPED_TRACE(c.size);
    Drop();
    Make();
    link.connects.clear();
    engine->AddServer(0x0100007F);
    engine->AddServer(0x0200007F);
    engine->EnterRoom(kRoom, kMe, "", "md5", 10086, 0);
    Connected();
    link.sent.clear();
    view.Reset();
    PacketWriter w = Msg(MSG_ROOM_LOGIN_REPLY, c.size);
    w.FixedText(28, 100, c.error);
    Deliver(w);
    const std::string outcome = c.outcome;
    EXPECT_EQ(view.Count("OnLoginFailed"), outcome == "refused" ? 1u : 0u);
    EXPECT_EQ(view.Count("OnRoomEntered"), 0u);
    EXPECT_TRUE(link.sent.empty());
    // A reply that is neither a refusal nor a session gives the server up, as one that never answers.
    EXPECT_EQ(link.connects.back(), outcome == "next server" ? "127.0.0.2:10086" : "127.0.0.1:10086");
    if (outcome == "refused") {
      EXPECT_EQ(view.Last("OnLoginFailed").Text(0), "密码错误");
    }
    EXPECT_EQ(engine->GetSession()->ownId, -1);
  }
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

namespace rk::test {
namespace {

// A server that takes the connection and then never answers, or a connection that goes before the
// login reply: the engine goes on with the next server, then reports the failure once.
TEST_F(ClientEngineTest, NoLoginReplyOrALostConnectionBeforeItTriesTheNextServer) {
  struct Case {
    const char* name;
    std::function<void(EngineTest&)> fail;
  };
  const Case cases[] = {
      {"no reply within 10 s", [](EngineTest& t) { t.Tick(10001); }},
      {"lost before the reply", [](EngineTest& t) { t.link.sink->OnLinkEvent(&t.link, WIRELINK_EVENT_LOST); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Drop();
    Make();
    view.Reset();
    link.connects.clear();
    engine->AddServer(0x0100007F);
    engine->AddServer(0x0200007F);
    engine->EnterRoom(kRoom, kMe, "", "md5", 10086, 0);
    Connected();
    Tick(9000);  // still waiting for the reply
    ASSERT_EQ(link.connects.size(), 1u);
    c.fail(*this);
    ASSERT_EQ(link.connects.size(), 2u);
    EXPECT_EQ(link.connects.back(), "127.0.0.2:10086");
    EXPECT_EQ(view.Count("OnLoginFailed"), 0u);
    Connected();
    c.fail(*this);
    EXPECT_EQ(view.Count("OnLoginFailed"), 1u);
    EXPECT_EQ(view.Last("OnLoginFailed").Text(0), "与服务器连接超时");
    // Nothing more, whatever follows.
    c.fail(*this);
    Tick(20000);
    EXPECT_EQ(view.Count("OnLoginFailed"), 1u);
    EXPECT_EQ(link.connects.size(), 2u);
  }
  // A reply in time ends the wait: no failover later.
  Drop();
  Make();
  link.connects.clear();
  LogIn();
  Tick(20000);
  EXPECT_EQ(view.Count("OnLoginFailed"), 0u);
  EXPECT_EQ(link.connects.size(), 1u);
}

// A link lost in the room is reported at once, as the watchdog reports it, and only once; never
// after the session was already ended by a kick, a room error, leaving or the watchdog.
TEST_F(ClientEngineTest, ALostLinkInTheRoomIsReportedOnceUnlessTheSessionHadEnded) {
  auto lost = [](EngineTest& t) { t.link.sink->OnLinkEvent(&t.link, WIRELINK_EVENT_LOST); };
  auto sendFails = [](EngineTest& t) {
    t.link.state = WIRELINK_CLOSED;  // Send finds the link lost before its event is delivered
    t.engine->SendChat(0, "", 0, 0, "hi");
  };
  struct Case {
    const char* name;
    std::function<void(EngineTest&)> before;  // ends the session first, or nothing
    std::size_t reports;                      // OnDisconnected calls after the loss
  };
  auto kicked = [](EngineTest& t) {
    PacketWriter w = Msg(MSG_KICKED, 95);
    w.I32(57, kMe);
    t.Deliver(w);
  };
  auto roomClosed = [](EngineTest& t) {
    PacketWriter w = Msg(MSG_ROOM_ERROR, 29);
    w.U8(28, 4);
    t.Deliver(w);
  };
  auto watchdog = [](EngineTest& t) {
    for (int i = 0; i < 7; ++i) t.Tick(20000);
  };
  const Case cases[] = {
      {"in the room", nullptr, 1},
      {"after a kick", kicked, 1},
      {"after the room closed", roomClosed, 1},
      {"after the watchdog", watchdog, 1},
      {"after leaving", [](EngineTest& t) { t.engine->LeaveRoom(); }, 0},
  };
  for (const auto& how : {std::function<void(EngineTest&)>(lost), std::function<void(EngineTest&)>(sendFails)}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      Drop();
      Make();
      view.Reset();
      LogIn();
      if (c.before) c.before(*this);
      const std::size_t before = view.Count("OnDisconnected");
      EXPECT_EQ(before, c.before && c.reports == 1 ? 1u : 0u);  // the session's own end, reported
      how(*this);
      lost(*this);  // the event that follows a failed Send, or a second one
      Tick(20000);
      EXPECT_EQ(view.Count("OnDisconnected"), c.before ? before : 1u);
      if (!c.before) {
        EXPECT_EQ(view.Last("OnDisconnected").Text(0), "与服务器连接已断开，稍后将自动重连...");
        EXPECT_EQ(view.Last("OnDisconnected").Int(1), 1);
        EXPECT_FALSE(static_cast<TClientEngine*>(engine)->TimerEnabled());
      }
      link.state = WIRELINK_CONNECTED;
    }
  }
}

TEST_F(ClientEngineTest, LeavingSendsTheLeaveRequestBeforeAFlushingClose) {
  LogIn();
  engine->LeaveRoom();
  ASSERT_THAT(link.SentTypes(), ElementsAre(MSG_LEAVE_ROOM));
  ASSERT_FALSE(link.closeValues.empty());
  EXPECT_EQ(link.closeValues.back(), WIRELINK_CLOSE_FLUSH);
  EXPECT_EQ(link.sendsAtLastClose, 1u);
}

// The link holds a sink of the engine's, not the engine: a host that only releases the engine ends
// it, its timer and its hold on the link, and a callback still on its way goes nowhere.
TEST_F(ClientEngineTest, AHostThatOnlyReleasesTheEngineEndsIt) {
  LogIn();
  ASSERT_NE(timer, nullptr);
  ASSERT_NE(link.sink, nullptr);
  const int closes = link.closes;
  engine->Release();  // no DetachLink
  engine = nullptr;
  EXPECT_EQ(timer, nullptr);  // the engine and its timer are gone
  EXPECT_EQ(link.closes, closes + 1);
  ASSERT_NE(link.sink, nullptr);  // this fake link keeps what it was given
  view.Reset();
  link.sink->OnConnect(0, 0, &link);
  link.sink->OnReceive(LoginReply(LoginSession(), LoginRoom()).data(), 435, &link);
  EXPECT_EQ(link.sink->OnLinkEvent(&link, WIRELINK_EVENT_LOST), -1);
  EXPECT_TRUE(view.calls.empty());
  link.Detach();
}

}  // namespace
}  // namespace rk::test
