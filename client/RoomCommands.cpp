/*
 * Holds the decisions behind a room window's chat line, links, user menu, mic button, emoticons
 * and colour words. Each function takes a snapshot of values and returns a verdict or a small
 * record that the caller carries out; no state is kept between calls. The chat checks come in
 * pairs, one giving a verdict and one turning it into a message. The menu works in two steps:
 * PrepareUserMenu computes the state of the items, and DecideMenuAction computes it again at the
 * click before choosing an action.
 */
#include "client/RoomCommands.h"

#include <algorithm>

#include "shared/APIUtils.h"
#include "shared/DelphiFormat.h"
#include "shared/TextNumber.h"

namespace rk {
namespace {

std::string_view TrimBlanks(std::string_view s) {
  // The unsigned cast matters: where char is signed, bytes from 0x80 up, as in Chinese text, would
  // be negative and get trimmed as blanks.
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// Changes only A to Z and leaves other bytes alone, so multi-byte text keeps its bytes.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

std::size_t FirstSeparator(std::string_view rest) { return rest.find_first_of("_:"); }

}  // namespace

// The first failing check wins, so the order decides which message the user sees. Tick differences
// are unsigned and stay right when the counter wraps: a last send at 0xFFFFFF00 and now at 0x64
// give 356 ms, which passes the 300 ms limit.
ChatSendVerdict CheckChatSend(const ChatSendState& s) {
  if (s.reconnecting) return ChatSendVerdict::Reconnecting;
  if (s.chatBan != 0) return ChatSendVerdict::Muted;
  if (s.rights <= 1 && static_cast<std::uint32_t>(s.now - s.enterTick) < 10000) return ChatSendVerdict::GuestTooSoon;
  if (static_cast<std::uint32_t>(s.now - s.lastSendTick) < 300) return ChatSendVerdict::TooFast;
  // A text of exactly maxLength bytes still passes.
  if (s.sendFormBytes > s.maxLength) return ChatSendVerdict::TooLong;
  return ChatSendVerdict::Send;
}

std::string ChatSendRefusal(ChatSendVerdict v) {
  switch (v) {
    case ChatSendVerdict::Reconnecting: return "正在重连服务器，请稍后再发言。";
    case ChatSendVerdict::Muted: return "您在本房间被禁止发言，请联系房主或巡管申请解禁。";
    case ChatSendVerdict::GuestTooSoon: return "游客进房间十秒后才能发言!";
    case ChatSendVerdict::TooFast: return "对不起，您说话太快了，请坐下来休息会！";
    case ChatSendVerdict::TooLong: return "您输入的字数超过最大字符限制！";
    case ChatSendVerdict::Send: break;
  }
  return "";
}

SwitchVerdict CheckRoomSwitches(std::string_view text, std::uint8_t whisper, const RoomSwitches& room,
                                std::int16_t rights) {
  // Blank text is dropped before the switches are looked at, so it never causes a refusal message.
  if (TrimBlanks(text).empty()) return SwitchVerdict::Nothing;
  // Any nonzero whisper counts as private chat. Rights of 255 pass both switches.
  if (whisper != 0) return room.privateChat || rights == 255 ? SwitchVerdict::Send : SwitchVerdict::RefusePrivate;
  return room.publicChat || rights == 255 ? SwitchVerdict::Send : SwitchVerdict::RefusePublic;
}

std::string SwitchRefusal(SwitchVerdict v) {
  if (v == SwitchVerdict::RefusePrivate) return "本房间不允许私聊！";
  if (v == SwitchVerdict::RefusePublic) return "本房间不允许公聊！";
  return "";
}

std::int32_t LinkNumberBefore(std::string_view rest) {
  // Without a separator FirstSeparator gives npos and substr keeps the whole text, so "123" and
  // "123_9" both give 123.
  return TextToIntDef(rest.substr(0, FirstSeparator(rest)), 0);
}

std::int32_t LinkNumberAfter(std::string_view rest) {
  std::size_t sep = FirstSeparator(rest);
  return sep == std::string_view::npos ? 0 : TextToIntDef(rest.substr(sep + 1), 0);
}

// The scheme is matched in any letter case, but the word after the colon must be lower case:
// "RM:agree_5" is an answer, "rm:Agree_5" is not. An address without a colon gives None.
LinkCommand DecideLinkCommand(std::string_view address, std::int32_t ownId) {
  LinkCommand c;
  std::size_t colon = address.find(':');
  if (colon == std::string_view::npos) return c;
  std::string scheme = Lower(address.substr(0, colon));
  std::string_view rest = address.substr(colon + 1);
  std::size_t sep = FirstSeparator(rest);
  std::string_view word = rest.substr(0, sep);
  auto someoneElse = [&](std::int32_t id) { return id > 0 && id != ownId; };

  if (scheme == "id") {
    c.id = LinkNumberBefore(rest);
    if (someoneElse(c.id)) c.kind = LinkCommand::LocateUser;
  } else if (scheme == "rm") {
    c.id = LinkNumberAfter(rest);
    if (someoneElse(c.id) && (word == "agree" || word == "refuse")) {
      c.kind = LinkCommand::AnswerVideo;
      c.agree = word == "agree";
    }
    // Set outside the ID check, so the prompt is disarmed even when the answer itself is not sent.
    c.disarmId = "action_" + std::to_string(c.id);
    c.disarmKeepText = true;
  } else if (scheme == "zb") {
    if (word == "enterroom") {
      // The ID is passed on as read, without the someoneElse test the other schemes use.
      c.id = LinkNumberAfter(rest);
      c.kind = LinkCommand::ForwardEntryTip;
    } else if (word == "recvgift" && sep != std::string_view::npos) {
      // Needs a separator, because the text to forward is all that follows it, later separators
      // included.
      c.kind = LinkCommand::ForwardText;
      c.text = EscapeHtmlLine(rest.substr(sep + 1));
    }
  } else if (scheme == "mic" || scheme == "mic1") {
    c.id = LinkNumberBefore(rest);
    if (someoneElse(c.id)) c.kind = LinkCommand::RequestVideo;
    // For "mic1:12_34" the request goes to 12 and the element to disarm is "need_arrow_34".
    if (scheme == "mic1") c.disarmId = "need_arrow_" + std::to_string(LinkNumberAfter(rest));
  }
  return c;
}

std::string EntryTipText(std::string_view nick, std::int32_t id, std::int32_t role, std::int32_t vip,
                         std::int32_t star) {
  // Only the nick goes through EscapeHtmlLine; the numbers and the title are joined as they are.
  return EscapeHtmlLine(nick) + "(" + std::to_string(id) + ")" + UserTitle(role, vip, star) + "进入房间";
}

// Builds the state in passes where a later assignment overrides an earlier one, so the order of
// the blocks is part of the rules. Visibility and enabling are separate: an item may end up
// enabled yet hidden, and DecideMenuAction requires both.
UserMenuState PrepareUserMenu(const OwnRights& own, const MenuRow& row) {
  UserMenuState m;
  static const char* const kCaptions[kMenuItemCount] = {
      "邀请主持节目", "任命房间管理员", "任命临时管理员", "查看用户IP", "踢出房间", "加入黑名单",
      "踢出并拉黑房间", "踢出房间并封IP", "取消私麦主持", "查看详细资料", "选中赠送用户",
      "发送赠言道具", "发送世界道具", "盖章", "清除印章", "选中聊天对象", "私麦视频连接",
      "屏蔽房间禁言", "邀请VIP私麦"};
  // Captions are matched by position, so the table must keep the order and length of MenuItem.
  for (int i = 0; i < kMenuItemCount; ++i) m[i].caption = kCaptions[i];
  m[miGiveWorldGiftProp].visible = false;
  const std::int16_t r = own.rights;
  // Integer division makes this true for VIP values 1000 to 1099.
  const bool vip10 = own.vip / 100 == 10;
  auto set = [&](std::initializer_list<MenuItem> items, auto fn) {
    for (MenuItem i : items) fn(m[i]);
  };

  set({miAddMic, miAddRoomManager, miAddTmpManager, miInquiryIP, miDropUser, miBlackUser, miDropAndBalckUser,
       miDropAndBlackIP, miCancelPriMic, miUserInfo, miBanChat, miAddVIPMic},
      [&](MenuItemState& s) { s.visible = r > 28; });
  if (row.role == 29) m[miAddTmpManager].caption = "取消临时管理员";
  else if (row.role < 29) m[miAddTmpManager].caption = "任命临时管理员";
  m[miAddTmpManager].enabled = row.role < 30;
  m[miBanChat].caption = row.banMark != 0 ? "取消房间禁言" : "添加房间禁言";
  m[miAddMic].caption = row.micKind == 1 ? "取消主持节目" : "邀请主持节目";
  m[miCancelPriMic].enabled = m[miReqMic].enabled = row.micKind > 1;
  // Narrows the visibility set above for two items: with rights 50 the other items of that group
  // show, but these two stay hidden.
  m[miUserInfo].visible = r >= 235;
  m[miDropAndBlackIP].visible = r >= 235 || r == 80 || r == 70;
  // On the user's own row everything is switched off first and a few items come back. Assignments
  // further down still apply to this row.
  if (row.id == own.id) {
    for (auto& s : m) s.enabled = false;
    set({miInquiryIP, miUserInfo, miSeal, miClearSeal}, [](MenuItemState& s) { s.enabled = true; });
  }
  // Follows the own-row block, so exactly one of the two seal items is enabled on every row, the
  // own one included.
  m[miSeal].enabled = row.sealIndex < 0;
  m[miClearSeal].enabled = row.sealIndex >= 0;
  // Replaces the earlier value: VIP 1070 to 1099 or rights from 50 enable the item, whichever row
  // it is.
  m[miInquiryIP].enabled = (own.vip >= 1070 && vip10) || r >= 50;
  auto disable = [&](std::initializer_list<MenuItem> items) {
    set(items, [](MenuItemState& s) { s.enabled = false; });
  };
  if (r < 29)
    disable({miAddMic, miCancelPriMic, miAddTmpManager, miBanChat, miDropUser, miBlackUser, miDropAndBalckUser,
             miDropAndBlackIP, miAddVIPMic});
  if (r < 30)
    disable({miAddMic, miCancelPriMic, miAddTmpManager, miBlackUser, miDropAndBalckUser, miDropAndBlackIP, miAddVIPMic});
  // The three limits add up, and each only takes items away. Rights 29 keep kicking and the chat
  // ban but lose the mic and temporary admin items; rights 30 to 48 keep those too and lose just
  // the five listed here.
  if (r <= 48) disable({miCancelPriMic, miBlackUser, miDropAndBalckUser, miDropAndBlackIP, miAddVIPMic});
  // VIP 1060 to 1099 get these two back after the limits above, so this must stay below them.
  if (own.vip >= 1060 && vip10) m[miCancelPriMic].enabled = m[miAddVIPMic].enabled = true;
  // Only the low byte of the rights counts here, so -1 compares as 255.
  const int low = static_cast<std::uint16_t>(r) & 0xFF;
  m[miAddRoomManager].enabled = low == 49 || low == 50 || low == 235 || low == 255 || own.id == own.ownerId ||
                                std::find(own.deputyIds.begin(), own.deputyIds.end(), own.id) != own.deputyIds.end() ||
                                own.vip == 1070;
  return m;
}

MenuAction DecideMenuAction(MenuItem item, const OwnRights& own, const MenuRow& row) {
  MenuAction a;
  // Must come before the lookup, since item indexes the state array directly.
  if (item < 0 || item >= kMenuItemCount) return a;
  UserMenuState m = PrepareUserMenu(own, row);
  // The state is computed from the values passed in now, so a role or mic change since the menu
  // opened is respected.
  if (!m[item].visible || !m[item].enabled) return a;
  a.id = row.id;
  const bool other = row.id != own.id;
  auto call = [&](MenuAction::Kind k, std::int32_t arg = 0) {
    a.kind = k;
    a.arg = arg;
  };
  switch (item) {
    // The same item toggles: micKind 1 means it takes the user off the mic, otherwise it invites
    // with mic type 1.
    case miAddMic: row.micKind == 1 ? call(MenuAction::DropFromMic) : call(MenuAction::InviteToMic, 1); break;
    case miAddRoomManager: call(MenuAction::AddRoomAdmin); break;
    case miAddTmpManager:
      if (row.role < 29) call(MenuAction::AddTempAdmin);
      else if (row.role == 29) call(MenuAction::CancelTempAdmin);
      break;
    case miInquiryIP: call(MenuAction::QueryUserIp); break;
    case miDropUser: call(MenuAction::KickUser, 1); break;
    // Kick kinds do not follow the menu order: the four items in a row send 1, 4, 2 and 3.
    case miBlackUser: call(MenuAction::KickUser, 4); break;
    case miDropAndBalckUser: call(MenuAction::KickUser, 2); break;
    case miDropAndBlackIP: call(MenuAction::KickUser, 3); break;
    case miCancelPriMic: call(MenuAction::DropFromMic); break;
    case miUserInfo:
      if ((own.rights >= 235 || own.vip == 2025 || (own.vip >= 1060 && own.vip <= 1099)) && other)
        call(MenuAction::QueryUserInfo);
      break;
    case miSelectGiveUser: if (other) call(MenuAction::SelectGiftTarget); break;
    case miGiftAttachMessage: call(MenuAction::OpenGiftMessage); break;
    case miGiveWorldGiftProp: call(MenuAction::OpenWorldGift); break;
    case miSeal: call(MenuAction::OpenSeal); break;
    case miClearSeal: call(MenuAction::ConfirmClearSeal); break;
    case miSelectToChat: if (other) call(MenuAction::SelectChatTarget); break;
    case miReqMic: call(MenuAction::RequestVideo); break;
    // Flips the lowest bit, so a mark of 0 asks for 1 and a mark of 1 asks for 0.
    case miBanChat: call(MenuAction::BanChat, row.banMark ^ 1); break;
    case miAddVIPMic: if (row.micKind != 3) call(MenuAction::InviteToMic, 3); break;
    case kMenuItemCount: break;
  }
  return a;
}

// A positive micType yields the request alone. Otherwise an existing own frame is always cleared,
// with exactly one of the two closing flags set: kinds below 2 close the public frame, the rest
// remove the private window.
MicButtonAction DecideMicButton(std::int16_t micType, bool hasOwnFrame, int ownFrameKind) {
  MicButtonAction a;
  if (micType > 0) {
    a.request = true;
    return a;
  }
  if (hasOwnFrame) {
    a.closePublicFrame = ownFrameKind < 2;
    a.removePrivateWindow = !a.closePublicFrame;
    a.clearOwnFrame = true;
  }
  return a;
}

bool MayUseEmotion(std::int16_t rights, std::int32_t vip, std::string_view group) {
  // Group "1" is open to everyone; any other group needs both rights above 1 and VIP above 100.
  return !((rights <= 1 || vip <= 100) && TrimBlanks(group) != "1");
}

std::string ColorWordCommand(int menuPosition, bool allowed) {
  // Receivers read exactly two digits after the marker, so the number is written with two.
  if (!allowed || menuPosition < 0 || menuPosition > 98) return "";
  // Positions count from 0: 0 gives "\ColorWord01" and 98 gives "\ColorWord99".
  return Format("\\ColorWord%.2d", {menuPosition + 1});
}

}  // namespace rk
