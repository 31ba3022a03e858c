// Ready-made replies in "Reply.dat": the shortcut replies (section "ShortCut") and the automatic
// replies (section "Auto"), with the menus, the editing list and the room's auto-reply switch.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace rk {

class IFileSystem;

enum class ReplyKind { ShortCut = 0, Auto = 1 };

class TReply {
 public:
  TReply(ReplyKind kind, IFileSystem& files, const std::string& programDir);
  // Only when the file exists: the texts of the section, in file order, whatever the key names.
  void Load();
  // The section is rewritten with keys "1", "2", ... in order. False when the file could not be
  // written, or is there but could not be read (it is then left alone).
  bool Save();

  const std::vector<std::string>& Items() const { return items_; }
  void SetItems(std::vector<std::string> items) { items_ = std::move(items); }
  std::string GetText(std::size_t index) const { return index < items_.size() ? items_[index] : std::string(); }
  // The menu's captions: each text cut to 24 bytes with "...", then "-" and "编辑回复...".
  std::vector<std::string> MenuCaptions() const;
  const char* Section() const { return kind_ == ReplyKind::ShortCut ? "ShortCut" : "Auto"; }

 private:
  ReplyKind kind_;
  IFileSystem& files_;
  std::string fileName_;
  std::vector<std::string> items_;
};

// The reply list of the editing dialog: add, modify and delete with their selection rules.
class TReplyEditList {
 public:
  explicit TReplyEditList(std::vector<std::string> items) : items_(std::move(items)) {}
  void Add(const std::string& text);     // a non-empty text is appended and selected
  void Modify(const std::string& text);  // a non-empty text replaces the selected item
  void Delete();                         // the item now at its place, or the new last, is selected
  void Select(int index) { selected_ = index >= 0 && index < static_cast<int>(items_.size()) ? index : -1; }
  int Selected() const { return selected_; }
  const std::vector<std::string>& Items() const { return items_; }

 private:
  std::vector<std::string> items_;
  int selected_ = -1;
};

// The reply input's result: the send form when it is at most 200 bytes; empty (and the box) else.
inline constexpr std::size_t kReplyMaxBytes = 200;
inline const char* ReplyTooLongText() { return "回复限制长度为200字符，您输入的字符数超过了此长度"; }
bool ReplyInputFits(std::size_t sendFormBytes);

// The room's auto reply: off (button "自动回复", tag 1) or on with a chosen text ("取消回复", tag 0).
class TAutoReply {
 public:
  enum class Button { VipOnly, ShowMenu, SwitchedOff };
  Button ButtonClick(std::int32_t ownVip);
  // A click on reply item i (its check mark before the click).
  void ItemClick(const TReply& replies, std::size_t i, bool wasChecked);
  bool On() const { return on_; }
  const std::string& Text() const { return text_; }
  int Tag() const { return on_ ? 0 : 1; }
  const char* Caption() const { return on_ ? "取消回复" : "自动回复"; }
  int CheckedItem() const { return checked_; }
  // The menu was rebuilt: no item is checked (the switch stays as it is).
  void ClearCheck() { checked_ = -1; }

 private:
  bool on_ = false;
  std::string text_;
  int checked_ = -1;
};

}  // namespace rk
