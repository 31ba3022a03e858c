/*
 * Follows a room link from its text to the decision to enter. Splitting feeds link parsing, and
 * the parsed link goes with the user's role and VIP level to DecideRoomEntry, which asks its
 * questions through a host interface. FakeHall plays that host and logs the questions, so the
 * tests check their order as well as the result. An open room comes first, then the room limit,
 * then the hidden entry or password question.
 */
#include "client/RoomEntry.h"

#include <gtest/gtest.h>

namespace rk {
namespace {

// The zero byte check passes an explicit length of 9, since a view built from the bare literal
// would stop at that byte and never reach the rest.
TEST(RoomEntry, SplitsLikeTheHallsStringLists) {
  using V = std::vector<std::string>;
  // Commas and blanks both separate fields, yet blanks around a comma add no empty ones. A
  // trailing comma does add one, while empty text gives no fields at all. Inside quotes a comma is
  // plain text and a doubled quote stands for one.
  struct Case { const char* text; V fields; } cases[] = {
      {"1002,0,9000,0", {"1002", "0", "9000", "0"}},
      {"1002,0,,0", {"1002", "0", "", "0"}},
      {" 1002 , 0 ,9000,", {"1002", "0", "9000", ""}},
      {"1002 0", {"1002", "0"}},
      {"\"a,b\",\"say \"\"hi\"\"\"", {"a,b", "say \"hi\""}},
      {"", {}},
      {"\"open", {"open"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitDelimited(c.text), c.fields) << c.text;
  // A zero byte ends the list, inside quotes too.
  EXPECT_EQ(SplitDelimited(std::string_view("a,\"b\0c\",d", 9)), (V{"a", "b"}));
}

TEST(RoomEntry, ParsesRoomLinksAndRefusesBadOnes) {
  // A port that is empty or not a number falls back to 10086, but a number outside 1 to 65535
  // makes the link invalid. The ID behaves likewise: abc becomes 0, -1 is refused. Four fields are
  // required and a fifth sets the hidden choice. The prefix must be lower case and start the text.
  struct Case {
    const char* url;
    RoomLinkKind kind;
    std::int32_t id;
    int port;
    bool password, hasHidden, hidden;
  } cases[] = {
      {"room:1002,0,9000,0", RoomLinkKind::Room, 1002, 9000, false, false, false},
      {"room:1002,0,,0", RoomLinkKind::Room, 1002, 10086, false, false, false},
      {"room:1002,0,x,1", RoomLinkKind::Room, 1002, 10086, true, false, false},
      {"room:1002,0,9000,0,1", RoomLinkKind::Room, 1002, 9000, false, true, true},
      {"room:1002,0,9000,0,0", RoomLinkKind::Room, 1002, 9000, false, true, false},
      {"room:abc,0,9000,0", RoomLinkKind::Room, 0, 9000, false, false, false},
      {"room:1002,0,9000", RoomLinkKind::Invalid, 0, 0, false, false, false},
      {"room:-1,0,9000,0", RoomLinkKind::Invalid, 0, 0, false, false, false},
      {"room:5,0,65536,0", RoomLinkKind::Invalid, 0, 0, false, false, false},
      {"room:5,0,0,0", RoomLinkKind::Invalid, 0, 0, false, false, false},
      {"room:5,0,-9000,0", RoomLinkKind::Invalid, 0, 0, false, false, false},
      {"room:5,0,65535,0", RoomLinkKind::Room, 5, 65535, false, false, false},
      {"ROOM:1002,0,9000,0", RoomLinkKind::NotRoom, 0, 0, false, false, false},
      {"http://127.0.0.1/room:1,0,1,0", RoomLinkKind::NotRoom, 0, 0, false, false, false},
      {"room", RoomLinkKind::NotRoom, 0, 0, false, false, false},
  };
  for (const auto& c : cases) {
    RoomLink link;
    std::string reason;
    ASSERT_EQ(ParseRoomLink(c.url, link, reason), c.kind) << c.url;
    if (c.kind == RoomLinkKind::Invalid) {
      EXPECT_FALSE(reason.empty()) << c.url;
    }
    // For the other kinds the remaining columns are fillers, so the link's fields are not
    // compared.
    if (c.kind != RoomLinkKind::Room) continue;
    EXPECT_EQ(link.roomId, c.id) << c.url;
    EXPECT_EQ(link.port, c.port) << c.url;
    EXPECT_EQ(link.hasPassword, c.password) << c.url;
    EXPECT_EQ(link.hasHiddenField, c.hasHidden) << c.url;
    EXPECT_EQ(link.hiddenField, c.hidden) << c.url;
  }
}

TEST(RoomEntry, RoomCountLimitByLevelAndRole) {
  // The question is whether one more room may open beside those already open. VIP 0 stops at one
  // room and 1010 at two, while 2025 still passes with 50 open. VIP 2024 counts like no VIP
  // although its neighbours do better. Roles 60 and 255 are not held by the limit; role 50 is.
  struct Case { int open, vip, role; bool can; } cases[] = {
      {0, 0, 1, true},      {1, 0, 1, false},     {1, 1010, 1, true},  {2, 1010, 1, false},
      {1, 2012, 1, true},   {2, 2013, 1, true},   {3, 2023, 1, false}, {2, 1040, 1, true},
      {50, 1055, 1, true},  {50, 2025, 1, true},  {50, 2030, 1, true}, {0, 2024, 1, true},
      {1, 2024, 1, false},  {9, 0, 60, true},     {9, 0, 255, true},   {1, 0, 50, false},
      {1, 1049, 10, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CanOpenAnotherRoom(c.open, c.vip, c.role), c.can) << c.open << " " << c.vip << " " << c.role;
  EXPECT_TRUE(IsPrivilegedEntry(70, 0));
  EXPECT_TRUE(IsPrivilegedEntry(10, 1050));
  EXPECT_FALSE(IsPrivilegedEntry(10, 1049));
  // Role 60 and VIP 2030 each lift the room limit above, yet together they do not make a
  // privileged entry.
  EXPECT_FALSE(IsPrivilegedEntry(60, 2030));
  EXPECT_EQ(ReconnectInterval(3), 24000u);
  EXPECT_EQ(ReconnectInterval(2), 16000u);
  EXPECT_EQ(ReconnectInterval(0), 0u);
  // The interval is 8,000 ms per server, and a huge count must still give a whole multiple. A
  // product that wrapped at 32 bits would be 4294959296, which leaves 7296.
  EXPECT_EQ(ReconnectInterval(static_cast<std::size_t>(-1)) % 8000u, 0u);
}

// OpenRoomCount leaves no trace in the log, so the exact log comparisons show the visible steps
// and say nothing about the count being read.
class FakeHall : public IRoomEntryHost {
 public:
  bool BringOpenRoomToFront(std::int32_t id) override {
    log += "front?" + std::to_string(id) + ";";
    return openRoom == id;
  }
  int OpenRoomCount() override { return open; }
  void ShowLimitMessage(const std::string& text) override { log += "limit:" + text + ";"; }
  HiddenAnswer AskHiddenEntry() override {
    log += "hidden?;";
    return hiddenAnswer;
  }
  bool AskRoomPassword(std::string& p) override {
    log += "password?;";
    // The text is handed over even when the answer is a cancel, so the caller has to go by the
    // return value.
    p = password;
    return answerPassword;
  }
  std::string log, password;
  int open = 0;
  std::int32_t openRoom = -1;
  HiddenAnswer hiddenAnswer;
  bool answerPassword = true;
};

RoomLink Link(const char* url) {
  RoomLink l;
  std::string reason;
  // EXPECT is used because ASSERT needs a function that returns void, and this one returns the
  // link.
  EXPECT_EQ(ParseRoomLink(url, l, reason), RoomLinkKind::Room) << url;
  return l;
}

TEST(RoomEntry, OrdinaryUserEntersVisiblyAndGivesThePassword) {
  FakeHall hall;
  bool noAsk = false;
  // The braces hold role and VIP level. The last-but-one argument is in and out: the call may set
  // it.
  auto r = DecideRoomEntry(Link("room:1002,0,9000,0"), {1, 0}, noAsk, hall);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->roomId, 1002);
  EXPECT_EQ(r->port, 9000);
  EXPECT_FALSE(r->hidden);
  EXPECT_EQ(hall.log, "front?1002;");

  hall.log.clear();
  hall.password = "secret";
  r = DecideRoomEntry(Link("room:1002,0,9000,1"), {1, 0}, noAsk, hall);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->password, "secret");
  EXPECT_EQ(hall.log, "front?1002;password?;");

  for (bool answered : {false, true}) {  // cancelled, or an empty answer
    hall.answerPassword = answered;
    hall.password = "";
    EXPECT_FALSE(DecideRoomEntry(Link("room:1002,0,9000,1"), {1, 0}, noAsk, hall));
  }
}

TEST(RoomEntry, HiddenEntryQuestionAndItsDontAskAgainFlag) {
  FakeHall hall;
  bool noAsk = false;
  // The first value is the answer yes, the second the ticked box; both are needed to set the flag.
  hall.hiddenAnswer = {true, true};
  auto r = DecideRoomEntry(Link("room:1002,0,9000,1"), {70, 0}, noAsk, hall);
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->hidden);
  EXPECT_TRUE(noAsk);
  EXPECT_EQ(hall.log, "front?1002;hidden?;");  // no password for privileged users
  hall.log.clear();
  // The flag is now set, so the entry is hidden without the question being asked again.
  r = DecideRoomEntry(Link("room:1003,0,9000,0"), {70, 0}, noAsk, hall);
  EXPECT_TRUE(r && r->hidden);
  EXPECT_EQ(hall.log, "front?1003;");

  // "No" with the box ticked does not set the flag; field 5 decides without a question.
  bool fresh = false;
  hall.hiddenAnswer = {false, true};
  r = DecideRoomEntry(Link("room:1004,0,9000,0"), {255, 0}, fresh, hall);
  EXPECT_TRUE(r && !r->hidden);
  EXPECT_FALSE(fresh);
  hall.log.clear();
  // The link's fifth field works for role 1 too, which is never asked about hiding.
  r = DecideRoomEntry(Link("room:1002,0,9000,0,1"), {1, 0}, fresh, hall);
  EXPECT_TRUE(r && r->hidden);
  EXPECT_EQ(hall.log, "front?1002;");
}

TEST(RoomEntry, OpenRoomComesToTheFrontAndTheLimitStops) {
  FakeHall hall;
  bool noAsk = false;
  hall.openRoom = 1002;
  // VIP 2030 has no room limit, so the refusal comes from the room being open already.
  EXPECT_FALSE(DecideRoomEntry(Link("room:1002,0,9000,0"), {1, 2030}, noAsk, hall));
  EXPECT_EQ(hall.log, "front?1002;");
  hall.log.clear();
  hall.open = 1;
  EXPECT_FALSE(DecideRoomEntry(Link("room:7,0,9000,0"), {1, 0}, noAsk, hall));
  EXPECT_EQ(hall.log, "front?7;limit:不能进入更多的房间了！\n\r如需进入更多房间，请购买会员.;");
  hall.log.clear();
  // Role 50 meets the same limit as role 1 but gets the text about raising the user level instead
  // of the one about buying membership.
  EXPECT_FALSE(DecideRoomEntry(Link("room:7,0,9000,0"), {50, 0}, noAsk, hall));
  EXPECT_EQ(hall.log, "front?7;limit:不能进入更多的房间了！请提升您的用户等级.;");
}

}  // namespace
}  // namespace rk
