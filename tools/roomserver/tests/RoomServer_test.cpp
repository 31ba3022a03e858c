// The room server's rooms, accounts, control commands, bot and money against real engines.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "shared/MessageTypes.h"
#include "tools/roomserver/RoomConfig.h"
#include "tools/roomserver/tests/RoomPipe.h"

namespace rk::test {
namespace {

using roomserver::Account;
using roomserver::RoomOptions;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// Plays sessions of several engines and scripted users against one room logic in memory. A test
// calls Start first, since Enter and Control use the pipe it makes; both pump before they return,
// so their effects can be checked at once, while a direct engine call needs its own pump. Results
// are read from the engines' sessions and views and from the journal that LIST returns. Gold,
// points and roles carry over from step to step, so the expected amounts depend on the order
// within a test.
constexpr char kRooms[] =
    "# id name options\n"
    "100 大厅 owner=50\n"
    "200 密室 password=芝麻 owner=60 public=0 colour=0 temp=0 dice=0\n";
// User 50 can pay for everything below, while user 7's 25 gold is too little for a rose at 100, a
// horn at 100 or a seal at 500. Users without a line here, such as 9 and 60, can log in as well.
constexpr char kAccounts[] =
    "50 房主 role=50 vip=1010 gold=100000 points=0\n"
    "7 小七 role=1 vip=0 gold=25 points=300\n"
    "8 巡管 role=235 vip=0\n"
    "255 系统员 role=255\n"
    "29 临管 role=29\n";

// The pipe and the members are held by pointer because each test picks its options before the room
// exists and adds engines as it goes.
class RoomServerTest : public ::testing::Test {
 public:
  FakeClock clock;
  LogCapture log;
  std::unique_ptr<RoomPipe> pipe;
  std::vector<std::unique_ptr<Member>> members;

