// The room window's shortcut and automatic replies without windows: each room keeps one controller
// with its two reply lists (loaded from "Reply.dat" when the room opens), the auto-reply switch
// and the two menus as plain items.
//
// How the room window uses it:
//  - Menus: ShortCutMenu() / AutoReplyMenu() give the items of popShortCutReply and popAutoReply
//    (or the chat frame fills them from ShortcutReplies(), AutoReplies() and AutoReplyState());
//    rebuild them after an edit confirmed with OK. A click at menu position i goes to
//    ShortCutClick(i) / AutoReplyItemClick(i).
//  - ShortCutClick: Send -> the chat editor's SetHtml(ExpandEmotionCodes(ctx, text)), then the
//    room's chat send; EditReplies -> TfrmReplyEdit::Run(room, ctx, the program's emoticon picker,
//    ShortcutReplies()), on true RepliesEdited(ReplyKind::ShortCut) and the menu rebuilt (the same
//    for AutoReplyItemClick's EditReplies with AutoReplies()).
//  - The auto-reply button: AutoReplyButtonClick(). VipOnly -> the system line
//    FormatSystemMessage(VipOnlyText()) in the private pane; ShowMenu -> popAutoReply at the cursor;
//    SwitchedOff -> nothing more. After it and after AutoReplyItemClick, the button takes
//    AutoReplyCaption() and AutoReplyTag(), and the frame's AutoReplyOn / AutoReplyText.
//  - IClientViewSink::OnAutoReply(from, nick, ...): a non-empty AutoReplyLine(editor's FontStyle) goes
//    to DoSendChat(from, nick, whisper 0, auto-reply 1, line).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "client/Reply.h"

namespace rk {

class IFileSystem;

struct ReplyMenuItem {
  enum class Kind { Reply, Separator, Edit };
  Kind kind = Kind::Reply;
  std::string caption;
  bool checked = false;
  bool enabled = true;
  bool radio = false;  // radio items of group 0
  bool operator==(const ReplyMenuItem&) const = default;
};

class TReplyController {
 public:
  // ownVip: the own user's VIP level now (the auto reply is for VIP members only).
  TReplyController(IFileSystem& files, const std::string& programDir, std::function<std::int32_t()> ownVip);

  TReply& ShortcutReplies() { return shortcuts_; }
  TReply& AutoReplies() { return autos_; }

  std::vector<ReplyMenuItem> ShortCutMenu() const;
  std::vector<ReplyMenuItem> AutoReplyMenu() const;

  enum class Action { Nothing, Send, EditReplies };
  struct ShortCut {
    Action action = Action::Nothing;
    std::string text;  // the reply in send form (emoticon codes), for Send
  };
  ShortCut ShortCutClick(std::size_t position) const;

  // The button's answer; SwitchedOff when the auto reply was on (the menu is not shown).
  TAutoReply::Button AutoReplyButtonClick();
  // A click at a position of the auto-reply menu: EditReplies for its last item, Nothing for the
  // separator, else the item's check flips and the switch follows it.
  Action AutoReplyItemClick(std::size_t position);
  // After an edit of the list confirmed with OK: the rebuilt menu holds no check mark.
  void RepliesEdited(ReplyKind kind);

  const TAutoReply& AutoReplyState() const { return auto_; }
  bool AutoReplyOn() const { return auto_.On(); }
  const std::string& AutoReplyText() const { return auto_.Text(); }
  int AutoReplyTag() const { return auto_.Tag(); }
  const char* AutoReplyCaption() const { return auto_.Caption(); }
  // The line answering a message to the own user: "<FONT STYLE="style">text</FONT>"; empty while
  // the auto reply is off or its text is empty.
  std::string AutoReplyLine(std::string_view fontStyle) const;

 private:
  static std::vector<ReplyMenuItem> Menu(const TReply& replies, int checked, bool radio);
  static Action Classify(const TReply& replies, std::size_t position);

  TReply shortcuts_, autos_;
  std::function<std::int32_t()> ownVip_;
  TAutoReply auto_;
};

}  // namespace rk
