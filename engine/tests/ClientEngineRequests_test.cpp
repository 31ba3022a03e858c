/*
 * Calls the engine's requests and checks what leaves on the fake link and what reaches the fake
 * view. One table compares whole messages byte for byte, from a session that passes the guards;
 * another changes role, level and room settings to see which requests are refused. The link and
 * the view collect everything since they were last cleared, so a test clears them before the call
 * it measures. Time moves only when a test changes the clock, which the gift guard depends on.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/tests/EngineFixture.h"

namespace rk::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class RequestTest : public EngineTest {
 public:
  // A session with every right, on a private mic, so that no guard refuses.
  SessionRecord FullSession() {
    SessionRecord s = LoginSession();
    s.ownRole = 255;
    s.ownVip = 1010;
    s.ownMicType = 2;
    // These three values come back in the AnswerVideo row, at offsets 62, 66 and 70.
    s.streamAddress = 0x0A00A8C0;
    s.altStreamAddress = 0x0B00A8C0;
    s.streamPort = 0x2468;
    return s;
  }
  // Leaves user 2 known and on a mic, which the RequestVideo row needs. What the login and the
  // entry produced is cleared, so the tests count only their own messages and calls. The clock
  // moves on 1000 ms because gifts are refused for the first 200 ms after a login.
  void SetUp() override {
    EngineTest::SetUp();
    LogIn(FullSession(), LoginRoom());
    UserRecord u = User(2, "主播", 1, 1010);
    u.micType = 2;
    AddUser(u);
    link.sent.clear();
    view.Reset();
    clock.now += 1000;
  }
};

// The expected message: the standard header or the zero header, then the listed fields.
struct Want {
  // Declared before w, which writes straight into this buffer: members are initialised in this
  // order, and the buffer must not be resized afterwards.
  Bytes bytes;
  PacketWriter w;
  explicit Want(std::size_t size) : bytes(size, 0), w(std::span<std::uint8_t>(bytes.data(), bytes.size())) {}
  // The header fills offsets 0 to 27 and leaves 14 to 19 zero, so the fields of a request start at
  // 28.
  Want& Std(std::uint32_t type) {
    Zero(type);
    w.U32(8, EngineTest::kWord1);
    w.U16(12, EngineTest::kWord2);
    w.U32(20, EngineTest::kWord3);
    w.U32(24, EngineTest::kMe);
    return *this;
  }
  // Sets only magic and type. Everything else stays zero until a row writes it, so a row also
  // claims that the bytes it does not list are zero.
  Want& Zero(std::uint32_t type) {
    w.U32(0, 0x2018);
    w.U32(4, type);
    return *this;
  }
  Want& U8(std::size_t at, std::uint8_t v) { return w.U8(at, v), *this; }
  Want& U16(std::size_t at, std::uint16_t v) { return w.U16(at, v), *this; }
  Want& U32(std::size_t at, std::uint32_t v) { return w.U32(at, v), *this; }
  Want& Text(std::size_t at, std::size_t width, std::string_view s) { return w.FixedText(at, width, s), *this; }
  // Copies the bytes as they are, with no field width; the row writes the length itself. Lengths
  // count bytes, with two for each Chinese character here: the chat text of two characters and
  // "<b>" is 7 bytes, and 70 + 7 gives the message size 77.
  Want& Raw(std::size_t at, std::string_view s) { return w.Bytes(at, s.data(), s.size()), *this; }
};

// Short names for the rows with the zero header, which put the same words at other offsets: kW3 is
// at 20 in the standard header but at 24 in SendCheque.
constexpr std::uint32_t kW1 = EngineTest::kWord1, kW3 = EngineTest::kWord3;
constexpr std::uint16_t kW2 = EngineTest::kWord2;
constexpr std::uint32_t kMe = EngineTest::kMe, kRoom = EngineTest::kRoom;
// Must equal the nick that the fixture's login gives the own user.
const std::string kNick = "我自己";

struct Golden {
  const char* name;
  std::function<void(IClientEngine&)> call;
  Bytes want;
};

// Several arguments are chosen to be too large for their field. RequestMic and SendHorn pass
// 0x10001 and expect 1; SendCheque passes 70000 and expects 70000 - 65536 = 4464; UpdateProfile
// passes -2 and expects 0xFFFE; SendHorn passes 300 characters and expects the first 250. The rows
// run in order on one engine, so a row that changes the session affects those after it.
std::vector<Golden> GoldenRequests() {
  // Captured by value below, because the lambda runs after this function has returned.
  const std::string horn(300, 'h');
  return {
      {"RequestMic", [](IClientEngine& e) { e.RequestMic(0x10001); }, Want(30).Std(0x2076).U16(28, 1).bytes},
      {"InviteToMic", [](IClientEngine& e) { e.InviteToMic(3, 0x01020304); },
       Want(66).Std(0x207F).Text(28, 31, kNick).U32(60, 0x01020304).U16(64, 3).bytes},
      {"DropFromMic", [](IClientEngine& e) { e.DropFromMic(77); },
       Want(64).Std(0x2079).Text(28, 31, kNick).U32(60, 77).bytes},
      {"SendChat", [](IClientEngine& e) { e.SendChat(2, "主播", 1, 1, "你好<b>"); },
       Want(77).Std(0x2038).U32(28, 2).Text(32, 31, "主播").U8(64, 1).U8(65, 1).U32(66, 7).Raw(70, "你好<b>").bytes},
      {"SendChatEmpty", [](IClientEngine& e) { e.SendChat(0, nullptr, 0, 0, ""); }, Want(70).Std(0x2038).bytes},
      {"SendGift", [](IClientEngine& e) { e.SendGift(2, 12, 99, "送你", 1); },
       Want(74).Std(0x204E).U32(28, 2).U32(32, 12).U32(36, 99).U16(40, 1).U8(42, 1).U32(43, 4).Raw(47, "送你").bytes},
      {"SendCheque", [](IClientEngine& e) { e.SendCheque(2, 5, 70000, "主播"); },
       Want(104).Zero(0x20AA).U32(20, kMe).U32(24, kW3).U32(28, kRoom).U16(32, 5).U16(34, 4464)
           .Text(36, 31, kNick).U32(68, 2).Text(72, 31, "主播").bytes},
      {"UpdateProfile", [](IClientEngine& e) { e.UpdateProfile("a", "bb", "ccc", -2); },
       Want(130).Std(0x201F).Text(28, 33, "a").Text(62, 31, "bb").Text(94, 33, "ccc").U16(128, 0xFFFE).bytes},
      {"ExchangePoints", [](IClientEngine& e) { e.ExchangePoints(500); }, Want(66).Std(0x2051).U32(62, 500).bytes},
      {"RollDice", [](IClientEngine& e) { e.RollDice(6); }, Want(26).Zero(0x208B).U32(20, kMe).U16(24, 6).bytes},
      {"AddFavoriteRoom", [](IClientEngine& e) { e.AddFavoriteRoom(); },
       Want(28).Zero(0x208E).U32(20, kMe).U32(24, kRoom).bytes},
      {"QueryUserInfo", [](IClientEngine& e) { e.QueryUserInfo(2); },
       Want(36).Zero(0x2094).U32(20, kRoom).U32(24, kMe).U32(28, kW3).U32(32, 2).bytes},
      {"ApplySeal", [](IClientEngine& e) { e.ApplySeal(2, 2015, "主播"); },
       Want(106).Zero(0x209C).U32(20, kMe).Text(24, 31, kNick).U32(56, kRoom).U32(60, kW3).U32(64, 2)
           .Text(68, 31, "主播").U32(100, 2015).bytes},
      {"ClearSeal", [](IClientEngine& e) { e.ClearSeal(2, "主播"); },
       Want(104).Zero(0x209F).U32(20, kMe).Text(24, 31, kNick).U32(56, kRoom).U32(60, kW3).U32(64, 2)
           .Text(68, 31, "主播").bytes},
      {"QueryUserIp", [](IClientEngine& e) { e.QueryUserIp(2); },
       Want(32).Zero(0x20A4).U32(20, kW3).U32(24, kMe).U32(28, 2).bytes},
      {"AddTempAdmin", [](IClientEngine& e) { e.AddTempAdmin(2); }, Want(32).Std(0x203D).U32(28, 2).bytes},
      {"CancelTempAdmin", [](IClientEngine& e) { e.CancelTempAdmin(2); }, Want(32).Std(0x2068).U32(28, 2).bytes},
      {"AddRoomAdmin", [](IClientEngine& e) { e.AddRoomAdmin(2); },
       Want(34).Std(0x2066).U16(28, 1).U32(30, 2).bytes},
      {"KickUser", [](IClientEngine& e) { e.KickUser(3, 0x0A0B0C0D); },
       Want(33).Std(0x2032).U8(28, 3).U32(29, 0x0A0B0C0D).bytes},
      {"SendTempNotice", [](IClientEngine& e) { e.SendTempNotice("<b>公告</b>"); },
       Want(79).Std(0x2082).Text(32, 31, kNick).U32(64, 11).Raw(68, "<b>公告</b>").bytes},
      {"SendSystemNotice", [](IClientEngine& e) { e.SendSystemNotice("维护"); },
       Want(283).Zero(0x2070).U32(8, kW1).U16(12, kW2).U32(20, kMe).U32(24, kRoom).U32(28, kW3)
           .Text(32, 250, "维护").bytes},
      {"SendHorn", [horn](IClientEngine& e) { e.SendHorn(horn.c_str(), 0x10001); },
       Want(327).Zero(0x206C).U32(8, kW1).U16(12, kW2).U32(20, kMe).U32(24, kRoom).U32(28, kW3).U16(38, 1)
           .U16(40, 1).Text(42, 31, kNick).Text(74, 250, horn.substr(0, 250)).bytes},
      {"RequestVideo", [](IClientEngine& e) { e.RequestVideo(2); },
       Want(68).Std(0x2056).Text(32, 31, kNick).U32(64, 2).bytes},
      {"StopVideo", [](IClientEngine& e) { e.StopVideo(2); }, Want(28).Zero(0x2096).U32(20, kMe).U32(24, 2).bytes},
      {"DropViewer", [](IClientEngine& e) { e.DropViewer(2); },
       Want(60).Zero(0x2097).U32(20, kMe).Text(24, 31, kNick).U32(56, 2).bytes},
      {"AnswerVideo", [](IClientEngine& e) { e.AnswerVideo(2, 1); },
       Want(73).Zero(0x2057).U32(20, kMe).Text(24, 31, kNick).U32(56, 2).U16(60, 2).U32(62, 0x0A00A8C0)
           .U32(66, 0x0B00A8C0).U16(70, 0x2468).U8(72, 1).bytes},
      {"BanChat", [](IClientEngine& e) { e.BanChat(2, 1, 600000, 1); },
       Want(41).Zero(0x2088).U32(20, kMe).U32(24, kW3).U32(28, 2).U32(32, 1).U32(36, 600000).U8(40, 1).bytes},
      {"ShakeWindow", [](IClientEngine& e) { e.ShakeWindow(2); },
       Want(92).Zero(0x20B3).U32(20, kMe).Text(24, 31, kNick).U32(56, 2).bytes},
      // Last: it takes the own user off the mic.
      {"ReleaseMic", [](IClientEngine& e) { e.ReleaseMic(); }, Want(28).Std(0x207C).bytes},
  };
}

TEST_F(RequestTest, EveryRequestHasItsExactBytes) {
  for (const Golden& g : GoldenRequests()) {
    link.sent.clear();
    g.call(*engine);
    // Stops the test here, since reading sent[0] of an empty list would be out of range.
    ASSERT_EQ(link.sent.size(), 1u) << g.name;
    EXPECT_EQ(link.sent[0], g.want) << g.name;
  }
}

TEST_F(RequestTest, RoomSettingsSendTheCallersRecordAndFourTrimmedNotices) {
  // A copy, so that the changed byte is in the caller's record and not in the engine's own.
  RoomRecord room = *engine->GetRoom();
  room.unused110[0] = 0x5A;  // bytes the engine does not use go back as they are
  RoomNotices notices = ZeroRecord<RoomNotices>();
  // Notice 0 has text to trim, notice 2 is nothing but blanks, and 1 and 3 are left empty.
  notices.Set(0, "  欢迎  ");
  notices.Set(2, " \t ");
  // The two flags work separately: 1, 0 sends only the record, and 0, 1 below sends only the
  // notices.
  engine->UpdateRoomSettings(&room, 1, &notices, 0);
  ASSERT_THAT(link.SentTypes(), ElementsAre(0x2064u));
  // The record goes out whole: 28 header bytes and 136 record bytes make 164. The length is given
  // explicitly because the record contains zero bytes.
  EXPECT_EQ(link.sent[0], Want(164).Std(0x2064).Raw(28, {reinterpret_cast<const char*>(&room), 136}).bytes);
  link.sent.clear();
  engine->UpdateRoomSettings(&room, 0, &notices, 1);
  ASSERT_EQ(link.sent.size(), 4u);
  // The trimmed text is 4 bytes, so the message is 38 + 4 = 42 long.
  EXPECT_EQ(link.sent[0], Want(42).Std(0x209B).U16(32, 0).U32(34, 4).Raw(38, "欢迎").bytes);
  // Empty notices are sent too, each with its index and length 0.
  for (std::uint16_t i = 1; i < 4; ++i) EXPECT_EQ(link.sent[i], Want(38).Std(0x209B).U16(32, i).bytes);
}

TEST_F(RequestTest, ReleasingTheMicForgetsItAndAskingAgainIsRefused) {
  engine->ReleaseMic();
  EXPECT_EQ(engine->GetSession()->ownMicType, -1);
  EXPECT_EQ(engine->GetSession()->ownPublicMicIndex, -1);
  // The first release set the mic type to -1, so this one sends nothing and only shows a line; the
  // count below stays at 1.
  engine->ReleaseMic();
  EXPECT_EQ(link.sent.size(), 1u);
  EXPECT_THAT(view.Last("OnChatText").Text(0), HasSubstr("您没有上麦!"));
  EXPECT_EQ(view.Last("OnChatText").Int(1), 0);
}

struct GuardCase {
  const char* name;
  std::uint16_t role, vip;
  std::uint8_t freePublic, freePrivate;
  std::function<void(IClientEngine&)> call;
  const char* refusal;  // nullptr: sent; "": silently nothing
};

// The test framework's base class leaves TestBody pure virtual. The empty body lets the loop below
// create the fixture itself, once for each case.
class GuardTest : public EngineTest {
 public:
  void TestBody() override {}
};

TEST(RequestGuards, RefuseWithTheirLineOrSilentlyAndSendOtherwise) {
  const char* pub = "本房间不允许注册用户自由上公麦";
  const char* priv = "本房间不允许注册用户自由上私麦";
  const char* whisper = "注册用户和游客不能使用私聊功能！请购买会员！";
  // Many rows stand on either side of a limit: a temp notice is refused at role 28 and sent at 29,
  // and a public mic is refused at level 100 but sent at 1010 or when the room is free. Mic type 1
  // follows the public setting, 3 and 4 the private one. 0xFFFF is -1 as a signed 16-bit value.
  const GuardCase cases[] = {
      {"public mic, level 100", 1, 100, 0, 0, [](IClientEngine& e) { e.RequestMic(1); }, pub},
      {"public mic, level 1010", 1, 1010, 0, 0, [](IClientEngine& e) { e.RequestMic(1); }, nullptr},
      {"public mic, free room", 1, 100, 1, 0, [](IClientEngine& e) { e.RequestMic(1); }, nullptr},
      {"private mic, level 100", 1, 100, 1, 0, [](IClientEngine& e) { e.RequestMic(3); }, priv},
      {"private mic, free room", 1, 100, 0, 1, [](IClientEngine& e) { e.RequestMic(4); }, nullptr},
      {"mic type 0", 1, 100, 0, 0, [](IClientEngine& e) { e.RequestMic(0); }, nullptr},
      {"mic type -1", 1, 100, 0, 0, [](IClientEngine& e) { e.RequestMic(0xFFFF); }, ""},
      {"invite to mic 0", 50, 100, 0, 0, [](IClientEngine& e) { e.InviteToMic(0, 2); }, ""},
      {"whisper by role 1", 1, 100, 0, 0, [](IClientEngine& e) { e.SendChat(2, "x", 1, 0, "hi"); }, whisper},
      {"public line to a user by role 1", 1, 100, 0, 0, [](IClientEngine& e) { e.SendChat(2, "x", 0, 0, "hi"); },
       nullptr},
      {"whisper by role 10", 10, 1010, 0, 0, [](IClientEngine& e) { e.SendChat(2, "x", 1, 0, "hi"); }, nullptr},
      {"temp notice by role 28", 28, 100, 0, 0, [](IClientEngine& e) { e.SendTempNotice("n"); }, ""},
      {"temp notice by role 29", 29, 100, 0, 0, [](IClientEngine& e) { e.SendTempNotice("n"); }, nullptr},
      {"system notice by role 235", 235, 100, 0, 0, [](IClientEngine& e) { e.SendSystemNotice("n"); }, ""},
      {"video from a user off the mic", 1, 100, 0, 0, [](IClientEngine& e) { e.RequestVideo(3); },
       "路人(3) 没有上私麦, 视频无法连接!"},
      {"video from an unknown user", 1, 100, 0, 0, [](IClientEngine& e) { e.RequestVideo(4); }, ""},
  };
  for (const GuardCase& c : cases) {
    GuardTest t;
    // Called by hand, like TearDown at the end, because the framework does this only for fixtures
    // it creates. Each case thus gets a new engine and login.
    t.SetUp();
    SessionRecord s = t.LoginSession();
    s.ownRole = c.role;
    s.ownVip = c.vip;
    RoomRecord r = t.LoginRoom();
    r.freePublicMic = c.freePublic;
    r.freePrivateMic = c.freePrivate;
    t.LogIn(s, r);
    // User 3 is known and user 4 is not, which separates the refusal with a line from the silent
    // one in the video rows.
    t.AddUser(User(3, "路人"));
    // Drops the lines of the login and the entry. The link is not cleared, so the count of 1 below
    // also requires that neither of them sent anything.
    t.view.Reset();
    c.call(*t.engine);
    if (!c.refusal) {
      EXPECT_EQ(t.link.sent.size(), 1u) << c.name;
      EXPECT_EQ(t.view.Count("OnChatText"), 0u) << c.name;
    } else {
      EXPECT_TRUE(t.link.sent.empty()) << c.name;
      // An empty string means a silent refusal, so its first character decides between the two
      // checks.
      if (*c.refusal) {
        EXPECT_THAT(t.view.Last("OnChatText").Text(0), HasSubstr(c.refusal)) << c.name;
        EXPECT_EQ(t.view.Last("OnChatText").Int(1), 0) << c.name;
        EXPECT_EQ(t.view.Last("OnChatText").Int(2), 0) << c.name;
      } else {
        EXPECT_EQ(t.view.Count("OnChatText"), 0u) << c.name;
      }
    }
    t.TearDown();
  }
}

TEST_F(RequestTest, GiftGuardCountsFromTheLoginOnlyAndAcrossTheTickWrap) {
  struct Case {
    std::uint32_t afterLogin;
    bool sent;
  };
  // The limit is inclusive: a gift 200 ms after the login is refused, and one at 201 ms is sent.
  for (const Case& c : {Case{150, false}, Case{200, false}, Case{201, true}, Case{250, true}}) {
    // A new engine for each case, so that each has its own login tick. The last one, with its gift
    // sent at 250 ms, is used again after the loop.
    Drop();
    Make();
    clock.now = 0xFFFFFF00u;  // the login tick sits just before the wrap
    LogIn();
    clock.now += c.afterLogin;
    engine->SendGift(2, 12, 1, "", 0);
    EXPECT_EQ(link.sent.size(), c.sent ? 1u : 0u) << c.afterLogin;
    if (!c.sent) {
      EXPECT_THAT(view.Last("OnChatText").Text(0), HasSubstr("您送礼的速度太快了,请休息一会"));
    }
  }
  // Gifts in quick succession a second after the login all go out.
  clock.now += 1000;
  // As a 32-bit tick the clock has now wrapped: 0xFFFFFF00 + 250 + 1000 comes to 994. The time
  // since the login must still count as 1250 ms, which a plain comparison of the two ticks would
  // get wrong.
  link.sent.clear();
  engine->SendGift(2, 12, 1, "", 0);
  clock.now += 10;
  // Only 10 ms after the previous gift and still sent, so the guard measures from the login and
  // not from the last gift.
  engine->SendGift(3, 12, 1, "", 0);
  EXPECT_EQ(link.sent.size(), 2u);
}

TEST_F(RequestTest, AcceptingAVideoRequestReportsTheViewerWhenKnown) {
  engine->AnswerVideo(2, 1);
  // A copy, so the checks do not depend on what the view records later.
  const SinkCall viewer = view.Last("OnPrivateMicViewer");
  EXPECT_EQ(viewer.Int(0), 2);
  EXPECT_EQ(viewer.Text(1), "主播");
  EXPECT_EQ(viewer.Int(2), 1010);
  EXPECT_EQ(viewer.Int(3), 1);
  EXPECT_EQ(viewer.Int(4), 1);
  view.Reset();
  engine->AnswerVideo(9, 1);  // unknown: sent, nothing shown
  // User 2 is known, but a refusal shows no viewer either.
  engine->AnswerVideo(2, 0);
  // The accepted request, the one for the unknown user and the refusal were all sent; the link has
  // not been cleared since SetUp.
  EXPECT_EQ(link.sent.size(), 3u);
  EXPECT_EQ(view.calls.size(), 0u);
}

}  // namespace
}  // namespace rk::test