  // Fills in the default rooms and accounts where the test gave none, so a test cannot ask for a
  // server without rooms this way.
  void Start(RoomOptions options) {
    if (options.rooms.empty()) options.rooms = roomserver::ParseRooms(kRooms);
    if (options.accounts.empty()) options.accounts = roomserver::ParseAccounts(kAccounts);
    pipe = std::make_unique<RoomPipe>(std::move(options));
  }
  // The engines go first: their links refer to the pipe, and their environment points at the
  // clock.
  void TearDown() override { members.clear(); }
  // Connection IDs follow the order of entry, starting at 1. The members sit behind pointers, so
  // the returned reference and the link address held by the pipe stay valid when the vector grows.
  Member& Enter(std::int32_t room, std::int32_t user, const char* password = "", std::uint8_t hidden = 0) {
    members.push_back(std::make_unique<Member>(*pipe, static_cast<int>(members.size()) + 1, clock));
    Member& m = *members.back();
    m.engine->EnterRoom(room, user, password, "0123456789abcdef0123456789abcdef", 10086, hidden);
    pipe->Pump();
    return m;
  }
  // The reply comes straight from the room; the pump then delivers what the command sent to the
  // engines.
  std::string Control(const std::string& line) {
    std::string reply = pipe->room.Execute(line);
    pipe->Pump();
    return reply;
  }
  void Later() { clock.now += 1000; }  // past the engine's gift guard
};

TEST(RoomConfigTest, FilesGiveRoomsAndAccountsWithDefaultsForWhatIsBad) {
  const auto rooms = roomserver::ParseRooms(
      "#comment\n\n 300 \tA password=x pace=abc public=0 private=2 colour=0 temp=0 entry=0 dice=0 closed=1\r\n"
      "bad B\n-5 C\n301\n302 D owner=7 freepublic=0 freeprivate=0 pace=100\n");
  // Dropped are "bad" (no number), -5 (not positive) and 301 (no name), which leaves 300 and 302.
  // Blanks before the ID, a tab after it and a carriage return at the end do no harm.
  ASSERT_EQ(rooms.size(), 2u);
  const auto& a = rooms.at(300);
  EXPECT_EQ(a.name, "A");
  EXPECT_EQ(a.password, "x");
  EXPECT_EQ(a.paceMs, 20u);  // not a number: the default
  EXPECT_FALSE(a.publicChat);
  EXPECT_TRUE(a.privateChat);  // 2 is no switch value
  EXPECT_FALSE(a.colourWords || a.tempNotices || a.entryLines || a.dice);
  EXPECT_TRUE(a.chatClosed);
  const RoomRecord r = rooms.at(302).Record();
  EXPECT_EQ(r.ownerId, 7);
  EXPECT_EQ(r.giftLinePaceMs, 100u);
  EXPECT_EQ(r.freePublicMic + r.freePrivateMic, 0);
  EXPECT_EQ(r.password.Get(), "");  // never sent
  // The record tells that there is a password without giving it.
  EXPECT_EQ(rooms.at(300).Record().hasPassword, 1);

  const auto accounts = roomserver::ParseAccounts("7 七 role=29 vip=99999 gold=-3 points=2147483648\nx y\n9 nine\n");
  // The line "x y" has no numeric ID and is dropped.
  ASSERT_EQ(accounts.size(), 2u);
  EXPECT_EQ(accounts.at(7).role, 29);
  EXPECT_EQ(accounts.at(7).vip, 1010);        // beyond 16 bits: the default
  EXPECT_EQ(accounts.at(7).gold, -3);
  EXPECT_EQ(accounts.at(7).points, 500);      // beyond 32 bits: the default
  EXPECT_EQ(accounts.at(9).nick, "nine");
  // A field may hold any bytes but blanks; an empty nick keeps the one before.
  const auto odd = roomserver::ParseAccounts(std::string_view("50 \xC4\0\0 x nick=\n", 15));
  // The length of 15 is given because the text holds zero bytes, which would end a C string early:
  // 3 bytes for the ID and blank, 3 for the nick, 3 for " x ", 5 for "nick=" and the line end.
  EXPECT_EQ(odd.at(50).nick, std::string("\xC4\0\0", 3));
}

TEST_F(RoomServerTest, RoomsByIdWithPasswordsOwnRolesAndSeparateChat) {
  Start({});
  Member& owner = Enter(100, 50);
  EXPECT_EQ(owner.view.Last("OnRoomEntered").Text(0), "大厅");
  EXPECT_EQ(owner.view.Last("OnRoomEntered").Int(3), 100000);  // gold from the accounts
  EXPECT_EQ(owner.view.Last("OnRoomEntered").Int(5), 50);
  // The password must match as a whole: this one merely begins with the right one.
  Member& wrong = Enter(200, 7, "芝麻开门");
  EXPECT_EQ(wrong.view.Last("OnLoginFailed").Text(0), "房间密码错误");
  Member& none = Enter(300, 7);
  EXPECT_EQ(none.view.Last("OnLoginFailed").Text(0), "房间不存在");
  Member& seven = Enter(200, 7, "芝麻");
  const SinkCall entered = seven.view.Last("OnRoomEntered");
  EXPECT_EQ(entered.Text(0), "密室");
  // Arguments 3 to 6 are gold, points, role and VIP level, as user 7's account line gives them.
  EXPECT_EQ(entered.Int(3), 25);
  EXPECT_EQ(entered.Int(4), 300);
  EXPECT_EQ(entered.Int(5), 1);
  EXPECT_EQ(entered.Int(6), 0);
  EXPECT_EQ(seven.engine->GetRoom()->publicChatAllowed, 0);
  EXPECT_EQ(seven.engine->GetRoom()->diceAllowed, 0);
  EXPECT_EQ(owner.engine->FindUser(7), nullptr);  // another room
  Member& owner2 = Enter(200, 60, "芝麻");
  // User 60 has no account; the role of 50 comes from owner=60 in the room's line.
  EXPECT_EQ(owner2.engine->GetSession()->ownRole, 50);  // the room's owner

  // Room 200 has public chat off: a registered user's line is refused, the owner's goes out.
  seven.engine->SendChat(0, "", 0, 0, "有人吗");
  pipe->Pump();
  EXPECT_THAT(seven.view.ChatTexts().back(), HasSubstr("权限不够"));
  EXPECT_EQ(owner2.view.Count("OnChatText"), 1u);  // its own entry line only
  owner2.engine->SendChat(0, "", 0, 0, "欢迎");
  pipe->Pump();
  EXPECT_THAT(seven.view.ChatTexts().back(), HasSubstr("欢迎"));
  // Still the one line from its own entry, so chat in room 200 does not reach room 100.
  EXPECT_EQ(owner.view.Count("OnChatText"), 1u);
  // Refused logins are journalled too, with a word on the password instead of the password itself.
  // Entries are joined by semicolons in order of arrival.
  EXPECT_THAT(Control("LIST"), HasSubstr("room_login user=7 room=200 password=wrong hidden=0 camera=0;"
                                         "room_login user=7 room=300 password=none"));
}

TEST_F(RoomServerTest, ScriptedUsersAreSeenHeardAndChangedThroughTheControlChannel) {
  Start({});
  Member& seven = Enter(100, 7);
  Member& staff = Enter(100, 8);
  // Scripted users have no connection of their own, yet the engines see them like anyone else.
  EXPECT_EQ(Control("ENTER 100 40 nick=阿四 role=30 vip=1050"), "OK");
  EXPECT_EQ(Control("ENTER 100 41 nick=隐身 hidden=1"), "OK");
  EXPECT_NE(seven.engine->FindUser(40), nullptr);
  EXPECT_EQ(seven.engine->FindUser(41), nullptr);  // hidden: only rights 235 see it
  // User 8 has role 235 and so sees the hidden one.
  ASSERT_NE(staff.engine->FindUser(41), nullptr);
  Member& late = Enter(100, 9);
  EXPECT_NE(late.engine->FindUser(40), nullptr);
  EXPECT_EQ(late.engine->FindUser(41), nullptr);
  // The control channel lists the hidden user 41 as well.
  EXPECT_EQ(Control("USERS 100"), "OK 7,8,9,40,41");

  EXPECT_EQ(Control("CHAT 40 0 大家好"), "OK");
  EXPECT_THAT(seven.view.ChatTexts().back(), HasSubstr("大家好"));
  // The text runs to the end of the line, so the blank inside it is kept.
  EXPECT_EQ(Control("WHISPER 40 7 悄悄话 两个词"), "OK");
  EXPECT_THAT(seven.view.ChatTexts().back(), HasSubstr("悄悄话 两个词"));
  EXPECT_EQ(seven.view.Last("OnAutoReply").Int(0), 40);
  EXPECT_THAT(late.view.ChatTexts().back(), Not(HasSubstr("悄悄话")));
  EXPECT_EQ(Control("COLOUR 40 7 3"), "OK");
  // The number is written with two digits: 3 becomes 03.
  EXPECT_EQ(seven.view.Last("OnColorWordText").Text(2), "\\ColorWord03");
  EXPECT_EQ(Control("MIC 40 1"), "OK");
  EXPECT_EQ(seven.view.Last("OnUserMicState").Int(4), 1);
  EXPECT_EQ(Control("MICDOWN 40 1"), "OK");
  EXPECT_THAT(seven.view.ChatTexts().back(), HasSubstr("因上麦时间到下麦"));
  EXPECT_EQ(Control("ROLE 7 29"), "OK");
  EXPECT_EQ(seven.engine->GetSession()->ownRole, 29);
  // The change is announced in the name of the room's owner, though it came from the control
  // channel.
  EXPECT_THAT(seven.view.ChatTexts().back(), HasSubstr("您被 房主(50) 加为本房间的管理员!"));
  EXPECT_EQ(Control("RENAME 7 新名字 3"), "OK");
  EXPECT_EQ(seven.engine->GetSession()->ownNick.Get(), "新名字");
  EXPECT_EQ(late.view.Last("OnUserRenamed").Text(1), "新名字");
  EXPECT_EQ(Control("SEAL 7 1005 40"), "OK");
  EXPECT_EQ(late.view.Last("OnUserSeal").Int(1), 1005);
  EXPECT_EQ(Control("UNSEAL 7"), "OK");
  // -1 stands for no seal.
  EXPECT_EQ(seven.view.Last("OnUserSeal").Int(1), -1);
  EXPECT_THAT(seven.view.ChatTexts().back(), HasSubstr("印章有效时间到"));
  EXPECT_EQ(Control("MUTE 9 1"), "OK");
  EXPECT_EQ(late.engine->GetSession()->ownChatBanned, 1);
  late.engine->SendChat(0, "", 0, 0, "还能说吗");
  pipe->Pump();
  // The muted user's line does not come through: the last line seen is an earlier one.
  EXPECT_THAT(seven.view.ChatTexts().back(), Not(HasSubstr("还能说吗")));
  EXPECT_EQ(Control("LEAVE 40"), "OK");
  EXPECT_EQ(seven.engine->FindUser(40), nullptr);
  EXPECT_EQ(Control("KICK 9 1"), "OK");
  // A kick from the control channel is shown as coming from the system, with the ID -1.
  EXPECT_EQ(late.view.Last("OnDisconnected").Text(0), "系统提示: 您被 系统(-1) 请出房间");
  EXPECT_TRUE(late.link.dropped);
  EXPECT_EQ(Control("ERROR 8 0 10"), "OK");
  EXPECT_EQ(staff.view.Last("OnDisconnected").Text(0), "★系统提示★: 您已在其它地方登录此房间");

  // The bad lines include an empty one, an unknown command, a user and a room that do not exist,
  // an ID that is no number and a switch value of 2. LEAVE 7 names a user who came in over a
  // connection, unlike the scripted 40 above.
  for (const char* bad : {"", "NOPE", "CHAT 999 0 x", "ENTER 555 1", "MIC 7 9", "ROLE x 1", "COLOUR 7 0 100",
                          "ROOM 100 colour=2", "LEAVE 7", "BALANCE 7 1"}) {
    EXPECT_THAT(Control(bad), StartsWith("ERR")) << bad;
  }
}

TEST_F(RoomServerTest, LoginsHeldRefusedAndConnectionsSilencedOrDropped) {
  Start({});
  EXPECT_EQ(Control("HOLD 1"), "OK");
  Member& held = Enter(100, 7);
  EXPECT_EQ(held.view.Count("OnRoomEntered"), 0u);
  // Ending the hold answers the waiting login, and the pump in Control delivers the answer at
  // once.
  EXPECT_EQ(Control("HOLD 0"), "OK");
  EXPECT_EQ(held.view.Count("OnRoomEntered"), 1u);
  EXPECT_EQ(Control("REFUSE 服务器维护中"), "OK");
  Member& refused = Enter(100, 9);
  EXPECT_EQ(refused.view.Last("OnLoginFailed").Text(0), "服务器维护中");
  // Without a text the command ends the refusals.
  EXPECT_EQ(Control("REFUSE"), "OK");
  EXPECT_EQ(Control("INFO 1"), "OK");
  held.engine->QueryUserInfo(7);
  pipe->Pump();
  EXPECT_THAT(held.view.ChatTexts().back(), HasSubstr("没有权限"));
  EXPECT_EQ(Control("INFO 0"), "OK");
  held.engine->QueryUserInfo(7);
  pipe->Pump();
  EXPECT_EQ(held.view.Last("OnShowUserInfo").Int(2), 25);  // gold
  // From here on the user's connection stays open but hears nothing, so the engine has to notice
  // by itself.
  EXPECT_EQ(Control("SILENT 7 1"), "OK");
  // 7 * 20000 ms = 140 seconds of silence.
  for (int i = 0; i < 7; ++i) {
    clock.now += 20000;
    if (held.timer) held.timer->Fire();
    pipe->Pump();
  }
  EXPECT_EQ(held.view.Last("OnDisconnected").Int(1), 1);
  Member& other = Enter(100, 8);
  EXPECT_EQ(Control("DROP 8"), "OK");
  EXPECT_TRUE(other.link.dropped);
  const std::string journal = Control("LIST");
  EXPECT_THAT(journal, HasSubstr("query_user_info user=7 target=7"));
  EXPECT_EQ(Control("CLEAR"), "OK");
  // The journal is empty again, so neither CLEAR nor LIST leaves an entry in it.
  EXPECT_EQ(Control("LIST"), "OK ");
}

TEST_F(RoomServerTest, TheBotGreetsAndAnswersLinesAndWhispers) {
  RoomOptions o;
  o.bot = true;
  Start(std::move(o));
  Member& seven = Enter(100, 7);
  ASSERT_NE(seven.engine->FindUser(RoomLogic::kBotId), nullptr);
  // The greeting is made from the nick in the accounts and the name of the room.
  EXPECT_THAT(seven.view.ChatTexts().back(), HasSubstr("欢迎 小七 来到大厅"));
  Member& hidden = Enter(100, 8, "", 1);
  // No greeting for someone who enters hidden, since it would give the user away.
  EXPECT_THAT(hidden.view.ChatTexts(), Not(Contains(HasSubstr("欢迎 巡管"))));
  seven.engine->SendChat(RoomLogic::kBotId, "小助手", 0, 0, "你好");
  pipe->Pump();
  EXPECT_THAT(seven.view.ChatTexts().back(), HasSubstr("小七，你说：你好"));
  Control("ROLE 7 10");
  // The third argument turns the line into a whisper; the bot answers it with a different text.
  seven.engine->SendChat(RoomLogic::kBotId, "小助手", 1, 0, "秘密");
  pipe->Pump();
  EXPECT_THAT(seven.view.ChatTexts().back(), HasSubstr("收到你的悄悄话：秘密"));
  seven.engine->SendChat(0, "", 0, 0, "不是对它说的");
  pipe->Pump();
  // A line to everybody gets no answer from the bot.
  EXPECT_THAT(seven.view.ChatTexts().back(), Not(HasSubstr("你说")));
}

TEST_F(RoomServerTest, GiftsCostTheirPriceGiveByKindAndReachGroups) {
  RoomOptions o;
  o.residents = true;
  auto catalog = std::make_shared<GiftCatalog>();
  GiftInfo rose;
  rose.key = "12";
  rose.giftId = 12;
  rose.name = "玫瑰花";
  rose.type = 1;
  rose.value = 100;
  // The coin starts as a copy of the rose, so every field that differs has to be set again below.
  GiftInfo coin = rose;
  coin.key = "13";
  coin.giftId = 13;
  coin.name = "金币";
  coin.type = 3;
  coin.value = 5;
  catalog->gifts = {rose, coin};
  o.gifts = catalog;
  Start(std::move(o));
  Member& owner = Enter(100, 50);
  Member& seven = Enter(100, 7);
  for (std::int32_t id : RoomLogic::kResidentIds) {
    // The last resident is the hidden one, which the owner's role of 50 is too low to see.
    EXPECT_EQ(owner.engine->FindUser(id) != nullptr, id != RoomLogic::kResidentIds[4]) << id;
  }
  Later();
  owner.engine->SendGift(7, 12, 3, "", 0);
  pipe->Pump();
  EXPECT_EQ(owner.engine->GetSession()->gold, 100000 - 300);
  const SinkCall record = seven.view.Last("OnGiftRecord");
  EXPECT_EQ(record.Text(7), "玫瑰花");
  EXPECT_EQ(record.Int(8), 300);  // cost
  EXPECT_EQ(record.Int(9), 3);    // gain
  // Three roses of kind 1 give one point each: 300 + 3 = 303.
  EXPECT_EQ(seven.engine->GetSession()->points, 303);
  owner.engine->SendGift(7, 13, 2, "", 0);  // kind 3: gold
  pipe->Pump();
  // Two coins give one gold each, 25 + 2 = 27, while the sender pays 2 * 5 = 10.
  EXPECT_EQ(seven.engine->GetSession()->gold, 27);
  seven.engine->SendGift(50, 12, 1, "", 0);  // 100 > 27
  pipe->Pump();
  EXPECT_THAT(seven.view.ChatTexts().back(), HasSubstr("您的帐户余额不足送1份礼品"));

  // Administrators (-3): the two residents of role 30, one delivery each, then the broadcast.
  owner.engine->SendGift(-3, 12, 1, "", 0);
  pipe->Pump();
  // Roses for 300, coins for 10 and one rose for each of two administrators: 99490 left.
  EXPECT_EQ(owner.engine->GetSession()->gold, 100000 - 300 - 10 - 200);
  std::size_t records = 0;
  // Counts deliveries from user 50 of a single gift. The earlier ones had counts of 3 and 2 and do
  // not match.
  for (const auto& c : owner.view.CallsOf("OnGiftRecord")) records += c.Int(0) == 50 && c.Int(6) == 1;
  EXPECT_EQ(records, 2u);
  EXPECT_THAT(seven.view.Last("OnHornText").Text(0), HasSubstr("所有管理员"));
  const std::string journal = Control("LIST");
  EXPECT_THAT(journal, HasSubstr("send_gift user=50 to=-3 gift=12 count=1 world=0"));

  // A resident's gift through the control channel: 10 roses are 1000 gold, all it has.
  EXPECT_EQ(Control("GIFT 9003 7 12 10"), "OK");
  EXPECT_EQ(seven.view.Last("OnGiftRecord").Int(0), 9003);
  // 303 + 10 roses = 313; the gift to the administrators did not reach user 7.
  EXPECT_EQ(seven.engine->GetSession()->points, 313);
  EXPECT_EQ(Control("GIFT 9003 7 12 1"), "ERR short of gold");
  EXPECT_THAT(Control("GIFT 9003 9003 12 1"), StartsWith("ERR"));
}

// Group targets: one delivery per member of the group in the sender's room (never the sender),
// while the gold lasts, then the broadcast; a world gift is told in every room.
TEST_F(RoomServerTest, GroupTargetsReachTheirMembersAndWorldGiftsEveryRoom) {
  RoomOptions o;
  o.residents = true;
  Start(std::move(o));
  Member& owner = Enter(100, 50);
  Member& seven = Enter(100, 7);
  Member& away = Enter(200, 8, "芝麻");
  Later();
  // User 7 has role 1 and VIP 0, so it belongs to the registered group alone. The sender, user 50,
  // is in none of the lists.
  const std::vector<std::int32_t> host = {9001}, admins = {9001, 9002}, vips = {9001, 9002, 9003, 9005},
                                  registered = {7, 9001, 9002, 9003, 9004, 9005};
  const struct {
    // A reference: the lists above must live as long as the cases.
    std::int32_t target;
    const std::vector<std::int32_t>& receivers;
  } cases[] = {{-2, host}, {-3, admins}, {-4, vips}, {-5, registered}};
  for (const auto& c : cases) {
    // The view keeps its calls from round to round, so the counts taken here mark where this
    // round's begin.
    const std::size_t before = owner.view.CallsOf("OnGiftRecord").size();
    const std::size_t horns = seven.view.Count("OnHornText");
    const std::int32_t gold = owner.engine->GetSession()->gold;
    owner.engine->SendGift(c.target, 12, 2, "", 0);
    pipe->Pump();
    std::vector<std::int32_t> got;
    const auto calls = owner.view.CallsOf("OnGiftRecord");
    for (std::size_t i = before; i < calls.size(); ++i) got.push_back(calls[i].Int(1));
    // Sorted because the order of delivery is not part of what is checked.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, c.receivers) << c.target;
    // Two gifts at the default 10 gold make 20 for each receiver, so six registered users cost
    // 120.
    EXPECT_EQ(owner.engine->GetSession()->gold, gold - 20 * static_cast<std::int32_t>(c.receivers.size())) << c.target;
    EXPECT_EQ(seven.view.Count("OnHornText"), horns + 1) << c.target;  // the broadcast
  }
  EXPECT_EQ(away.view.Count("OnGiftRecord"), 0u);  // another room's users are no members

  // Seven's 25 gold pay for two of the six others at 10 gold: those two, then the broadcast.
  seven.engine->SendGift(-5, 12, 1, "", 0);
  pipe->Pump();
  std::size_t delivered = 0;
  for (const auto& c : seven.view.CallsOf("OnGiftRecord")) delivered += c.Int(0) == 7;
  EXPECT_EQ(delivered, 2u);
  // 25 - 2 * 10 = 5, too little for a third delivery and for the next attempt.
  EXPECT_EQ(seven.engine->GetSession()->gold, 5);
  seven.engine->SendGift(-5, 12, 1, "", 0);  // none at all: short of gold
  pipe->Pump();
  EXPECT_THAT(seven.view.ChatTexts().back(), HasSubstr("余额不足"));

  const std::size_t tips = away.view.Count("OnRollingTip");
  owner.engine->SendGift(7, 12, 1, "", 1);
  pipe->Pump();
  // The user in room 200 is told of a gift given in room 100, because the last argument made it a
  // world gift.
  EXPECT_EQ(away.view.Count("OnRollingTip"), tips + 1);
  EXPECT_THAT(Control("LIST"), HasSubstr("send_gift user=50 to=7 gift=12 count=1 world=1"));
}

TEST_F(RoomServerTest, SealsHornsNoticesSettingsAndTheRestAnswer) {
  RoomOptions o;
  // Seal 5 has type 3 and costs 500 gold.
  o.seals = {{5, {3, 500}}};
  Start(std::move(o));
  Member& owner = Enter(100, 50);
  Member& seven = Enter(100, 7);
  Member& sys = Enter(100, 255);
  Member& temp = Enter(100, 29);

  owner.engine->ApplySeal(7, 5, "小七");
  pipe->Pump();
  EXPECT_EQ(seven.view.Last("OnUserSeal").Int(1), 3005);  // Type x 1000 + ID
  EXPECT_EQ(owner.engine->GetSession()->gold, 100000 - 500);
  seven.engine->ApplySeal(50, 5, "房主");  // 25 gold < 500
  pipe->Pump();
  EXPECT_THAT(seven.view.ChatTexts().back(), HasSubstr("您的实际余额不足！"));
  // The last seal seen is still the one on user 7, so the refused request sent none.
  EXPECT_EQ(owner.view.Last("OnUserSeal").Int(0), 7);  // nothing stamped on the owner
  seven.engine->ClearSeal(7, "小七");  // 25 gold < 10000
  pipe->Pump();
  EXPECT_THAT(seven.view.ChatTexts().back(), HasSubstr("您的实际余额不足！"));
  owner.engine->ClearSeal(7, "小七");
  pipe->Pump();
  // Clearing costs 10000: 99500 - 10000 = 89500.
  EXPECT_EQ(owner.engine->GetSession()->gold, 89500);
  EXPECT_EQ(seven.view.Last("OnUserSeal").Int(1), -1);

  owner.engine->SendHorn("喇叭声", 0);
  pipe->Pump();
  EXPECT_THAT(seven.view.Last("OnHornText").Text(0), HasSubstr("喇叭声"));
  // A horn costs 100 gold.
  EXPECT_EQ(owner.engine->GetSession()->gold, 89400);
  seven.engine->SendHorn("没钱", 0);
  pipe->Pump();
  EXPECT_THAT(seven.view.ChatTexts().back(), HasSubstr("您的实际余额不足！"));

  sys.engine->SendSystemNotice("系统公告");
  pipe->Pump();
  EXPECT_THAT(seven.view.Last("OnHornText").Text(0), HasSubstr("系统公告"));

  temp.engine->SendTempNotice("临时公告");
  pipe->Pump();
  EXPECT_THAT(seven.view.ChatTexts().back(), HasSubstr("临时公告"));
  // The switch takes effect for users already in the room: the same sender is refused next.
  EXPECT_EQ(Control("ROOM 100 temp=0"), "OK");
  temp.engine->SendTempNotice("不许了");
  pipe->Pump();
  EXPECT_THAT(temp.view.ChatTexts().back(), HasSubstr("权限不够"));

  // Changes a copy, so that the engine's own record gets the new name from the server and not from
  // the test.
  RoomRecord room = *owner.engine->GetRoom();
  room.roomName.Set("新房名");
  temp.engine->UpdateRoomSettings(&room, 1, nullptr, 0);  // role 29 < 49
  pipe->Pump();
  EXPECT_EQ(seven.engine->GetRoom()->roomName.Get(), "大厅");
  owner.engine->UpdateRoomSettings(&room, 1, nullptr, 0);
  pipe->Pump();
  EXPECT_EQ(seven.view.Last("OnRoomName").Text(1), "新房名");

  owner.engine->SendCheque(7, 2, 3, "小七");
  pipe->Pump();
  // A cheque's amount counts in units of 10000 gold: 3 makes 30000, which the sender loses and the
  // receiver gains.
  EXPECT_EQ(owner.engine->GetSession()->gold, 89400 - 30000);
  EXPECT_EQ(seven.engine->GetSession()->gold, 30025);
  seven.engine->ExchangePoints(200);
  pipe->Pump();
  EXPECT_EQ(seven.engine->GetSession()->points, 100);
  // A point is worth one gold: 30025 + 200 = 30225.
  EXPECT_EQ(seven.engine->GetSession()->gold, 30225);
  // One more than the 100 points left.
  seven.engine->ExchangePoints(101);
  pipe->Pump();
  EXPECT_THAT(seven.view.ChatTexts().back(), HasSubstr("积分不足"));
  seven.engine->ShakeWindow(50);
  pipe->Pump();
  EXPECT_EQ(owner.view.Count("OnShake"), 1u);
  seven.engine->RollDice(1);
  pipe->Pump();
  // A roll costs 10 gold: 30225 - 10 = 30215.
  EXPECT_EQ(seven.view.Last("OnMoneyChanged").Int(0), 30215);
  EXPECT_THAT(owner.view.ChatTexts().back(), HasSubstr("小七"));
  seven.engine->AddFavoriteRoom();
  pipe->Pump();
  EXPECT_THAT(seven.view.ChatTexts().back(), HasSubstr("您成功收藏了本房间！"));
  // The journal holds requests as they were made, refused ones included: user 7's clear_seal
  // failed for want of gold.
  const std::string journal = Control("LIST");
  for (const char* item : {"apply_seal user=50 target=7 seal=5", "clear_seal user=7 target=7", "horn user=50 world=0",
                           "send_system_notice user=255 text=系统公告", "send_temp_notice user=29 text=临时公告",
                           "room_settings user=50 name=新房名", "send_cheque user=50 to=7 picture=2 amount=3",
                           "exchange_points user=7 points=200", "shake user=7 target=50", "dice user=7 kind=1",
                           "favorite_room user=7 room=100"}) {
    EXPECT_THAT(journal, HasSubstr(item));
  }
}

TEST_F(RoomServerTest, ShortAndOddRequestsAreIgnoredAndALoginAgainReplacesTheUser) {
  Start({});
  Member& owner = Enter(100, 50);
  Member& seven = Enter(100, 7);
  // Waiting messages and view calls are added up, so an answer would show whether or not it had
  // been delivered.
  const std::size_t before = seven.link.inbox.size() + seven.view.calls.size();
  for (const SentType& t : SentTypes()) {
    if (t.code == MSG_ROOM_LOGIN || t.code == MSG_LEAVE_ROOM || t.code == MSG_KEEPALIVE) continue;
    // Each type is tried with the 8-byte header alone, with 24 bytes and with one byte less than
    // its size.
    for (std::size_t size : {std::size_t{8}, std::size_t{24}, std::size_t{t.size - 1}}) {
      std::string m(size, '\xFF');
      // The writer works on the string's own bytes, so the header lands in m while the rest stays
      // 0xFF.
      PacketWriter w(std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(m.data()), m.size()));
      w.U32(0, PACKET_MAGIC);
      w.U32(4, t.code);
      // Goes to the room directly, past the engine, as connection 2, which is user 7.
      pipe->room.OnMessage(2, m);
    }
  }
  // Shorter than the header; the length is given because of the zero bytes.
  pipe->room.OnMessage(2, std::string("\x18\x20\0\0", 4));
  pipe->Pump();
  EXPECT_EQ(seven.link.inbox.size() + seven.view.calls.size(), before);  // nothing answered
  EXPECT_NE(owner.engine->FindUser(7), nullptr);

  seven.engine->EnterRoom(100, 8, "", "0123456789abcdef0123456789abcdef", 10086, 0);  // same connection
  pipe->Pump();
  EXPECT_EQ(owner.engine->FindUser(7), nullptr);
  EXPECT_NE(owner.engine->FindUser(8), nullptr);
  // A connection stands for one user at a time, so 8 takes the place of 7. The list is in order of
  // ID, not of entry.
  EXPECT_EQ(Control("USERS 100"), "OK 8,50");
}

}  // namespace
}  // namespace rk::test
