/*
 * Maps positions in the two reply menus to actions and ties the auto-reply menu to its switch.
 * Menu and Classify share one layout, which follows TReply::MenuCaptions: n replies, a separator
 * at n, the edit item at n + 1. A change to that layout must be made in all three.
 */
#include "client/ReplyController.h"

#include "shared/DelphiFormat.h"

namespace rk {

TReplyController::TReplyController(IFileSystem& files, const std::string& programDir,
                                   std::function<std::int32_t()> ownVip)
    : shortcuts_(ReplyKind::ShortCut, files, programDir),
      autos_(ReplyKind::Auto, files, programDir),
      ownVip_(std::move(ownVip)) {}

std::vector<ReplyMenuItem> TReplyController::Menu(const TReply& replies, int checked, bool radio) {
  std::vector<ReplyMenuItem> out;
  const std::vector<std::string> captions = replies.MenuCaptions();
  const std::size_t n = replies.Items().size();
  for (std::size_t i = 0; i < captions.size(); ++i) {
    ReplyMenuItem item;
    item.caption = captions[i];
    if (i < n) {
      item.radio = radio;
      item.checked = static_cast<int>(i) == checked;
    } else {
      // With two replies, position 2 is the separator and 3 the edit item; with none, they are 0
      // and 1.
      item.kind = i == n ? ReplyMenuItem::Kind::Separator : ReplyMenuItem::Kind::Edit;
    }
    out.push_back(std::move(item));
  }
  return out;
}

std::vector<ReplyMenuItem> TReplyController::ShortCutMenu() const { return Menu(shortcuts_, -1, false); }

std::vector<ReplyMenuItem> TReplyController::AutoReplyMenu() const {
  return Menu(autos_, auto_.CheckedItem(), true);
}

TReplyController::Action TReplyController::Classify(const TReply& replies, std::size_t position) {
  const std::size_t n = replies.Items().size();
  if (position < n) return Action::Send;
  return position == n + 1 ? Action::EditReplies : Action::Nothing;
}

TReplyController::ShortCut TReplyController::ShortCutClick(std::size_t position) const {
  ShortCut out;
  out.action = Classify(shortcuts_, position);
  if (out.action == Action::Send) out.text = shortcuts_.GetText(position);
  return out;
}

TAutoReply::Button TReplyController::AutoReplyButtonClick() {
  // The level is asked for at each click; without a callback it counts as 0, which gives VipOnly.
  return auto_.ButtonClick(ownVip_ ? ownVip_() : 0);
}

TReplyController::Action TReplyController::AutoReplyItemClick(std::size_t position) {
  const Action a = Classify(autos_, position);
  if (a != Action::Send) return a;
  // After ClearCheck the checked item is -1, so a click on the reply in use takes its text anew
  // instead of switching off.
  auto_.ItemClick(autos_, position, auto_.CheckedItem() == static_cast<int>(position));
  return Action::Nothing;
}

void TReplyController::RepliesEdited(ReplyKind kind) {
  // The checked index may name another text after the edit. The switch and its copied text stay,
  // so the old reply goes on answering until a new choice.
  if (kind == ReplyKind::Auto) auto_.ClearCheck();
}

std::string TReplyController::AutoReplyLine(std::string_view fontStyle) const {
  if (!auto_.On() || auto_.Text().empty()) return {};
  return Format("<FONT STYLE=\"%s\">%s</FONT>", {fontStyle, auto_.Text()});
}

}  // namespace rk
