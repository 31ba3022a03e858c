/*
 * Holds the recipient box as two parallel lists, IDs and names, beside a separate current ID and
 * name, and builds HTML chat lines. A new choice goes through SelectIndex, which sets the current
 * pair and settles the whisper box; SelectTarget then puts its own ID and name over that pair. The
 * line builders are free functions that use none of this state and escape names before placing
 * them in markup.
 */
#include "client/ChatTargets.h"

#include "shared/APIUtils.h"
#include "shared/DelphiFormat.h"
#include "shared/FormatInfo.h"
#include "shared/TextNumber.h"

namespace rk {
namespace {
const char kEverybody[] = "大家";

// The cast matters where char is signed: bytes of Chinese text would be negative there and the
// name would pass for blank. An empty name is blank too.
bool BlankName(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) > ' ') return false;
  return true;
}
}  // namespace

// ids_ already starts with the one entry 0, so names_ gets one entry to match. SelectIndex(0) then
// fills name_.
TChatTargets::TChatTargets() : names_{kEverybody} { SelectIndex(0); }

int TChatTargets::IndexOf(std::int32_t userId) const {
  for (std::size_t i = 0; i < ids_.size(); ++i)
    if (ids_[i] == userId) return static_cast<int>(i);
  return -1;
}

void TChatTargets::SelectIndex(int index) {
  if (index < 0 || index >= static_cast<int>(ids_.size())) {
    selected_ = -1;
    id_ = -1;
    name_.clear();
  } else {
    selected_ = index;
    id_ = ids_[static_cast<std::size_t>(index)];
    name_ = names_[static_cast<std::size_t>(index)];
  }
  // Only ID 0 turns whispering off. Its check is dropped then and does not come back when a user
  // is chosen later.
  whisperEnabled_ = id_ != 0;
  if (!whisperEnabled_) whisperChecked_ = false;
}

void TChatTargets::SelectTarget(std::int32_t userId, const std::string& name) {
  if (userId == 0) return;
  if (IndexOf(userId) < 0 && !BlankName(name)) {
    ids_.push_back(userId);
    names_.push_back(name);
  }
  // SelectIndex must run first because it overwrites id_ and name_. An unlisted user with a blank
  // name has index -1 here, yet still becomes the target, with no entry selected.
  SelectIndex(IndexOf(userId));
  id_ = userId;
  name_ = name;
}

void TChatTargets::RenameTarget(std::int32_t userId, const std::string& name) {
  int i = IndexOf(userId);
  if (userId == 0 || i < 0) return;
  names_[static_cast<std::size_t>(i)] = name;
  // name_ is a copy of the entry, so renaming the selected user has to update both.
  if (i == selected_) name_ = name;
}

void TChatTargets::RemoveTarget(std::int32_t userId) {
  int i = IndexOf(userId);
  // An ID not in the box changes nothing, also while the box has no selection.
  if (i < 0 || userId == 0) return;
  // Falls back to everybody while the indexes are still valid. selected_ is then 0 and the
  // decrement below does not apply, as i is at least 1.
  if (i == selected_) SelectIndex(0);
  ids_.erase(ids_.begin() + i);
  names_.erase(names_.begin() + i);
  // Later entries move down by one: with entry 3 selected, removing entry 1 makes selected_ 2,
  // while id_ and name_ stay right.
  if (selected_ > i) --selected_;
}

std::string EchoPrefix(std::int32_t targetId, std::string_view targetName, bool whisper) {
  if (targetId == 0) return "<FONT class=\"nickrgb\">您 对 大家 说:</FONT> ";
  std::string shown = EscapeHtmlLine(targetName);
  // A negative ID is left out of the visible name but still goes into the link.
  if (targetId > 0) shown += "(" + std::to_string(targetId) + ")";
  std::string attr = EscapeHtmlAttr(targetName);
  if (whisper)
    return Format("<FONT class=\"red\">您 对 </FONT><a href=\"id:%d:%s\" class=\"red\">%s</a>"
                  "<FONT class=\"red\"> 悄悄说: </FONT>",
                  {targetId, attr, shown});
  return Format("<FONT class=\"nickrgb\">您 对 </FONT><a href=\"id:%d:%s\" class=\"nickrgb\">%s</a>"
                "<FONT class=\"nickrgb\"> 说:</FONT> ",
                {targetId, attr, shown});
}

std::string FormatPublicChatLine(const FormatContext& ctx, const ColorWordLine& l) {
  std::string speaker = EscapeHtmlLine(l.speakerName), speakerAttr = EscapeHtmlAttr(l.speakerName);
  std::string speakerSeal = FormatSealImage(ctx, l.speakerSeal);
  std::string speakerBadge = FormatLevelIcon(ctx, l.speakerRole, l.speakerVip);
  // Target ID 0 means everybody, which has no seal, level icon or link. For a real target the ID
  // stands only in the link, while the speaker's is also shown in parentheses.
  if (l.targetId != 0) {
    std::string target = EscapeHtmlLine(l.targetName), targetAttr = EscapeHtmlAttr(l.targetName);
    return Format("%s%s<a href=\"id:%d:%s\" class=\"nickrgb\">%s(%d)</a><FONT class=\"nickrgb\"> 对 </FONT>"
                  "%s%s<a href=\"id:%d:%s\" class=\"nickrgb\">%s</a><FONT class=\"nickrgb\"> 说: </FONT>%s",
                  {speakerSeal, speakerBadge, l.speakerId, speakerAttr, speaker, l.speakerId,
                   FormatSealImage(ctx, l.targetSeal), FormatLevelIcon(ctx, l.targetRole, l.targetVip), l.targetId,
                   targetAttr, target, l.body});
  }
  return Format("%s%s<a href=\"id:%d:%s\" class=\"nickrgb\">%s(%d)</a><FONT class=\"nickrgb\"> 对 大家 </FONT>"
                "<FONT class=\"nickrgb\"> 说: </FONT>%s",
                {speakerSeal, speakerBadge, l.speakerId, speakerAttr, speaker, l.speakerId, l.body});
}

}  // namespace rk
