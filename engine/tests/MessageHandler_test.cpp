/*
 * Feeds hand-built server messages to a logged-in engine and checks what it does with them. A test
 * takes a zeroed message of a given type and size from Msg, writes fields at fixed byte offsets
 * and hands it to Deliver; the engine then updates its user table and session and calls the view,
 * which records every call for the checks. Those records pile up until view.Reset, so a test
 * resets before each delivery whose calls it counts. Cases that depend on the login state rebuild
 * the engine with Drop, Make and LogIn, in that order. The table-driven tests keep their expected
 * text beside the input, so a new case is usually one more row.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/tests/EngineFixture.h"

namespace rk::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// Starts each test with a logged-in engine and three known users. User 1 differs from the others
// in role and VIP level (30 and 1010 against 1 and 100), so an expected 30 or 1010 shows that a
// value came from the user table and not from the message.
class HandlerTest : public EngineTest {
 public:
  void SetUp() override {
    // The base set-up has to run first, since LogIn and AddUser work on the engine it prepares.
    EngineTest::SetUp();
    LogIn();
    AddUser(User(1, "甲", 30, 1010));
    AddUser(User(2, "乙", 1, 100));
    AddUser(User(kMe, "我自己", 1, 100));
    // Drops the calls caused by the login and the added users; without it the tests that expect an
    // empty call list would fail before delivering anything.
    view.Reset();
  }
  // Gives -1 for an id without a table entry, so a missing user shows up as a failed comparison
  // and not as a null dereference in the test.
  std::int32_t Role(std::int32_t id) { return engine->FindUser(id) ? engine->FindUser(id)->role : -1; }
};

// Runs through every type the engine knows, each in a form too short for what it claims, then
// through types that are expected to stay silent at full length. The view isn't reset in between,
// so the checks at the end cover all deliveries together.
TEST_F(HandlerTest, ShortMessagesAndTheSilentTypesChangeNothing) {
  for (const ReceivedType& t : ReceivedTypes()) {
    Bytes full(t.fixedSize, 0);
    PacketWriter w(std::span<std::uint8_t>(full.data(), full.size()));
    // The magic at 0 and the type code at 4 are valid, so the message gets past the header and is
    // turned down for its length.
    w.U32(0, PACKET_MAGIC);
    w.U32(4, t.code);
    // Announce more entries or text than the message holds.
    if (t.var == VarPart::Entries || t.var == VarPart::LongText) w.U32(t.varOffset, 1);
    if (t.var == VarPart::TextToEnd) w.U8(t.varOffset, 200);
    // Types without a variable part lose their last byte. The others keep their whole fixed part,
    // because there the entry or text announced above is what the message can't supply. The login
    // reply is cut at 128 bytes instead.
    const std::size_t cut = t.code == MSG_ROOM_LOGIN_REPLY ? 128 : full.size() - (t.var == VarPart::None ? 1 : 0);
    Deliver(Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut)));
    EXPECT_TRUE(view.calls.empty()) << t.name;
  }
  // These are 600 bytes long, so their silence isn't just that of a nearly empty message.
  for (std::uint32_t code : {0x2075u, 0x207Du, 0x2021u, 0x201Du, 0x20B7u}) {
    Deliver(Msg(code, 600).Take());
  }
  // Five bytes end inside the type code, which takes bytes 4 to 7, so not even the header is
  // complete.
  Deliver(Bytes{0x18, 0x20, 0, 0, 0x39});
  EXPECT_TRUE(view.calls.empty());
  EXPECT_TRUE(link.sent.empty());
}

TEST_F(HandlerTest, AdminChangesSetTheRoleAndNameActorAndTarget) {
  struct Case {
    std::uint32_t type;
    std::int32_t actor, target;
    const char* line;
    int toPublic;
  };
  const Case cases[] = {
      {MSG_TEMP_ADMIN_ADDED, 1, kMe, "您被 甲(1) 加为本房间的临时管理员!", 0},
      {MSG_TEMP_ADMIN_ADDED, kMe, 2, "乙(2) 被您加为本房间的临时管理员!", 0},
      {MSG_TEMP_ADMIN_ADDED, 1, 2, "乙(2) 被 甲(1) 加为本房间的临时管理员!", 1},
      {MSG_TEMP_ADMIN_CANCELLED, 1, kMe, "您被 甲(1) 取消临时管理员身份!", 0},
      {MSG_TEMP_ADMIN_CANCELLED, kMe, 2, "乙(2) 被您取消临时管理员身份!", 0},
      {MSG_ROOM_ADMIN_ADDED, 1, 2, "乙(2) 被 甲(1) 加为本房间的管理员!", 1},
      {MSG_ROOM_ADMIN_ADDED, 1, kMe, "您被 甲(1) 加为本房间的管理员!", 0},
  };
  // Raised before each use, so the seven cases carry roles 41 to 47. As no role repeats, one left
  // over from an earlier case can't pass the checks.
  std::uint16_t role = 40;
  for (const Case& c : cases) {
    view.Reset();
    const bool roomAdmin = c.type == MSG_ROOM_ADMIN_ADDED;
    PacketWriter w = Msg(c.type, 96);
    w.I32(20, c.actor);
    w.FixedText(24, 31, c.actor == 1 ? "甲" : "我自己");
    // The room admin message has its target fields two bytes later than the temporary admin
    // messages: id at 58 instead of 56, nick at 62 instead of 60, role at 94 instead of 92. The
    // two bytes of the role still end at 96 there, so one size serves both.
    w.I32(roomAdmin ? 58 : 56, c.target);
    w.FixedText(roomAdmin ? 62 : 60, 31, c.target == 2 ? "乙" : "我自己");
    w.U16(roomAdmin ? 94 : 92, ++role);
    Deliver(w);
    EXPECT_EQ(Role(c.target), role) << c.line;
    EXPECT_EQ(view.Last("OnUserRoleChanged").Int(1), role);
    EXPECT_THAT(view.Last("OnChatText").Text(0), HasSubstr(c.line));
    EXPECT_EQ(view.Last("OnChatText").Int(1), c.toPublic) << c.line;
    // My own role is held twice, in the user table and in the session, and both must follow the
    // message.
    if (c.target == kMe) {
      EXPECT_EQ(engine->GetSession()->ownRole, role);
    }
  }
}

// Every listed user is reported to the view, but a chat line appears just for some of them. The
// entries sit on both sides of the limits that decide this.
TEST_F(HandlerTest, UserListEntryLinesOnlyForTitledUsersAndTheOwnEntry) {
  struct Entry {
    std::int32_t id;
    std::uint16_t role, vip, star;
    std::uint8_t hidden;
    bool line;
  };
  // The VIP levels 1030 and 1070 give a line while 1029 and 1071 don't; 2012 and 2030 do, 2011
  // doesn't; star 2016 does, 2024 doesn't. Role 200 gives one and 50 doesn't, and 0x0164 counts
  // although it isn't 100 itself: its low byte is. My own entry has a line even with 2011, whereas
  // the hidden user 22 has none in spite of role 100, VIP 1050 and star 2016.
  const Entry entries[] = {
      {kMe, 1, 2011, 0, 0, true},    {11, 1, 2011, 0, 0, false},  {12, 0x0164, 100, 0, 0, true},
      {13, 200, 100, 0, 0, true},    {14, 1, 1029, 0, 0, false},  {15, 1, 1030, 0, 0, true},
      {16, 1, 1070, 0, 0, true},     {17, 1, 1071, 0, 0, false},  {18, 1, 2012, 0, 0, true},
      {19, 1, 2030, 0, 0, true},     {20, 1, 100, 2016, 0, true}, {21, 1, 100, 2024, 0, false},
      {22, 100, 1050, 2016, 1, false}, {23, 50, 100, 0, 0, false},
  };
  // Entries of 55 bytes follow a 32 byte head whose last four bytes hold the count. The 14 entries
  // here make 32 + 770 = 802 bytes.
  PacketWriter w = Msg(MSG_USER_LIST, 32 + 55 * std::size(entries));
  w.I32(28, static_cast<std::int32_t>(std::size(entries)));
  std::size_t lines = 0;
  for (std::size_t i = 0; i < std::size(entries); ++i) {
    UserRecord u = User(entries[i].id, "u" + std::to_string(entries[i].id), entries[i].role, entries[i].vip);
    u.star = entries[i].star;
    u.hidden = entries[i].hidden;
    WriteRecord(w, 32 + 55 * i, u);
    // Adds 1 for each entry marked true, 8 of the 14.
    lines += entries[i].line;
  }
  Deliver(w);
  // Hidden users and my own entry are reported too; leaving out the line doesn't leave out the
  // user.
  EXPECT_EQ(view.Count("OnUserEnter"), std::size(entries));
  const auto texts = view.ChatTexts();
  // Has to be an assertion that stops the test, because the loop below indexes texts by the number
  // of expected lines.
  ASSERT_EQ(texts.size(), lines);
  std::size_t next = 0;
  for (const Entry& e : entries) {
    if (!e.line) continue;
    // Walking both lists side by side also fixes the order: the lines come in the order of the
    // entries.
    EXPECT_THAT(texts[next++], HasSubstr("(" + std::to_string(e.id) + ")")) << e.id;
  }
  // Each entry line goes to the public pane (1) with kind 3.
  for (const auto& c : view.CallsOf("OnChatText")) EXPECT_THAT((std::vector<std::int64_t>{c.Int(1), c.Int(2)}), ElementsAre(1, 3));
  // An empty list adds nothing.
  view.Reset();
  // The count at 28 stays 0, and 32 bytes are enough for a list without entries.
  PacketWriter none = Msg(MSG_USER_LIST, 32);
  Deliver(none);
  EXPECT_TRUE(view.calls.empty());
}

// Goes through the reasons 0 to 8. Whatever the reason, the user's mic state is cleared and the
// stream is stopped, and exactly one line tells why.
TEST_F(HandlerTest, MicDownNamesTheReasonAndTakesTheUserOffTheMic) {
  struct Case {
    std::int32_t actor, target;
    std::int16_t reason;
    const char* line;
    int toPublic;
  };
  const Case cases[] = {
      {-2, 2, 0, "乙(2) 因重新登陆房间 下麦成功", 1},
      {2, 2, 1, "乙(2) 因上麦时间到下麦", 1},
      {kMe, kMe, 2, "您 因网络通讯差下麦", 0},
      {1, kMe, 3, "您 被 甲(1) 取消麦序", 0},
      {kMe, 2, 4, "乙(2) 因 您 上麦而下麦", 0},
      {-3, 2, 5, "乙(2) 因为上私麦而下公麦", 1},
      {1, 2, 6, "乙(2) 因为上公麦而下私麦", 1},
      {-3, 2, 7, "乙(2) 被 系统 取消私麦，邀请上公麦", 1},
      {1, 2, 8, "乙(2) 被 甲(1) 取消公麦，邀请上VIP麦", 1},
  };
  for (const Case& c : cases) {
    view.Reset();
    PacketWriter w = Msg(MSG_MIC_DOWN, 96);
    w.I32(20, c.actor);
    // Negative actors get my nick in the message, yet the expected line for reason 7 names the
    // system: the wording follows the id and not the nick.
    w.FixedText(24, 31, c.actor == 1 ? "甲" : c.actor == 2 ? "乙" : "我自己");
    w.I32(56, c.target);
    w.FixedText(60, 31, c.target == 2 ? "乙" : "我自己");
    // The mic index that the user leaves; it comes back below as the second value of OnVideoStop.
    w.I16(92, 3);
    w.I16(94, c.reason);
    Deliver(w);
    ASSERT_EQ(view.Count("OnChatText"), 1u);
    EXPECT_THAT(view.Last("OnChatText").Text(0), HasSubstr(c.line));
    EXPECT_EQ(view.Last("OnChatText").Int(1), c.toPublic) << c.line;
    const SinkCall state = view.Last("OnUserMicState");
    // All three mic values go to -1, which stands for not being on a mic.
    EXPECT_THAT((std::vector<std::int64_t>{state.Int(0), state.Int(2), state.Int(3), state.Int(4)}),
                ElementsAre(c.target, -1, -1, -1));
    EXPECT_THAT((std::vector<std::int64_t>{view.Last("OnVideoStop").Int(0), view.Last("OnVideoStop").Int(1)}),
                ElementsAre(c.target, 3));
    EXPECT_EQ(engine->FindUser(c.target)->micType, -1);
  }
}

// Three messages can start streams: two mic lists with the same layout and a video list for a
// single user. Role and VIP level come from the user table, so a user who isn't in it gets no
// stream.
TEST_F(HandlerTest, MicAndVideoListsStartTheStreamsOfKnownUsers) {
  // Builds a list with one 62 byte entry per id and returns the ids for which a stream was
  // started, in call order.
  auto micList = [&](std::uint32_t type, const std::vector<std::int32_t>& ids) {
    view.Reset();
    PacketWriter w = Msg(type, 32 + ids.size() * 62);
    w.I32(28, static_cast<std::int32_t>(ids.size()));
    for (std::size_t i = 0; i < ids.size(); ++i) {
      const std::size_t e = 32 + i * 62;
      w.I32(e, ids[i]);
      w.FixedText(e + 4, 31, "麦" + std::to_string(ids[i]));
      w.I16(e + 36, 77);  // not read
      w.I16(e + 38, 1);
      // The index is the entry's place in the list, so skipped entries leave gaps in the numbers
      // of those that are started.
      w.I16(e + 42, static_cast<std::int16_t>(i));
      w.U32(e + 44, 0x0100000A);
      w.U32(e + 48, 0x0200000A);
      w.U16(e + 52, 9000);
    }
    Deliver(w);
    std::vector<std::int64_t> started;
    for (const auto& c : view.CallsOf("OnVideoStart")) started.push_back(c.Int(1));
    return started;
  };
  // Unknown users are skipped; the second list also skips my own entry.
  EXPECT_THAT(micList(MSG_MIC_LIST, {1, 55, kMe}), ElementsAre(1, kMe));
  // The unknown user 55 gets no mic state either: three entries, two calls.
  EXPECT_EQ(view.Count("OnUserMicState"), 2u);
  const SinkCall first = view.CallsOf("OnVideoStart")[0];
  // The value at e + 38 arrives as Int(5) and the index at e + 42 as Int(6), followed by the two
  // addresses and the port.
  EXPECT_THAT((std::vector<std::int64_t>{first.Int(0), first.Int(3), first.Int(4), first.Int(5), first.Int(6),
                                         first.Int(7), first.Int(8), first.Int(9)}),
              ElementsAre(0, 30, 1010, 1, 0, 0x0100000A, 0x0200000A, 9000));  // role and VIP from the table
  EXPECT_EQ(first.Text(2), "麦1");
  EXPECT_THAT(micList(MSG_MIC_LIST_2, {kMe, 2}), ElementsAre(2));
  // User 2 is the second entry, so its index is 1 although it's the first stream to be started;
  // the index is taken from the message, not counted.
  EXPECT_EQ(view.Last("OnVideoStart").Int(6), 1);

  // Returns how many streams one video list message starts. The user is at 56 here, and there is
  // no list count.
  auto videoList = [&](std::int32_t id) {
    view.Reset();
    PacketWriter w = Msg(MSG_VIDEO_LIST, 104);
    w.I32(56, id);
    w.FixedText(60, 31, "乙");
    w.I16(92, 3);
    w.U32(94, 0x0300000A);
    w.U32(98, 0x0400000A);
    w.U16(102, 9100);
    Deliver(w);
    return view.Count("OnVideoStart");
  };
  EXPECT_EQ(videoList(kMe), 0u);
  EXPECT_EQ(videoList(55), 0u);
  ASSERT_EQ(videoList(2), 1u);
  const SinkCall v = view.Last("OnVideoStart");
  // Int(6) is -1 because the message carries no mic index of its own, and Int(5) is the 3 written
  // at 92.
  EXPECT_THAT((std::vector<std::int64_t>{v.Int(0), v.Int(1), v.Int(3), v.Int(4), v.Int(5), v.Int(6), v.Int(7),
                                         v.Int(8), v.Int(9)}),
              ElementsAre(0, 2, 1, 100, 3, -1, 0x0300000A, 0x0400000A, 9100));
}

TEST_F(HandlerTest, MicStatusMovesUsersOntoTheMicsAndKeepsTheOwnStream) {
  auto status = [&](std::int32_t actor, std::int32_t target, std::int16_t from, std::int16_t to) {
    view.Reset();
    PacketWriter w = Msg(MSG_MIC_STATUS, 110);
    w.I32(20, actor);
    w.FixedText(24, 31, actor == 1 ? "甲" : "我自己");
    w.I32(56, target);
    w.FixedText(60, 31, target == 2 ? "乙" : target == 1 ? "甲" : "我自己");
    // -1 means off the mic, so the pair at 94 and 96 describes the move; the index at 98 is 2 in
    // every step, even where the new mic type has no use for it.
    w.I16(94, from);
    w.I16(96, to);
    w.I16(98, 2);
    w.U32(100, 0x0100000A);
    w.U32(104, 0x0200000A);
    w.U16(108, 9000);
    Deliver(w);
  };
  status(kMe, kMe, -1, 1);
  EXPECT_THAT(view.ChatTexts(), ElementsAre(HasSubstr("您 由 不在麦 转为上 公麦")));
  const auto stops = view.CallsOf("OnVideoStop");
  ASSERT_EQ(stops.size(), 2u);
  // Two stops come before my stream starts: one names mic index 2 with no user (-1), the other
  // names me with no index.
  EXPECT_THAT((std::vector<std::int64_t>{stops[0].Int(0), stops[0].Int(1), stops[1].Int(0), stops[1].Int(1)}),
              ElementsAre(-1, 2, kMe, -1));
  // The first value is 1 for my own stream and 0 for that of another user, as the next step shows.
  EXPECT_EQ(view.Last("OnVideoStart").Int(0), 1);
  // The pointer is read again after later messages and must show their effect. That works because
  // the engine isn't rebuilt within this test.
  const SessionRecord* s = engine->GetSession();
  EXPECT_EQ(s->ownMicType, 1);
  EXPECT_EQ(s->ownPublicMicIndex, 2);
  EXPECT_EQ(s->streamPort, 9000);

  status(1, 2, -1, 1);  // someone else to the public mic: an empty line is passed on
  EXPECT_THAT(view.ChatTexts(), ElementsAre(""));
  EXPECT_EQ(view.Last("OnVideoStart").Int(0), 0);
  EXPECT_EQ(engine->FindUser(2)->micType, 1);

  status(1, kMe, 1, 4);
  EXPECT_THAT(view.ChatTexts(), ElementsAre(HasSubstr("您 被 甲(1) 邀请上私麦(需确认可连接麦)")));
  EXPECT_EQ(view.Count("OnVideoStop"), 1u);
  EXPECT_EQ(s->ownMicType, 4);
  // Leaving the public mic clears the public index, although the message still holds 2 at offset
  // 98.
  EXPECT_EQ(s->ownPublicMicIndex, -1);

  status(1, 1, -1, 2);  // another user opens a private mic: the private mic tip
  EXPECT_THAT(view.ChatTexts(), ElementsAre(HasSubstr("mic:1_")));
  // A private mic of somebody else changes the mic state shown, but no stream is started for me.
  EXPECT_EQ(view.Count("OnVideoStart"), 0u);
  EXPECT_EQ(view.Last("OnUserMicState").Int(4), 2);

  status(1, 99, -1, 2);  // unknown target: nothing at all
  EXPECT_TRUE(view.calls.empty());
}

// One chat message, my role while it arrives, and the lines it should produce. An empty shown list
// means that nothing appears.
struct ChatCase {
  const char* name;
  std::int32_t from, to;
  std::uint8_t isPrivate, autoReply;
  std::uint16_t ownRole;
  std::vector<std::pair<int, int>> shown;  // (toPublic, kind) of each line
  bool autoReplyAsked;
};

// Checks who sees a chat line, in which pane, and whether the automatic reply is asked for.
TEST_F(HandlerTest, ChatLinesAreRoutedBySenderReceiverAndRole) {
  // Whispers between others are shown for my role 50 and from 235 on, but not for 1 or 234, and an
  // automatic one stays hidden even from 50. My own lines aren't shown again when they come back,
  // whatever my role: the 255 case would otherwise qualify. An automatic reply to me is shown but
  // asks for no further reply, which keeps two automatic replies from answering each other
  // endlessly.
  const ChatCase cases[] = {
      {"public to all", 1, 0, 0, 0, 1, {{1, 1}}, false},
      {"public to another", 1, 2, 0, 0, 1, {{1, 1}}, false},
      {"own line comes back", kMe, 0, 0, 0, 1, {}, false},
      {"own whisper comes back", kMe, 2, 1, 0, 255, {}, false},
      {"to me", 1, kMe, 0, 0, 1, {{0, 2}}, true},
      {"whisper to me", 1, kMe, 1, 0, 1, {{0, 2}}, true},
      {"automatic reply to me", 1, kMe, 1, 1, 1, {{0, 2}}, false},
      {"whisper between others", 1, 2, 1, 0, 1, {}, false},
      {"whisper between others, owner", 1, 2, 1, 0, 50, {{1, 1}}, false},
      {"whisper between others, staff", 1, 2, 1, 0, 235, {{1, 1}}, false},
      {"whisper between others, role 234", 1, 2, 1, 0, 234, {}, false},
      {"automatic whisper between others, owner", 1, 2, 1, 1, 50, {}, false},
  };
  for (const ChatCase& c : cases) {
    // The role is part of the login data, so each case needs a new engine that logs in with the
    // changed session.
    SessionRecord s = LoginSession();
    s.ownRole = c.ownRole;
    Drop();
    Make();
    LogIn(s, LoginRoom());
    AddUser(User(1, "甲<i>", 30, 1010));
    view.Reset();
    const std::string text = "你好";
    // The text length takes four bytes at 94 and the text starts at 98, hence 98 plus the text
    // size.
    PacketWriter w = Msg(MSG_CHAT, 98 + text.size());
    w.I32(20, c.from);
    w.FixedText(24, 31, c.from == 1 ? "甲<i>" : "我自己");
    w.I32(56, c.to);
    w.FixedText(60, 31, c.to == 2 ? "乙" : "我自己");
    w.U8(92, c.isPrivate);
    w.U8(93, c.autoReply);
    w.LongText(94, text);
    Deliver(w);
    std::vector<std::pair<int, int>> shown;
    for (const auto& l : view.CallsOf("OnChatText")) {
      shown.emplace_back(static_cast<int>(l.Int(1)), static_cast<int>(l.Int(2)));
      EXPECT_THAT(l.Text(0), HasSubstr("你好"));
      EXPECT_THAT(l.Text(0), Not(HasSubstr("<i>")));  // nicks are escaped
    }
    // Comparing the whole list catches missing, extra and misdirected lines alike.
    EXPECT_EQ(shown, c.shown) << c.name;
    EXPECT_EQ(view.Count("OnAutoReply"), c.autoReplyAsked ? 1u : 0u) << c.name;
  }
}

// A text that starts with the colour word marker bypasses OnChatText and reaches OnColorWordText
// with the marker still in it.
TEST_F(HandlerTest, ColourWordLinesGoToTheirOwnCallRaw) {
  const std::string text = "\\ColorWord07 hi";
  PacketWriter w = Msg(MSG_CHAT, 98 + text.size());
  w.I32(20, 1);
  w.FixedText(24, 31, "甲");
  w.I32(56, 0);
  w.LongText(94, text);
  Deliver(w);
  EXPECT_EQ(view.Count("OnChatText"), 0u);
  const SinkCall c = view.Last("OnColorWordText");
  EXPECT_EQ(c.Text(2), text);
  EXPECT_EQ(c.Int(3), 1);
  EXPECT_EQ(c.Int(5), 30);    // sender role from the table
  EXPECT_EQ(c.Int(7), 0);     // receiver unknown
  EXPECT_EQ(c.Int(10), -1);   // receiver seal
}

// Each result code has its own text, an unknown code such as 10 is shown with its number, and code
// 0 shows nothing.
TEST_F(HandlerTest, GiftResultCodesShowTheirText) {
  struct Case {
    std::int32_t code;
    const char* text;
  };
  const Case cases[] = {
      {1, "房间禁止送礼"},
      {2, "不能给自己送礼"},
      {3, "收礼用户不存在"},
      {4, "送礼速度太快了"},
      {5, "您的帐户的余额为0, <a href=\"http://127.0.0.1/pay\" target=\"_blank\">点击充值</a>"},
      {6, "您的帐户的余额不足送指定数量的礼品，实际送出的礼品数为3"},
      {7, "您的帐户余额不足送1份礼品, <a href=\"http://127.0.0.1/pay\""},
      {8, "您送的礼品还没有显示完"},
      {9, "您刷的太多了,是不是点错了?"},
      {15, "对方今天被刷臭蛋扣除礼品值已满20万, 今天将不再扣除礼品值"},
      {10, "无法识别的错误号:10"},
  };
  for (const Case& c : cases) {
    view.Reset();
    PacketWriter w = Msg(MSG_GIFT_RESULT, 72);
    w.I32(24, c.code);
    // Used by code 6, whose text ends in the number of gifts that were really sent.
    w.I32(68, 3);
    Deliver(w);
    EXPECT_THAT(view.Last("OnChatText").Text(0), HasSubstr(c.text)) << c.code;
  }
  view.Reset();
  PacketWriter ok = Msg(MSG_GIFT_RESULT, 72);
  Deliver(ok);
  EXPECT_TRUE(view.calls.empty());
}

// Delivers the same gift twice, first with all effects on and then with the switches masked, and
// compares what was played, launched and shown.
TEST_F(HandlerTest, BigGiftSwitchesEachTurnOffOneEffect) {
  // Sound and flash depend on files found on disk, named after gift 12 apart from the flash
  // program itself. Without these entries the first delivery couldn't show every effect.
  files.existing = {"C:\\Room\\sound\\12.wav", "C:\\Room\\GiftItem\\FlashGift\\flash.exe", "C:\\Room\\GiftItem\\12.swf"};
  view.topValueGifts = {12};
  // Clears all three recorders, not just the view, because sounds and launched programs are
  // recorded outside it.
  auto big = [&] {
    view.Reset();
    sound.played.clear();
    launcher.launched.clear();
    PacketWriter w = Msg(MSG_BIG_GIFT, 187);
    auto g = ZeroRecord<GiftBroadcastRecord>();
    g.giftId = 12;
    g.count = 1;
    g.senderId = 1;
    g.senderNick.Set("甲");
    g.receiverId = 2;
    g.receiverNick.Set("乙");
    WriteRecord(w, 30, g);
    Deliver(w);
  };
  big();
  EXPECT_EQ(sound.played.size(), 1u);
  EXPECT_EQ(view.Count("OnShake"), 1u);
  EXPECT_EQ(view.Count("OnChatText"), 1u);
  EXPECT_EQ(launcher.launched.size(), 1u);
  EXPECT_EQ(view.Count("OnRollingTip"), 1u);
  // Masking 6 to 10 together takes away the sound, the shake, the chat line and the flash program.
  view.maskedSwitches = {6, 7, 8, 9, 10};
  big();
  EXPECT_TRUE(sound.played.empty());
  EXPECT_EQ(view.Count("OnShake"), 0u);
  EXPECT_EQ(view.Count("OnChatText"), 0u);
  EXPECT_TRUE(launcher.launched.empty());
  EXPECT_EQ(view.Count("OnRollingTip"), 1u);  // the tip bar is always renewed
}

// My mic type decides how a viewer's request is treated: answered at once, put to me as a
// question, or ignored. The viewer's role and VIP level come with the message.
TEST_F(HandlerTest, VideoRequestsFollowTheLadder) {
  struct Case {
    std::int16_t myMic, role, vip;
    const char* outcome;  // "accept", "prompt" or "none"
  };
  // On mic 4, role 50 or VIP 1050 is accepted, while 1010 and 1150 lead to a question. Mic 2
  // accepts from VIP 101 on and mic 3 from 1000 on; 100 and 999 are the values just below. Mics 1
  // and 5 ignore the request even from viewers who would be accepted or asked about on mic 4.
  const Case cases[] = {
      {1, 50, 1050, "none"},   {4, 1, 1050, "accept"}, {4, 1, 1010, "prompt"}, {4, 50, 100, "accept"},
      {2, 1, 101, "accept"},   {2, 1, 100, "none"},    {3, 1, 1000, "accept"}, {3, 1, 999, "none"},
      {3, 1, 2011, "accept"},  {4, 1, 1150, "prompt"}, {5, 1, 1010, "none"},
  };
  for (const Case& c : cases) {
    SessionRecord s = LoginSession();
    s.ownMicType = c.myMic;
    Drop();
    Make();
    LogIn(s, LoginRoom());
    PacketWriter w = Msg(MSG_VIDEO_REQUEST, 64);
    w.I32(24, 5);
    w.I16(28, c.role);
    w.I16(30, c.vip);
    w.FixedText(32, 31, "观众");
    Deliver(w);
    // An answer on the link counts as accepted and otherwise a chat line as the question. This
    // relies on Drop, Make and LogIn leaving both recorders without entries from the case before.
    const std::string outcome = !link.sent.empty() ? "accept" : view.Count("OnChatText") ? "prompt" : "none";
    EXPECT_EQ(outcome, c.outcome) << c.myMic << " " << c.role << " " << c.vip;
    if (outcome == "accept") {
      // Byte 72 of the answer is 1 for consent, the same place that the incoming video answer
      // uses.
      EXPECT_EQ(PacketReader(link.sent[0].data(), link.sent[0].size()).U8(72), 1);
      EXPECT_EQ(view.Last("OnPrivateMicViewer").Int(0), 5);
    }
    if (outcome == "prompt") {
      // The question carries a link with the viewer's id, so a click can be tied to viewer 5.
      EXPECT_THAT(view.ChatTexts()[0], HasSubstr("rm:agree_5"));
    }
  }
}

// Follows a seal from being applied to being cleared, in the user table and in the wording, which
// depends on who acts and who is the target.
TEST_F(HandlerTest, SealLinesNameActorAndTargetAndKeepTheSeal) {
  auto seal = [&](std::uint32_t type, std::int32_t actor, std::int32_t target, std::int32_t id) {
    view.Reset();
    PacketWriter w = Msg(type, 102);
    w.I32(20, actor);
    // The quotation mark in the nick must become an entity inside the href attribute, where it
    // would end the value, but may stay as it is in the visible link text.
    w.FixedText(24, 31, "甲\"");
    w.I32(60, target);
    w.FixedText(64, 31, target == 2 ? "乙" : "我自己");
    w.I32(98, id);
    Deliver(w);
  };
  seal(MSG_SEAL_APPLIED, 1, 2, 2015);
  EXPECT_EQ(engine->FindUser(2)->sealId, 2015);
  EXPECT_EQ(view.Last("OnUserSeal").Int(1), 2015);
  EXPECT_THAT(view.Last("OnChatText").Text(0), HasSubstr("href=\"id:1:甲&quot;\" class=\"nickrgb\">甲\"(1)</a> 鉴定"));
  // The table and the view keep the full id 2015, while the picture is number 15.
  EXPECT_THAT(view.Last("OnChatText").Text(0), HasSubstr("Seal\\15.png"));
  EXPECT_THAT(view.Last("OnChatText").Text(0), HasSubstr("(09:05:07)"));
  EXPECT_EQ(view.Last("OnChatText").Int(1), 1);
  EXPECT_EQ(view.Last("OnChatText").Int(2), 1);
  seal(MSG_SEAL_APPLIED, 1, kMe, 7);
  EXPECT_THAT(view.Last("OnChatText").Text(0), HasSubstr("顽皮的鉴定为"));
  EXPECT_THAT(view.Last("OnChatText").Text(0), HasSubstr("【提示】"));
  // A seal on me is a tip of kind 2; one on somebody else is an ordinary line of kind 1.
  EXPECT_EQ(view.Last("OnChatText").Int(2), 2);
  // Actor -1 means that the seal ran out, so the line blames the time and names no user. The table
  // falls back to -1 although the message still carries id 7.
  seal(MSG_SEAL_CLEARED, -1, kMe, 7);
  EXPECT_THAT(view.Last("OnChatText").Text(0), HasSubstr("印章有效时间到，系统为您清除了印章"));
  EXPECT_EQ(engine->FindUser(kMe)->sealId, -1);
  seal(MSG_SEAL_CLEARED, -1, 2, 7);
  EXPECT_THAT(view.Last("OnChatText").Text(0), HasSubstr("系统为<a href=\"id:2:乙\""));
  seal(MSG_SEAL_CLEARED, 1, 2, 7);
  EXPECT_THAT(view.Last("OnChatText").Text(0), HasSubstr("清除了印章 "));
  seal(MSG_SEAL_APPLIED, 1, 99, 7);  // unknown target
  EXPECT_TRUE(view.calls.empty());
}

// Checks which messages may change my gold and points. A reply for another user or with an error
// result must leave both alone.
TEST_F(HandlerTest, BalanceMessagesStoreWhatConcernsMe) {
  struct Case {
    const char* name;
    std::uint32_t type;
    std::size_t size;
    // Pairs of byte offset and value, written as 32 bit numbers.
    std::vector<std::pair<std::size_t, std::int32_t>> fields;
    std::int32_t gold, points;
    bool changed;
    const char* line;
  };
  // A fresh login has 700 gold and 300 points, so those numbers mean unchanged. The horn and
  // cheque replies have the user at 20 and the result at 28, the seal replies the result at 20 and
  // the user at 24, and the balance follows at 32 when the result is 0. With result 7 the 5 at 32
  // isn't stored and the line about too little money appears. The lucky gift row takes the largest
  // 32 bit value through unchanged, and the dice reply notifies the view without touching the
  // session.
  const Case cases[] = {
      {"horn reply", MSG_HORN_REPLY, 36, {{20, kMe}, {28, 0}, {32, 650}}, 650, 300, true, nullptr},
      {"horn reply, other user", MSG_HORN_REPLY, 36, {{20, 2}, {28, 0}, {32, 5}}, 700, 300, false, nullptr},
      {"cheque reply, short of money", MSG_CHEQUE_REPLY, 36, {{20, kMe}, {28, 7}, {32, 5}}, 700, 300, false,
       "您的实际余额不足！"},
      {"seal reply", MSG_SEAL_REPLY, 36, {{20, 0}, {24, kMe}, {32, 640}}, 640, 300, true, nullptr},
      {"clear seal reply, short", MSG_CLEAR_SEAL_REPLY, 36, {{20, 7}, {24, kMe}, {32, 1}}, 700, 300, false,
       "您的实际余额不足！"},
      {"balance", MSG_BALANCE, 32, {{20, kMe}, {24, 10}, {28, 20}}, 10, 20, true, nullptr},
      {"balance, other user", MSG_BALANCE, 32, {{20, 2}, {24, 10}, {28, 20}}, 700, 300, false, nullptr},
      {"exchange", MSG_EXCHANGE_REPLY, 133, {{125, 800}, {129, 50}}, 800, 50, true,
       "积分兑换成功!您现在拥有金币: 800, 积分: 50"},
      {"lucky gift", MSG_LUCKY_GIFT, 89, {{20, kMe}, {85, 0x7FFFFFFF}}, 0x7FFFFFFF, 300, true, nullptr},
      {"dice reply: window only", MSG_DICE_REPLY, 68, {{20, kMe}, {58, 1}, {62, 2}}, 700, 300, true, nullptr},
  };
  for (const Case& c : cases) {
    // Every case starts from the login balance; otherwise the 650 of the first row would spoil the
    // 700 expected by the second.
    Drop();
    Make();
    LogIn();
    PacketWriter w = Msg(c.type, c.size);
    for (const auto& [at, v] : c.fields) w.I32(at, v);
    Deliver(w);
    EXPECT_EQ(engine->GetSession()->gold, c.gold) << c.name;
    EXPECT_EQ(engine->GetSession()->points, c.points) << c.name;
    EXPECT_EQ(view.Count("OnMoneyChanged"), c.changed ? 1u : 0u) << c.name;
    if (c.line) {
      EXPECT_THAT(view.Last("OnChatText").Text(0), HasSubstr(c.line)) << c.name;
    }
  }
}

TEST_F(HandlerTest, KickOfAnotherUserRemovesHimAndHisGifts) {
  // Gives user 2 a delivered gift before the kick, so there is something to be removed along with
  // him.
  PacketWriter gift = Msg(MSG_GIFT_DELIVERED, 143);
  gift.I32(20, 1);
  gift.I32(24, 2);
  gift.I32(92, 12);
  gift.I32(121, 5);
  Deliver(gift);
  PacketWriter w = Msg(MSG_KICKED, 95);
  w.I32(20, 1);
  w.FixedText(24, 31, "甲");
  // With 2 in this byte the line also says that the user was put on the room's blacklist.
  w.U8(56, 2);
  w.I32(57, 2);
  w.FixedText(63, 31, "乙");
  Deliver(w);
  EXPECT_EQ(engine->FindUser(2), nullptr);
  EXPECT_EQ(view.Last("OnUserLeave").Int(0), 2);
  EXPECT_THAT(view.Last("OnChatText").Text(0), HasSubstr("乙(2) 被 甲(1) 请出房间并加入房间黑名单列表"));
  EXPECT_EQ(view.Last("OnChatText").Int(1), 1);
  EXPECT_EQ(view.Last("OnChatText").Int(2), 3);
  view.Reset();
  // Gift lines are shown as time passes, so ten ticks give any gift still waiting for user 2 the
  // chance to appear. None may, now that he's gone.
  for (int i = 0; i < 10; ++i) Tick(100);
  EXPECT_EQ(view.Count("OnChatText"), 0u);
}

// The stored notice is limited to 500 characters, while the chat line shows the full text.
TEST_F(HandlerTest, NoticesAreStoredCutAndShownWhole) {
  const std::string text(800, 'n');
  // The notice number is at 28, the text length at 30 and the text from 34 on.
  PacketWriter w = Msg(MSG_NOTICE_CHANGED, 34 + text.size());
  w.I16(28, 2);
  w.LongText(30, text);
  Deliver(w);
  EXPECT_EQ(engine->GetNotices()->Get(2), text.substr(0, 500));
  EXPECT_THAT(view.Last("OnChatText").Text(0), HasSubstr(text));
  // The welcome line comes as a private line from the owner (user 7).
  AddUser(User(7, "房主", 50, 100));
  view.Reset();
  const std::string welcome = "欢迎光临";
  // The notice number stays 0, which marks the welcome text.
  PacketWriter w0 = Msg(MSG_NOTICE_CHANGED, 34 + welcome.size());
  w0.LongText(30, welcome);
  Deliver(w0);
  ASSERT_EQ(view.Count("OnChatText"), 1u);
  EXPECT_THAT(view.Last("OnChatText").Text(0), HasSubstr("欢迎光临"));
  EXPECT_THAT(view.Last("OnChatText").Text(0), HasSubstr("悄悄说"));
  EXPECT_EQ(view.Last("OnChatText").Int(2), 2);
}

// The session fields are taken over in either case; the value at 34 decides whether the records
// that follow are shown.
TEST_F(HandlerTest, RoomStateRenewsTheSessionAndShowsNothingWithoutRecords) {
  auto state = [&](std::int32_t recordsFlag) {
    PacketWriter w = Msg(MSG_ROOM_STATE, 367);
    w.U32(8, 0x11223344);
    w.U16(12, 0x5566);
    w.U16(32, 29);
    w.I32(34, recordsFlag);
    Deliver(w);
  };
  state(0);
  EXPECT_EQ(engine->GetSession()->word1, 0x11223344u);
  EXPECT_EQ(engine->GetSession()->word2, 0x5566);
  EXPECT_EQ(engine->GetSession()->ownRole, 29);
  EXPECT_TRUE(view.calls.empty());
  // The same message with the flag set and all records zero. No reset is needed, since the call
  // list was just found empty.
  state(1);
  EXPECT_EQ(view.Count("OnRollingTip"), 1u);
  EXPECT_EQ(view.Count("OnRoomNote"), 1u);
  EXPECT_EQ(view.Count("OnChatText"), 1u);  // no cheque: only the group gift line
}

// An error message can show a line, end the session or do both. All cases run on one engine, so it
// has to go on handling messages after a disconnect.
TEST_F(HandlerTest, RoomErrorsAndKickOfMeEndTheSession) {
  struct Case {
    std::uint32_t code;
    std::uint8_t kind;
    const char* disconnect;
    const char* line;
  };
  // The code at 24 chooses the chat line and the kind at 28 the disconnect text, each on its own:
  // {3, 0} gives just a line, {0, 4} just a disconnect and {4, 4} both.
  const Case cases[] = {
      {0, 10, "★系统提示★: 您已在其它地方登录此房间", nullptr},
      {0, 4, "★系统提示★: 房间关闭，请退出房间", nullptr},
      {3, 0, nullptr, "踢人操作失败,不能踢和自己权限相等或比自己权限高的用户"},
      {4, 4, "★系统提示★: 房间关闭，请退出房间", "黑用户失败,游客不能被黑用户"},
  };
  for (const Case& c : cases) {
    view.Reset();
    PacketWriter w = Msg(MSG_ROOM_ERROR, 29);
    w.U32(24, c.code);
    w.U8(28, c.kind);
    Deliver(w);
    EXPECT_EQ(view.Count("OnDisconnected"), c.disconnect ? 1u : 0u);
    if (c.disconnect) {
      EXPECT_EQ(view.Last("OnDisconnected").Text(0), c.disconnect);
    }
    EXPECT_EQ(view.Count("OnChatText"), c.line ? 1u : 0u);
  }
  view.Reset();
  PacketWriter kick = Msg(MSG_KICKED, 95);
  kick.I32(20, 1);
  kick.FixedText(24, 31, "甲");
  kick.I32(57, kMe);
  Deliver(kick);
  EXPECT_EQ(view.Last("OnDisconnected").Text(0), "系统提示: 您被 甲(1) 请出房间");
  EXPECT_EQ(view.Last("OnDisconnected").Int(1), 0);
  EXPECT_EQ(view.Count("OnChatText"), 0u);
}

}  // namespace
}  // namespace rk::test

namespace rk::test {
namespace {

TEST_F(HandlerTest, GiftLinesAboutMeShowTheirTextAndRecordTheGift) {
  // The unit word stands between count and gift name in the line, and the view supplies it for
  // gift 12.
  view.unitNames = {{12, "朵"}};
  auto line = [&](std::int32_t result, std::int32_t from, std::int32_t to) {
    view.Reset();
    PacketWriter w = Msg(MSG_GIFT_LINE, 147);
    w.I32(20, result);
    w.I32(24, from);
    w.FixedText(28, 31, from == kMe ? "我自己" : "甲\"<");
    w.I32(60, to);
    w.FixedText(64, 31, to == kMe ? "我自己" : "乙");
    // One message carries both balances: 600 for the sender, 650 gold and 350 points for the
    // receiver. The checks tell by the number which side was taken for me.
    w.I32(96, 600);
    w.I32(100, 650);
    w.I32(104, 350);
    w.I32(108, 100);
    w.I32(112, 10);
    w.FixedText(116, 20, "玫瑰");
    w.I32(137, 12);
    w.I16(141, 3);
    w.I32(143, 40);
    Deliver(w);
  };
  line(0, kMe, 2);
  EXPECT_THAT(view.Last("OnChatText").Text(0), HasSubstr("您赠送给 乙(2) 10 朵 玫瑰, 价值 100 金币"));
  EXPECT_EQ(engine->GetSession()->gold, 600);
  const SinkCall record = view.Last("OnGiftRecord");
  EXPECT_THAT((std::vector<std::int64_t>{record.Int(0), record.Int(1), record.Int(4), record.Int(5), record.Int(6),
                                         record.Int(8), record.Int(9)}),
              ElementsAre(kMe, 2, 12, 3, 10, 100, 40));
  line(0, 1, kMe);
  const std::string text = view.Last("OnChatText").Text(0);
  // In the visible text the nick's < is escaped and the quotation mark stays; in the link
  // attribute checked next, both are escaped.
  EXPECT_THAT(text, HasSubstr("甲\"&lt;(1)赠送给您10朵玫瑰"));
  EXPECT_THAT(text, HasSubstr("<SPAN ID=\"action_1000\"><a href=\"zb:recvgift_甲&quot;&lt;(1)赠送给您10朵玫瑰\""));
  EXPECT_EQ(engine->GetSession()->gold, 650);
  EXPECT_EQ(engine->GetSession()->points, 350);
  EXPECT_EQ(view.Count("OnMoneyChanged"), 1u);
  view.maskedSwitches = {5};
  line(0, 1, kMe);
  EXPECT_EQ(view.Count("OnChatText"), 0u);
  // Switch 5 hides the line but not the record, so no gift is lost from the list.
  EXPECT_EQ(view.Count("OnGiftRecord"), 1u);
  line(1, 1, kMe);
  // A gift from user 1 to user 2 doesn't concern me and causes no call at all.
  line(0, 1, 2);
  EXPECT_TRUE(view.calls.empty());
}

}  // namespace
}  // namespace rk::test

namespace rk::test {
namespace {

// One value to write into a message, so that a table row can describe fields of different sizes.
// The width picks the writer method.
struct Field {
  std::size_t at;
  std::int32_t value;
  int width;  // 1, 2 or 4 bytes; 0: a nick text at `at`
  std::string text = {};
};
// These short builders are named after the writer methods they lead to, which keeps the case
// tables readable.
Field I32(std::size_t at, std::int32_t v) { return {at, v, 4}; }
Field I16(std::size_t at, std::int32_t v) { return {at, v, 2}; }
Field U8(std::size_t at, std::int32_t v) { return {at, v, 1}; }
Field Nick(std::size_t at, std::string s) { return {at, 0, 0, std::move(s)}; }

// A message and the one system line it should produce; toPublic is 0 unless a row says otherwise.
struct LineCase {
  const char* name;
  std::uint32_t type;
  std::size_t size;
  std::vector<Field> fields;
  const char* line;  // nullptr: no line at all
  int toPublic = 0;
};

TEST_F(HandlerTest, RepliesAndNoticesShowTheirSystemLines) {
  const std::int32_t me = kMe;
  // The address 0x0700A8C0 is read lowest byte first: 0xC0 is 192, 0xA8 is 168, then 0, and the
  // last byte, 7, is masked with stars. The place name is trimmed and escaped, and an empty one is
  // replaced by a word for unknown. For the profile reply an empty text at 24 means success and
  // any other text is the error to show.
  const LineCase cases[] = {
      {"mic reply 1", MSG_MIC_REPLY, 28, {I32(24, 1)}, "您的权限不够,无法上麦"},
      {"mic reply 4", MSG_MIC_REPLY, 28, {I32(24, 4)}, "麦序已满"},
      {"mic reply 6", MSG_MIC_REPLY, 28, {I32(24, 6)}, "本房间不能上更多的私麦了"},
      {"mic reply 7", MSG_MIC_REPLY, 28, {I32(24, 7)}, nullptr},
      {"invite reply 1", MSG_INVITE_MIC_REPLY, 28, {I32(24, 1)}, "只能操作比自己等级低的用户"},
      {"invite reply 2", MSG_INVITE_MIC_REPLY, 28, {I32(24, 2)}, nullptr},
      {"invite reply 6", MSG_INVITE_MIC_REPLY, 28, {I32(24, 6)}, "对方已经上了VIP麦"},
      {"favorite", MSG_FAVORITE_REPLY, 24, {I32(20, me)}, "您成功收藏了本房间！"},
      {"favorite of another", MSG_FAVORITE_REPLY, 24, {I32(20, 2)}, nullptr},
      {"user info 1", MSG_USER_INFO, 40, {I32(20, 1)}, "可能是您没有权限进行此操作！"},
      {"user info 2", MSG_USER_INFO, 40, {I32(20, 2)}, "该用户已经不在此房间内！"},
      {"user ip 0", MSG_USER_IP, 68, {I32(24, me), I32(28, 2), I32(32, 0x0700A8C0), Nick(36, " 北京<b> ")},
       "用户2的IP：192.168.0.***(北京&lt;b&gt;)"},
      {"user ip 1", MSG_USER_IP, 37, {I32(20, 1), I32(24, me), I32(28, 2)}, "用户2已经离开了房间。"},
      {"user ip 2", MSG_USER_IP, 37, {I32(20, 2), I32(24, me), I32(28, 2), I32(32, 0x0700A8C0)},
       "用户2的IP：192.168.0.***(未知)"},
      {"user ip for another asker", MSG_USER_IP, 37, {I32(24, 2)}, nullptr},
      {"profile reply ok", MSG_PROFILE_REPLY, 25, {}, "您的个人资料修改成功!"},
      {"profile reply error", MSG_PROFILE_REPLY, 56, {Nick(24, "昵称重复")}, "昵称重复"},
      // Server texts pass the sanitizer like every other: markup is kept only where it is harmless.
      {"profile reply markup", MSG_PROFILE_REPLY, 56, {Nick(24, "<script>x</script><b>ok</b>")},
       "<FONT STYLE=\"color: black\">&lt;script&gt;x&lt;/script&gt;<b>ok</b></FONT>"},
      {"exchange error markup", MSG_EXCHANGE_REPLY, 133, {Nick(24, "<img src=x onerror=y><i>no</i>")},
       "<FONT STYLE=\"color: black\">&lt;img src=x onerror=y&gt;<i>no</i></FONT>"},
      {"shake", MSG_SHAKE, 56, {I32(20, 1), Nick(24, "甲")}, "甲(1)向您发送了一个窗口抖动。"},
      {"ban by me", MSG_CHAT_BAN, 101, {I32(20, me), I32(56, 2), Nick(60, "乙"), U8(100, 1)},
       "您已经暂时禁止了用户乙(2)的发言权！"},
      {"ban of me", MSG_CHAT_BAN, 101, {I32(20, 1), Nick(24, "甲"), I32(56, me), U8(100, 1)}, "您被甲(1)设置了禁止发言！"},
      {"ban of others", MSG_CHAT_BAN, 101, {I32(20, 1), Nick(24, "甲"), I32(56, 2), Nick(60, "乙"), U8(100, 1)},
       "甲(1)已经暂时禁止了用户乙(2)的发言权！", 1},
      {"unban by me", MSG_CHAT_BAN, 101, {I32(20, me), I32(56, 2), Nick(60, "乙")}, "您恢复了用户乙(2)的发言权！"},
      {"unban of me", MSG_CHAT_BAN, 101, {I32(20, 1), Nick(24, "甲"), I32(56, me)}, "您的发言权已被甲(1)恢复！"},
      {"unban of others", MSG_CHAT_BAN, 101, {I32(20, 1), I32(56, 2), Nick(60, "乙")}, "乙(2)的发言权已经恢复！", 1},
      {"video accepted", MSG_VIDEO_ANSWER, 73, {I32(20, 1), Nick(24, "甲"), I32(56, me), U8(72, 1)},
       "甲(1) 同意了您连接视频的请求！"},
      {"video refused", MSG_VIDEO_ANSWER, 73, {I32(20, 1), Nick(24, "甲"), I32(56, me)}, "甲(1) 拒绝了您连接视频的请求！"},
      {"video answer to another", MSG_VIDEO_ANSWER, 73, {I32(20, 1), I32(56, 2), U8(72, 1)}, nullptr},
      {"no permission", MSG_NO_PERMISSION, 8, {}, "对不起，您的权限不够，无法进行此操作！"},
      {"dice 3", MSG_DICE_REPLY, 68, {I32(20, me), I16(66, 3)}, "房主禁止在房间掷骰子！"},
      {"temp notice", MSG_TEMP_NOTICE, 96, {I32(20, 1), Nick(28, "甲"), I32(60, 4), Nick(64, "abc")}, "〖甲〗(1)发布"},
      {"room info", MSG_ROOM_INFO_CHANGED, 156, {}, "房间信息改变了!"},
  };
  for (const LineCase& c : cases) {
    view.Reset();
    PacketWriter w = Msg(c.type, c.size);
    for (const Field& f : c.fields) {
      // Exactly one of the four branches fits each field, as the builders set the width to 4, 2, 1
      // or 0.
      if (f.width == 4) w.I32(f.at, f.value);
      if (f.width == 2) w.I16(f.at, static_cast<std::int16_t>(f.value));
      if (f.width == 1) w.U8(f.at, static_cast<std::uint8_t>(f.value));
      if (f.width == 0) w.FixedText(f.at, 31, f.text);
    }
    Deliver(w);
    if (!c.line) {
      EXPECT_EQ(view.Count("OnChatText"), 0u) << c.name;
      // A row without a line must stop here, since its null text can't be turned into a matcher
      // below.
      continue;
    }
    ASSERT_EQ(view.Count("OnChatText"), 1u) << c.name;
    EXPECT_THAT(view.Last("OnChatText").Text(0), HasSubstr(c.line)) << c.name;
    EXPECT_EQ(view.Last("OnChatText").Int(1), c.toPublic) << c.name;
  }
}

// Follows changes of names, castle roles and room data into the engine's records and checks which
// of them the window hears about.
TEST_F(HandlerTest, RenamesCastlesAndRoomChangesReachTheRecordsAndTheWindow) {
  PacketWriter rename = Msg(MSG_USER_RENAMED, 58);
  rename.I32(20, kMe);
  rename.FixedText(24, 31, "新名字");
  rename.U16(56, 9);
  Deliver(rename);
  EXPECT_EQ(engine->GetSession()->ownNick.Get(), "新名字");
  EXPECT_EQ(engine->GetSession()->ownFace, 9);
  EXPECT_EQ(view.Last("OnUserRenamed").Text(1), "新名字");

  // Role 100 belongs to the castle lord. When the castle message names somebody else, user 3 falls
  // back to 1065 / 100 = 10 in whole numbers.
  AddUser(User(3, "城主", 100, 1065));
  PacketWriter castle = Msg(MSG_CASTLE_INFO, 114);
  auto c = ZeroRecord<CastleRecord>();
  c.lordId = 1;
  c.queenId = 2;
  WriteRecord(castle, 30, c);
  view.Reset();
  Deliver(castle);
  EXPECT_EQ(Role(3), 10);  // a castle role goes back to the VIP level's hundreds
  EXPECT_EQ(Role(1), 100);
  EXPECT_EQ(Role(2), 200);
  EXPECT_EQ(view.Count("OnUserListReset"), 1u);
  // Three roles change, but just two are reported one by one; the list reset is a single call.
  EXPECT_EQ(view.Count("OnUserRoleChanged"), 2u);

  // A copy, so that edits reach the engine through a delivered message and not directly.
  RoomRecord room = *engine->GetRoom();
  PacketWriter same = Msg(MSG_ROOM_INFO_CHANGED, 156);
  room.diceAllowed = 1;
  WriteRecord(same, 20, room);
  Deliver(same);
  // The new dice setting is stored silently, because the room name is still the same.
  EXPECT_EQ(view.Count("OnRoomName"), 0u);
  EXPECT_EQ(engine->GetRoom()->diceAllowed, 1);
  room.roomName.Set("新房间");
  PacketWriter renamed = Msg(MSG_ROOM_INFO_CHANGED, 156);
  WriteRecord(renamed, 20, room);
  Deliver(renamed);
  EXPECT_EQ(view.Last("OnRoomName").Text(1), "新房间");
}

// Checks which call each message ends in and a piece of its text. Some broadcasts can be masked by
// a switch and then show nothing.
TEST_F(HandlerTest, HornsBroadcastsAndLuckyGiftsGoToTheHornPane) {
  struct Case {
    const char* name;
    std::uint32_t type;
    std::size_t size;
    std::vector<Field> fields;
    // The switch to mask for this case; 0 masks none.
    int masked;
    const char* method;
    const char* part;
  };
  // The lucky gift in this room goes to the chat, while the broadcast about room 77 goes to the
  // horn pane. Receiver -3 stands for all administrators, and an empty system broadcast shows
  // nothing.
  const Case cases[] = {
      {"world horn", MSG_WORLD_HORN, 80, {I32(20, 1), Nick(28, "甲"), I16(70, 1), Nick(72, "喊话")}, 0, "OnHornText", "喊话"},
      {"group gift", MSG_GROUP_GIFT_BROADCAST, 129, {I32(20, 1), I32(24, -3), Nick(28, "甲"), I32(121, 5)}, 0,
       "OnHornText", "所有管理员"},
      {"group gift, masked", MSG_GROUP_GIFT_BROADCAST, 129, {I32(20, 1)}, 4, nullptr, nullptr},
      {"lucky broadcast", MSG_LUCKY_BROADCAST, 89, {I32(20, 1), Nick(24, "甲"), I32(56, 77), I32(85, 500)}, 0,
       "OnHornText", "在77房间"},
      {"lucky broadcast, masked", MSG_LUCKY_BROADCAST, 89, {I32(20, 1)}, 9, nullptr, nullptr},
      {"lucky gift", MSG_LUCKY_GIFT, 89, {I32(20, 1), Nick(24, "甲"), I32(85, 500)}, 0, "OnChatText", "共500币"},
      {"system notice", MSG_SYSTEM_NOTICE, 532, {Nick(20, "xx")}, 0, "OnHornText", "SystemNotice.gif"},
      {"system broadcast", MSG_SYSTEM_BROADCAST, 40, {Nick(28, "维护通知")}, 0, "OnChatText", "维护通知"},
      {"empty system broadcast", MSG_SYSTEM_BROADCAST, 40, {}, 0, nullptr, nullptr},
      {"cheque", MSG_CHEQUE_NOTICE, 108, {I32(28, 1)}, 0, "OnChatText", "万支票"},
      {"dice result", MSG_DICE_RESULT, 62, {I32(20, 1), Nick(24, "甲"), I32(58, 5)}, 0, "OnChatText", "a=5&tt=5"},
      {"stop video", MSG_STOP_VIDEO, 24, {I32(20, 1)}, 0, "OnPrivateMicViewer", nullptr},
      {"drop viewer", MSG_DROP_VIEWER, 56, {I32(20, 1), Nick(24, "甲")}, 0, "OnPrivateMicDropped", nullptr},
  };
  for (const Case& c : cases) {
    view.Reset();
    view.maskedSwitches.clear();
    if (c.masked) view.maskedSwitches.insert(c.masked);
    PacketWriter w = Msg(c.type, c.size);
    for (const Field& f : c.fields) {
      if (f.width == 4) w.I32(f.at, f.value);
      if (f.width == 2) w.I16(f.at, static_cast<std::int16_t>(f.value));
      // The field is as long as its text, because a fixed 31 bytes would run past the end of the
      // short messages: 28 + 31 is already more than the 40 bytes of the system broadcast.
      if (f.width == 0) w.FixedText(f.at, f.text.size(), f.text);
    }
    Deliver(w);
    std::size_t shown = 0;
    // The search at position 0 is a prefix test, so just calls whose names begin with On are
    // counted as shown.
    for (const auto& call : view.calls) shown += call.method.rfind("On", 0) == 0;
    if (!c.method) {
      EXPECT_EQ(shown, 0u) << c.name;
      continue;
    }
    ASSERT_EQ(view.Count(c.method), 1u) << c.name;
    // Rows without a text check only that the call came once.
    if (c.part) {
      EXPECT_THAT(view.Last(c.method).Text(0), HasSubstr(c.part)) << c.name;
    }
  }
}

}  // namespace
}  // namespace rk::test
