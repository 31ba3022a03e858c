// What the user does in a room window, decided without windows: the chat rules, the room's chat
// switches, the links written into the chat panes, the user menu, the mic button, emoticons and
// colour words. The room window gathers the inputs, calls these and carries the result out.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace rk {

// ---- Chat send -------------------------------------------------------------------------------
struct ChatSendState {
  bool reconnecting = false;      // no engine would send the line
  std::uint8_t chatBan = 0;       // session's chat-ban byte
  std::int16_t rights = 0;        // own UserRole, signed 16-bit
  std::uint32_t now = 0, enterTick = 0, lastSendTick = 0;
  std::size_t sendFormBytes = 0;  // GetTextLength of the editor
  std::size_t maxLength = 700;
};

enum class ChatSendVerdict { Send, Reconnecting, Muted, GuestTooSoon, TooFast, TooLong };

ChatSendVerdict CheckChatSend(const ChatSendState& s);
// The system tip of a refusal (TooLong is a message box: "您输入的字数超过最大字符限制！").
std::string ChatSendRefusal(ChatSendVerdict v);

// ---- Room switches ---------------------------------------------------------------------------
struct RoomSwitches {
  bool publicChat = true, privateChat = true, colourWords = true;
};
enum class SwitchVerdict { Nothing, Send, RefusePrivate, RefusePublic };
SwitchVerdict CheckRoomSwitches(std::string_view text, std::uint8_t whisper, const RoomSwitches& room,
                                std::int16_t rights);
std::string SwitchRefusal(SwitchVerdict v);  // "本房间不允许私聊！" / "本房间不允许公聊！"

// ---- Link commands ---------------------------------------------------------------------------
struct LinkCommand {
  enum Kind { None, LocateUser, AnswerVideo, ForwardEntryTip, ForwardText, RequestVideo } kind = None;
  std::int32_t id = 0;
  bool agree = false;
  std::string text;          // ForwardText: the forwarded text, escaped
  std::string disarmId;      // element of the private pane to disarm ("" none)
  bool disarmKeepText = false;
};

// The number before or after the first '_' (or ':') of text, signed 32-bit; 0 when not a number.
std::int32_t LinkNumberBefore(std::string_view rest);
std::int32_t LinkNumberAfter(std::string_view rest);

// A clicked chat link. Commands naming the own ID or an ID of 0 do nothing; the disarming of
// "rm" and "mic1" prompts happens whatever the ID.
LinkCommand DecideLinkCommand(std::string_view address, std::int32_t ownId);

// The temporary notice forwarded for a "zb:enterroom_" link.
std::string EntryTipText(std::string_view nick, std::int32_t id, std::int32_t role, std::int32_t vip,
                         std::int32_t star);

// ---- User menu ------------------------------------------------------------------------------
enum MenuItem {
  miAddMic, miAddRoomManager, miAddTmpManager, miInquiryIP, miDropUser, miBlackUser,
  miDropAndBalckUser, miDropAndBlackIP, miCancelPriMic, miUserInfo, miSelectGiveUser,
  miGiftAttachMessage, miGiveWorldGiftProp, miSeal, miClearSeal, miSelectToChat, miReqMic,
  miBanChat, miAddVIPMic, kMenuItemCount
};

struct MenuItemState {
  bool visible = true, enabled = true;
  std::string caption;
};
using UserMenuState = std::array<MenuItemState, kMenuItemCount>;

struct OwnRights {
  std::int32_t id = 0;
  std::int16_t rights = 0;
  std::int32_t vip = 0;
  std::int32_t ownerId = 0;
  std::array<std::int32_t, 4> deputyIds{};
};

struct MenuRow {
  std::int32_t id = 0;
  std::string nick;
  std::int32_t role = 0;
  std::int16_t micKind = -1;
  std::uint8_t banMark = 0;
  int sealIndex = -1;  // -1: no seal
};

UserMenuState PrepareUserMenu(const OwnRights& own, const MenuRow& row);

struct MenuAction {
  enum Kind {
    None, DropFromMic, InviteToMic, AddRoomAdmin, AddTempAdmin, CancelTempAdmin, QueryUserIp, KickUser,
    QueryUserInfo, SelectGiftTarget, OpenGiftMessage, OpenWorldGift, OpenSeal, ConfirmClearSeal,
    SelectChatTarget, RequestVideo, BanChat
  } kind = None;
  std::int32_t arg = 0;  // InviteToMic: mic type; KickUser: kick kind; BanChat: new mark
  std::int32_t id = 0;
};

// The action of a clicked item, evaluated against the state at click time: an item the menu would
// now hide or disable does nothing.
MenuAction DecideMenuAction(MenuItem item, const OwnRights& own, const MenuRow& row);

// ---- Mic button, emoticons, colour words ----------------------------------------------------
// request: RequestMic(micType) and nothing else; otherwise ReleaseMic, then the own frame's part.
struct MicButtonAction {
  bool request = false;
  bool closePublicFrame = false;
  bool removePrivateWindow = false;
  bool clearOwnFrame = false;  // then the control bar shows the mic state
};
MicButtonAction DecideMicButton(std::int16_t micType, bool hasOwnFrame, int ownFrameKind);

// Whether a picked emoticon may be inserted; otherwise the tip of EmotionRefusal.
bool MayUseEmotion(std::int16_t rights, std::int32_t vip, std::string_view group);
inline const char* EmotionRefusal() { return "您还不能发送会员表情，升级成VIP后才可以使用！"; }

// "\ColorWord" and the two digits of position + 1 (1 to 99), or "" when the room forbids colour
// words (tip ColorWordRefusal) or the position has no two-digit number.
std::string ColorWordCommand(int menuPosition, bool allowed);
inline const char* ColorWordRefusal() { return "本房间屏蔽了彩字功能。"; }

}  // namespace rk
