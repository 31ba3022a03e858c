/*
 * Loads and saves one section of the reply file, and holds the selection rules of the editing list
 * and the state of the auto-reply switch. TReply reads its section on construction; later changes
 * reach the file only through Save.
 */
#include "client/Reply.h"

#include "shared/APIUtils.h"
#include "shared/IniFile.h"
#include "shared/Platform.h"

namespace rk {

// programDir is joined to the name as it is, so it must end with a separator.
TReply::TReply(ReplyKind kind, IFileSystem& files, const std::string& programDir)
    : kind_(kind), files_(files), fileName_(programDir + "Reply.dat") {
  Load();
}

void TReply::Load() {
  if (!files_.FileExists(fileName_)) return;
  IniFile ini;
  ini.Load(files_, fileName_);
  items_.clear();
  for (const auto& key : ini.ReadSection(Section())) items_.push_back(ini.ReadString(Section(), key, ""));
}

bool TReply::Save() {
  IniFile ini;
  // A file that is there but cannot be read is not overwritten: the other list would be lost.
  if (!ini.Load(files_, fileName_) && files_.FileExists(fileName_)) return false;
  // Without this, a list shortened from five items to three would leave the old keys "4" and "5"
  // in the file.
  ini.EraseSection(Section());
  for (std::size_t i = 0; i < items_.size(); ++i) ini.WriteString(Section(), std::to_string(i + 1), items_[i]);
  return ini.Save(files_, fileName_);
}

std::vector<std::string> TReply::MenuCaptions() const {
  std::vector<std::string> out;
  for (const auto& t : items_) out.push_back(Ellipsize(t, 24));
  out.push_back("-");
  out.push_back("编辑回复...");
  return out;
}

void TReplyEditList::Add(const std::string& text) {
  if (text.empty()) return;
  items_.push_back(text);
  selected_ = static_cast<int>(items_.size()) - 1;
}

void TReplyEditList::Modify(const std::string& text) {
  if (text.empty() || selected_ < 0) return;
  items_[static_cast<std::size_t>(selected_)] = text;
}

void TReplyEditList::Delete() {
  if (selected_ < 0 || items_.empty()) return;
  items_.erase(items_.begin() + selected_);
  // With three items and the last (2) selected, two remain and the selection moves to 1; with 0
  // selected it stays 0, now the following item.
  if (items_.empty()) selected_ = -1;
  else if (selected_ >= static_cast<int>(items_.size())) selected_ = static_cast<int>(items_.size()) - 1;
}

bool ReplyInputFits(std::size_t sendFormBytes) { return sendFormBytes <= kReplyMaxBytes; }

TAutoReply::Button TAutoReply::ButtonClick(std::int32_t ownVip) {
  // The level is tested before the switch, so 1009 and below get VipOnly even while the reply is
  // on; 1010 is the first level to pass.
  if (ownVip <= 1009) return Button::VipOnly;
  if (!on_) return Button::ShowMenu;
  on_ = false;
  checked_ = -1;
  return Button::SwitchedOff;
}

void TAutoReply::ItemClick(const TReply& replies, std::size_t i, bool wasChecked) {
  if (!wasChecked) {
    on_ = true;
    // A copy, so later edits of the list do not alter the text in use.
    text_ = replies.GetText(i);
    checked_ = static_cast<int>(i);
  } else {
    on_ = false;
    checked_ = -1;
  }
}

}  // namespace rk
