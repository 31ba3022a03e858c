// The chat input's content: a flat run of units (characters, local pictures, line marks) with a
// caret and a selection, and the read operations the chat needs, above all the send form: the line
// as the room sends it (GBK, HTML specials escaped, emoticon pictures as "\e"/"\E" codes).
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rk::edit {

struct Unit {
  enum Kind : unsigned char { Char, Picture, Mark } kind = Char;
  char16_t c1 = 0, c2 = 0;  // a character: one code unit, or a surrogate pair
  int picture = -1;         // a picture: index into the model's paths
};

class EditorModel {
 public:
  static constexpr std::size_t kPasteUnits = 2048;

  // programFolder admits pictures (the HTML view's path rule); empty admits none.
  explicit EditorModel(std::u16string programFolder = {}) : folder_(std::move(programFolder)) {}

  // Replace.
  void Clear();
  void SetText(std::u16string_view plain);  // CR LF, CR and LF become marks
  void SetHtml(std::string_view gbkHtml);   // the HTML-in subset
  // At the caret, replacing the selection; the caret ends after what was inserted.
  void InsertText(std::u16string_view plain);
  bool InsertPicture(std::u16string_view source);  // false when the path rule refuses it
  void InsertHtml(std::string_view gbkHtml);
  void InsertMark();
  // Plain text as the clipboard or a drop gives it: at most 2048 units, never half a pair; nothing
  // when empty or when it begins with CR.
  void PastePlain(std::u16string_view text);

  // Caret and selection (positions 0 to Size()).
  std::size_t Size() const { return units_.size(); }
  std::size_t Caret() const { return caret_; }
  std::size_t Anchor() const { return anchor_; }
  void SetCaret(std::size_t pos, bool extend = false);
  void SelectAll();
  bool HasSelection() const { return caret_ != anchor_; }
  void DeleteBackward();  // one unit or the selection
  void DeleteForward();

  // Reads: never change the content.
  std::string SendForm() const;
  std::size_t SendFormLength() const { return SendForm().size(); }
  std::u16string Text() const;          // marks as CR LF, pictures left out
  std::u16string SelectedText() const;
  bool IsEmpty() const { return units_.empty(); }
  std::string DebugHtml() const;
  bool CanSelectAll() const { return !units_.empty(); }
  bool CanCopy() const { return !SelectedText().empty(); }

  const std::vector<Unit>& Units() const { return units_; }
  const std::u16string& PicturePath(const Unit& u) const { return paths_[static_cast<std::size_t>(u.picture)]; }

 private:
  void Insert(const std::vector<Unit>& units, const std::vector<std::u16string>& paths);
  void DeleteSelection();
  std::vector<Unit> TextUnits(std::u16string_view plain) const;
  std::u16string TextOf(std::size_t from, std::size_t to) const;

  std::u16string folder_;
  std::vector<Unit> units_;
  std::vector<std::u16string> paths_;
  std::size_t caret_ = 0, anchor_ = 0;
};

// The emoticon code of a picture path: "\e"/"\E" + (N + 100) for "N.gif" with N from 1 to 899
// ("\E" when the path names the VIPEmotions folder), else nothing.
std::string EmotionCodeOf(std::u16string_view path);

// Units of an HTML text (the HTML-in subset; pictures through admit, which normalises the path or
// refuses it). One linear pass.
struct HtmlUnits {
  std::vector<Unit> units;
  std::vector<std::u16string> paths;
};
HtmlUnits ParseEditorHtml(std::string_view gbkHtml, const std::u16string& programFolder);

}  // namespace rk::edit
