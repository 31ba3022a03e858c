/*
 * Checks the chat room's decisions as plain functions: whether a message may be sent, what a
 * clicked link does, which user menu items are offered, and what mic, emoticon and colour word
 * inputs produce. Most tests run a table of inputs through one function and compare the returned
 * verdict, so no window or connection is needed. Row, Own and Offered build the two sides of a
 * menu and flatten the result to text. The menu is covered twice: as prepared on opening, and
 * again as an action decided at the click.
 */
#include "client/RoomCommands.h"

#include <gtest/gtest.h>

#include "shared/FormatInfo.h"

namespace rk {
namespace {

TEST(RoomCommands, ChatRulesInOrderWithUnsignedTickDifferences) {
  // Arguments run rights, now, enter tick, last send tick. The default of 10 bytes keeps the
  // length rule out of the way, so a case fails on the rule it is about.
  auto state = [](std::int16_t rights, std::uint32_t now, std::uint32_t enter, std::uint32_t last,
                  std::size_t bytes = 10) {
    ChatSendState s;
    s.rights = rights;
    s.now = now;
    s.enterTick = enter;
    s.lastSendTick = last;
    s.sendFormBytes = bytes;
    return s;
  };
  using V = ChatSendVerdict;
  // Both time limits let the exact value through: 10,000 ms and 300 ms give Send. The entry wait
  // holds rights 1 and -5 but not 2. The wrap rows need 32-bit unsigned subtraction: 100 -
  // 0xFFFFFFF0 gives 116, where a signed or wider type would give a different, negative gap. The
  // length limit includes 700 bytes.
  struct Case { ChatSendState s; V v; } cases[] = {
      {state(1, 19999, 10000, 0), V::GuestTooSoon},  // 9,999 ms after entering
      {state(1, 20000, 10000, 0), V::Send},          // 10,000 ms
      {state(10, 10001, 10000, 0), V::Send},         // members are not held
      {state(10, 5299, 0, 5000), V::TooFast},        // 299 ms
      {state(10, 5300, 0, 5000), V::Send},           // 300 ms
      {state(10, 100, 0xFFFFFF00u, 0xFFFFFFF0u), V::TooFast},  // across the wrap: 116 ms
      {state(1, 100, 0xFFFFF000u, 0), V::GuestTooSoon},        // across the wrap: 4,196 ms
      {state(10, 90000, 0, 0, 701), V::TooLong},
      {state(10, 90000, 0, 0, 700), V::Send},
      {state(-5, 10001, 10000, 0), V::GuestTooSoon}, // rights are signed 16-bit
      {state(2, 10001, 10000, 0), V::Send},
  };
  for (const auto& c : cases) EXPECT_EQ(CheckChatSend(c.s), c.v) << c.s.now;
  // This state breaks three other rules at once: rights 1 just 1 ms after entering, 1 ms since the
  // last send, and 9,999 bytes. The verdict therefore shows which rule is tested first.
  ChatSendState muted = state(1, 1, 0, 0, 9999);
  muted.chatBan = 1;
  EXPECT_EQ(CheckChatSend(muted), V::Muted);  // before the guest, speed and length rules
  // chatBan is still 1 here, so the result proves that reconnecting outranks the mute.
  muted.reconnecting = true;
  EXPECT_EQ(CheckChatSend(muted), V::Reconnecting);
  EXPECT_EQ(ChatSendRefusal(V::GuestTooSoon), "游客进房间十秒后才能发言!");
  EXPECT_EQ(ChatSendRefusal(V::Reconnecting), "正在重连服务器，请稍后再发言。");
}

TEST(RoomCommands, RoomSwitchesRefuseUnlessRights255) {
  RoomSwitches closed{false, false, false};
  // Blank text is settled before the switches count, so spaces and a tab give Nothing rather than
  // a refusal.
  EXPECT_EQ(CheckRoomSwitches("  \t", 0, {}, 10), SwitchVerdict::Nothing);
  EXPECT_EQ(CheckRoomSwitches("hi", 1, closed, 10), SwitchVerdict::RefusePrivate);
  // 0x100 & 0xFF is 0, so this takes the public branch although the unmasked value is not zero.
  EXPECT_EQ(CheckRoomSwitches("hi", 0x100 & 0xFF, closed, 10), SwitchVerdict::RefusePublic);
  EXPECT_EQ(CheckRoomSwitches("hi", 1, closed, 255), SwitchVerdict::Send);
  EXPECT_EQ(CheckRoomSwitches("hi", 0, closed, 255), SwitchVerdict::Send);
  // The second switch alone lets a private message through; the other two stay closed and do not
  // matter to it.
  EXPECT_EQ(CheckRoomSwitches("hi", 1, {false, true, false}, 10), SwitchVerdict::Send);
  EXPECT_EQ(SwitchRefusal(SwitchVerdict::RefusePrivate), "本房间不允许私聊！");
}

TEST(RoomCommands, ChatLinks) {
  using K = LinkCommand::Kind;
  // The id is expected even where the kind is None, because a refused link still reports the
  // number it parsed. For rm: links the disarm name is built from that number, so agree_x, which
  // parses to 0, gives action_0. The lowest 32-bit value is written as -2147483647 - 1 since
  // 2147483648 does not fit an int before the minus is applied.
  struct Case { const char* href; K kind; std::int32_t id; const char* disarm; bool keep; } cases[] = {
      {"id:5:some nick", K::LocateUser, 5, "", false},
      {"ID:5:a_b", K::LocateUser, 5, "", false},
      {"id:7:me", K::None, 7, "", false},                 // own ID
      {"id:abc:5", K::None, 0, "", false},
      {"rm:agree_12", K::AnswerVideo, 12, "action_12", true},
      {"rm:refuse_12", K::AnswerVideo, 12, "action_12", true},
      {"rm:agree_0", K::None, 0, "action_0", true},       // still disarmed
      {"rm:agree_x", K::None, 0, "action_0", true},
      {"rm:agree_-2147483648", K::None, -2147483647 - 1, "action_-2147483648", true},
      {"rm:maybe_12", K::None, 12, "action_12", true},
      {"mic:55_3", K::RequestVideo, 55, "", false},
      {"mic1:55_3", K::RequestVideo, 55, "need_arrow_3", false},
      {"mic1:55_-7", K::RequestVideo, 55, "need_arrow_-7", false},
      {"mic1:7_3", K::None, 7, "need_arrow_3", false},
      {"zb:enterroom_42", K::ForwardEntryTip, 42, "", false},
      {"http://x/", K::None, 0, "", false},
      {"nocolon", K::None, 0, "", false},
  };
  for (const auto& c : cases) {
    // 7 is the viewer's own ID, which is why id:7 and mic1:7_3 come back as None.
    LinkCommand l = DecideLinkCommand(c.href, 7);
    EXPECT_EQ(l.kind, c.kind) << c.href;
    EXPECT_EQ(l.id, c.id) << c.href;
    EXPECT_EQ(l.disarmId, c.disarm) << c.href;
    EXPECT_EQ(l.disarmKeepText, c.keep) << c.href;
  }
  EXPECT_TRUE(DecideLinkCommand("rm:agree_12", 7).agree);
  EXPECT_FALSE(DecideLinkCommand("rm:refuse_12", 7).agree);
  LinkCommand gift = DecideLinkCommand("zb:recvgift_<b>a&b</b>_x", 7);
  EXPECT_EQ(gift.kind, K::ForwardText);
  // Angle brackets are escaped while the ampersand stays as it is. The text runs to the end of the
  // link, so the later _x is kept.
  EXPECT_EQ(gift.text, "&lt;b&gt;a&b&lt;/b&gt;_x");
  // rfind with position 0 can match only at the start, so this checks the prefix and leaves the
  // rest of the tip open.
  EXPECT_EQ(EntryTipText("<x>", 42, 1, 0, 0).rfind("&lt;x&gt;(42)", 0), 0u);
}

// The defaults describe an ordinary row: role 1, no mic and no seal, both marked by -1. A seal
// index of 0 or more turns the offered Seal into ClearSeal.
MenuRow Row(std::int32_t id, std::int32_t role = 1, std::int16_t mic = -1, int seal = -1) {
  MenuRow r;
  r.id = id;
  r.role = role;
  r.micKind = mic;
  r.sealIndex = seal;
  return r;
}

// The owner is 1 and the deputies are 2 to 5, so the default ID 7 holds no office in the room.
// Tests pass ID 3 to act as a deputy.
OwnRights Own(std::int16_t rights, std::int32_t vip, std::int32_t id = 7) {
  OwnRights o;
  o.id = id;
  o.rights = rights;
  o.vip = vip;
  o.ownerId = 1;
  o.deputyIds = {2, 3, 4, 5};
  return o;
}

std::string Offered(const UserMenuState& m) {
  // The index i addresses both this list and the menu state, so the names must stay in the order
  // of the menu items. A missing name would leave a null pointer that std::string cannot take.
  static const char* const names[kMenuItemCount] = {
      "AddMic", "AddRoomManager", "AddTmpManager", "InquiryIP", "DropUser", "BlackUser", "DropAndBalckUser",
      "DropAndBlackIP", "CancelPriMic", "UserInfo", "SelectGiveUser", "GiftAttachMessage", "GiveWorldGiftProp",
      "Seal", "ClearSeal", "SelectToChat", "ReqMic", "BanChat", "AddVIPMic"};
  std::string s;
  for (int i = 0; i < kMenuItemCount; ++i)
    if (m[i].visible && m[i].enabled) s += std::string(names[i]) + " ";
  return s;
}

TEST(RoomCommands, UserMenuOverOwnRowAndForATemporaryAdministrator) {
  // Row 7 matches Own's default ID, so this is the user's own row, where even rights 10 leave
  // nothing but the seal item.
  EXPECT_EQ(Offered(PrepareUserMenu(Own(10, 100), Row(7))), "Seal ");
  EXPECT_EQ(Offered(PrepareUserMenu(Own(10, 100), Row(7, 1, -1, 3))), "ClearSeal ");
  EXPECT_EQ(Offered(PrepareUserMenu(Own(29, 100), Row(9))),
            "DropUser SelectGiveUser GiftAttachMessage Seal SelectToChat BanChat ");
}

TEST(RoomCommands, UserMenuGrid) {
  // ReqMic appears just for the row with mic kind 2. AddTmpManager is absent at rights 255 because
  // the target's role is 30, and the last case shows rights 30 with VIP 1060 gaining the mic items
  // without InquiryIP.
  struct Case { std::int16_t rights; std::int32_t vip; MenuRow row; const char* offered; } cases[] = {
      {50, 0, Row(9, 1, 2),
       "AddMic AddRoomManager AddTmpManager InquiryIP DropUser BlackUser DropAndBalckUser CancelPriMic "
       "SelectGiveUser GiftAttachMessage Seal SelectToChat ReqMic BanChat AddVIPMic "},
      {255, 0, Row(9, 30),
       "AddMic AddRoomManager InquiryIP DropUser BlackUser DropAndBalckUser DropAndBlackIP UserInfo "
       "SelectGiveUser GiftAttachMessage Seal SelectToChat BanChat AddVIPMic "},
      {1, 1070, Row(9, 1, 1, 0),
       "SelectGiveUser GiftAttachMessage ClearSeal SelectToChat "},
      {30, 1060, Row(9),
       "AddMic AddTmpManager DropUser CancelPriMic SelectGiveUser GiftAttachMessage Seal SelectToChat BanChat AddVIPMic "},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Offered(PrepareUserMenu(Own(c.rights, c.vip), c.row)), c.offered) << c.rights << " " << c.vip;
  // Owner and deputies may appoint administrators whatever their rights.
  EXPECT_TRUE(PrepareUserMenu(Own(30, 0, 3), Row(9))[miAddRoomManager].enabled);
  // ID 8 is neither owner nor deputy, so rights 30 alone do not enable the item.
  EXPECT_FALSE(PrepareUserMenu(Own(30, 0, 8), Row(9))[miAddRoomManager].enabled);
  // Role 29 and mic kind 1 switch both captions to their cancelling form; role 25 below still
  // reads as an appointment.
  UserMenuState m = PrepareUserMenu(Own(50, 0), Row(9, 29, 1));
  EXPECT_EQ(m[miAddTmpManager].caption, "取消临时管理员");
  EXPECT_EQ(m[miAddMic].caption, "取消主持节目");
  EXPECT_EQ(PrepareUserMenu(Own(50, 0), Row(9, 25))[miAddTmpManager].caption, "任命临时管理员");
}

TEST(RoomCommands, MenuActionsAreRecheckedAtClickTime) {
  using K = MenuAction::Kind;
  OwnRights admin = Own(50, 0);
  // One item can yield opposite actions depending on the row: mic kind 1 turns the invitation into
  // a drop, and role 29 turns the appointment into a cancellation. The three kick items share a
  // kind and differ in arg: 1, 4 and 2.
  struct Case { MenuItem item; MenuRow row; K kind; std::int32_t arg; } cases[] = {
      {miAddMic, Row(9, 1, 1), K::DropFromMic, 0},     {miAddMic, Row(9), K::InviteToMic, 1},
      {miAddTmpManager, Row(9, 25), K::AddTempAdmin, 0}, {miAddTmpManager, Row(9, 29), K::CancelTempAdmin, 0},
      {miAddTmpManager, Row(9, 30), K::None, 0},        {miDropUser, Row(9), K::KickUser, 1},
      {miBlackUser, Row(9), K::KickUser, 4},            {miDropAndBalckUser, Row(9), K::KickUser, 2},
      {miAddVIPMic, Row(9, 1, 3), K::None, 0},          {miAddVIPMic, Row(9, 1, 2), K::InviteToMic, 3},
      {miUserInfo, Row(9), K::None, 0},                 // hidden below rights 235
      {miSelectToChat, Row(7), K::None, 0},             // own row
      {miGiveWorldGiftProp, Row(9), K::None, 0},        // never shown
  };
  for (const auto& c : cases) {
    MenuAction a = DecideMenuAction(c.item, admin, c.row);
    EXPECT_EQ(a.kind, c.kind) << c.item;
    if (c.kind != K::None) {
      EXPECT_EQ(a.arg, c.arg) << c.item;
      EXPECT_EQ(a.id, c.row.id) << c.item;
    }
  }
  MenuRow banned = Row(9);
  banned.banMark = 1;
  // The ban item toggles: a marked row sends 0 and an unmarked one sends 1.
  EXPECT_EQ(DecideMenuAction(miBanChat, admin, banned).arg, 0);
  EXPECT_EQ(DecideMenuAction(miBanChat, admin, Row(9)).arg, 1);
  // The rights fell since the menu opened: the kick is not sent.
  EXPECT_EQ(DecideMenuAction(miDropUser, Own(10, 0), Row(9)).kind, K::None);
  EXPECT_EQ(DecideMenuAction(miUserInfo, Own(255, 0), Row(9)).kind, K::QueryUserInfo);
}

TEST(RoomCommands, MicButtonEmoticonsAndColourWords) {
  // A positive first argument asks for a mic, while 0 and -1 give one up. In that case the third
  // argument picks the window: 1 closes the public frame, 3 removes the private window.
  MicButtonAction a = DecideMicButton(2, true, 1);
  EXPECT_TRUE(a.request);
  EXPECT_FALSE(a.clearOwnFrame);
  a = DecideMicButton(0, false, 0);
  EXPECT_FALSE(a.request || a.clearOwnFrame || a.closePublicFrame || a.removePrivateWindow);
  a = DecideMicButton(0, true, 1);
  EXPECT_TRUE(a.closePublicFrame && a.clearOwnFrame && !a.removePrivateWindow);
  a = DecideMicButton(-1, true, 3);
  EXPECT_TRUE(a.removePrivateWindow && a.clearOwnFrame && !a.closePublicFrame);

  // Rights 1 are refused even with VIP 2030. At rights 10, VIP 100 passes for "1", blanks ignored,
  // and "2" needs more, which 1010 satisfies.
  EXPECT_FALSE(MayUseEmotion(1, 2030, "2"));
  EXPECT_FALSE(MayUseEmotion(10, 100, "2"));
  EXPECT_TRUE(MayUseEmotion(10, 100, " 1 "));
  EXPECT_TRUE(MayUseEmotion(10, 1010, "2"));

  // The position counts from 0 and the command from 1 in two digits, so 98 gives 99 and position
  // 99 has no command.
  EXPECT_EQ(ColorWordCommand(0, true), "\\ColorWord01");
  EXPECT_EQ(ColorWordCommand(11, true), "\\ColorWord12");
  EXPECT_EQ(ColorWordCommand(98, true), "\\ColorWord99");
  EXPECT_EQ(ColorWordCommand(99, true), "");
  EXPECT_EQ(ColorWordCommand(4, false), "");
  // Parsing returns the one-based number. Position 8 writes 09, which must be read as decimal
  // despite the leading zero.
  for (int pos : {0, 8, 40}) EXPECT_EQ(ParseColorWordIndex(ColorWordCommand(pos, true)), pos + 1);
}

}  // namespace
}  // namespace rk
