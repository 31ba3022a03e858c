/*
 * Holds the chat input as a list of units, edits it, and turns it into the strings the chat reads.
 * Text, HTML, pictures and marks become units first and then pass through Insert, which replaces
 * the selection, takes over picture paths and moves the caret. Deleting removes units but leaves
 * their paths in place until Clear, so the indexes of the remaining pictures stay valid. The reads
 * walk the units in order and build a new string on each call.
 */
#include "htmleditor/EditorModel.h"

#include <algorithm>

#include "htmlview/PicturePath.h"
#include "shared/TextCodec.h"

namespace rk::edit {
namespace {

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

bool ContainsNoCase(std::u16string_view hay, std::u16string_view needle) {
  auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
  if (needle.size() > hay.size()) return false;
  for (std::size_t i = 0; i + needle.size() <= hay.size(); ++i) {
    std::size_t k = 0;
    while (k < needle.size() && lower(hay[i + k]) == lower(needle[k])) ++k;
    if (k == needle.size()) return true;
  }
  return false;
}

// One character as the send form writes it.
void AppendChar(std::string& out, const Unit& u) {
  if (u.c2 == 0) {
    switch (u.c1) {
      case u'&': out += "&amp;"; return;
      case u'<': out += "&lt;"; return;
      case u'>': out += "&gt;"; return;
      // A no-break space goes out as a plain blank, so SendForm can fold it with its neighbours.
      case 0x00A0: out += ' '; return;
      default: break;
    }
    if (u.c1 < 0x80) {
      out += static_cast<char>(u.c1);
      return;
    }
    char16_t one[1] = {u.c1};
    std::string g = Utf16ToGbk(std::u16string_view(one, 1));
    // An empty conversion still yields one '?', so the character leaves a trace in the line.
    out += g.empty() ? "?" : g;
    return;
  }
  char16_t pair[2] = {u.c1, u.c2};
  std::string g = Utf16ToGbk(std::u16string_view(pair, 2));
  // A character outside GBK converts to one '?'.
  out += g.empty() || g.find('?') != std::string::npos ? "?" : g;
}

}  // namespace

std::string EmotionCodeOf(std::u16string_view path) {
  std::size_t slash = path.find_last_of(u"\\/");
  std::u16string_view name = slash == std::u16string_view::npos ? path : path.substr(slash + 1);
  // One to three digits and the four characters of ".gif" make 5 to 7, which also bounds n at 999
  // before the range check.
  if (name.size() < 5 || name.size() > 7) return {};
  std::u16string_view ext = name.substr(name.size() - 4);
  if (!ContainsNoCase(ext, u".gif")) return {};
  std::u16string_view digits = name.substr(0, name.size() - 4);
  int n = 0;
  for (char16_t c : digits) {
    if (c < u'0' || c > u'9') return {};
    n = n * 10 + (c - u'0');
  }
  if (n < 1 || n > 899) return {};
  // "5.gif" gives "\e105", and so does "005.gif". The limits on n keep the number at three digits,
  // from 101 to 999.
  return (ContainsNoCase(path, u"VIPEmotions") ? "\\E" : "\\e") + std::to_string(n + 100);
}

void EditorModel::Clear() {
  units_.clear();
  paths_.clear();
  caret_ = anchor_ = 0;
}

std::vector<Unit> EditorModel::TextUnits(std::u16string_view s) const {
  std::vector<Unit> out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    char16_t c = s[i];
    if (c == u'\r' || c == u'\n') {
      // Steps over the LF of a CR LF pair, so the pair makes one mark and not two.
      if (c == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n') ++i;
      out.push_back({Unit::Mark});
      continue;
    }
    if (IsHigh(c) && i + 1 < s.size() && IsLow(s[i + 1])) {
      out.push_back({Unit::Char, c, s[i + 1]});
      ++i;
      continue;
    }
    if (c < 0x20 || c == 0x7F || IsHigh(c) || IsLow(c)) continue;  // control and lone surrogates
    out.push_back({Unit::Char, c, 0});
  }
  return out;
}

void EditorModel::SetText(std::u16string_view plain) {
  Clear();
  InsertText(plain);
}

void EditorModel::SetHtml(std::string_view html) {
  Clear();
  InsertHtml(html);
}

// The caret may be on either side of the anchor, so the ends are sorted first; both then collapse
// to the start of the removed range.
void EditorModel::DeleteSelection() {
  if (!HasSelection()) return;
  std::size_t a = std::min(caret_, anchor_), b = std::max(caret_, anchor_);
  units_.erase(units_.begin() + static_cast<long>(a), units_.begin() + static_cast<long>(b));
  caret_ = anchor_ = a;
}

// Picture indexes in units count into the paths argument. The copied units are renumbered to the
// model's own list: with three paths already held, incoming index 0 becomes 3.
void EditorModel::Insert(const std::vector<Unit>& units, const std::vector<std::u16string>& paths) {
  // Must come first, since it moves the caret to the place where the new units go. It also runs
  // when there is nothing to insert, so inserting empty text still removes the selection.
  DeleteSelection();
  std::vector<Unit> copy = units;
  for (Unit& u : copy) {
    if (u.kind != Unit::Picture) continue;
    paths_.push_back(paths[static_cast<std::size_t>(u.picture)]);
    u.picture = static_cast<int>(paths_.size()) - 1;
  }
  units_.insert(units_.begin() + static_cast<long>(caret_), copy.begin(), copy.end());
  caret_ = anchor_ = caret_ + copy.size();
}

void EditorModel::InsertText(std::u16string_view plain) { Insert(TextUnits(plain), {}); }

bool EditorModel::InsertPicture(std::u16string_view source) {
  std::u16string path;
  // A refused path returns before Insert, so the content and the selection stay as they were.
  if (folder_.empty() || !html::AllowedPicturePath(source, folder_, path)) return false;
  Insert({{Unit::Picture, 0, 0, 0}}, {path});
  return true;
}

void EditorModel::InsertHtml(std::string_view html) {
  HtmlUnits h = ParseEditorHtml(html, folder_);
  Insert(h.units, h.paths);
}

void EditorModel::InsertMark() { Insert({{Unit::Mark}}, {}); }

void EditorModel::PastePlain(std::u16string_view text) {
  // Returning here leaves the selection alone, whereas InsertText with empty text would delete it.
  if (text.empty() || text[0] == u'\r') return;
  std::size_t n = std::min(text.size(), kPasteUnits);
  // n is at least 1 here because the text is not empty, so text[n - 1] exists.
  if (n < text.size() && IsHigh(text[n - 1]) && IsLow(text[n])) --n;  // never half a pair
  InsertText(text.substr(0, n));
}

void EditorModel::SetCaret(std::size_t pos, bool extend) {
  // Positions past the end are clamped. With extend the anchor stays where it was, and the
  // selection runs between the two.
  caret_ = std::min(pos, units_.size());
  if (!extend) anchor_ = caret_;
}

void EditorModel::SelectAll() {
  anchor_ = 0;
  caret_ = units_.size();
}

void EditorModel::DeleteBackward() {
  if (HasSelection()) return DeleteSelection();
  if (caret_ == 0) return;
  // One unit is a whole character, picture or mark, so a surrogate pair is never cut in half.
  units_.erase(units_.begin() + static_cast<long>(caret_ - 1));
  anchor_ = --caret_;
}

void EditorModel::DeleteForward() {
  if (HasSelection()) return DeleteSelection();
  if (caret_ >= units_.size()) return;
  // The caret stays in place, as the units after it move up, so the anchor needs no update.
  units_.erase(units_.begin() + static_cast<long>(caret_));
}

std::string EditorModel::SendForm() const {
  std::string raw;
  raw.reserve(units_.size() * 2);
  for (const Unit& u : units_) {
    switch (u.kind) {
      case Unit::Char: AppendChar(raw, u); break;
      // A mark turns into a blank, which keeps line breaks out of the sent line.
      case Unit::Mark: raw += ' '; break;
      // A picture that has no emoticon code adds nothing.
      case Unit::Picture: raw += EmotionCodeOf(PicturePath(u)); break;
    }
  }
  // Blank runs become one blank; blanks and control characters go at both ends.
  std::string out;
  out.reserve(raw.size());
  for (char c : raw) {
    const bool blank = c == ' ' || c == '\t';
    // Looks at the output and not at the input, so blanks from characters, marks and no-break
    // spaces merge alike: "a", mark, blank, "b" becomes "a b".
    if (blank && !out.empty() && out.back() == ' ') continue;
    out += blank ? ' ' : c;
  }
  // Without the cast, GBK bytes from 0x80 up would be negative where char is signed and would be
  // trimmed like control characters.
  auto trimmed = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  std::size_t b = 0, e = out.size();
  while (b < e && trimmed(out[b])) ++b;
  while (e > b && trimmed(out[e - 1])) --e;
  return out.substr(b, e - b);
}

std::u16string EditorModel::TextOf(std::size_t from, std::size_t to) const {
  std::u16string out;
  // to may lie past the end, but from and to must come in order, or the result is empty.
  for (std::size_t i = from; i < to && i < units_.size(); ++i) {
    const Unit& u = units_[i];
    if (u.kind == Unit::Mark) {
      out += u"\r\n";
    } else if (u.kind == Unit::Char) {
      out += u.c1;
      if (u.c2) out += u.c2;
    }
  }
  return out;
}

std::u16string EditorModel::Text() const { return TextOf(0, units_.size()); }

std::u16string EditorModel::SelectedText() const {
  return TextOf(std::min(caret_, anchor_), std::max(caret_, anchor_));
}

// Unlike SendForm it keeps blank runs and writes pictures with their full path, so the structure
// of the content stays visible.
std::string EditorModel::DebugHtml() const {
  std::string out;
  for (const Unit& u : units_) {
    switch (u.kind) {
      case Unit::Char: AppendChar(out, u); break;
      case Unit::Mark: out += "<BR><!--  -->"; break;
      case Unit::Picture: out += "<img src=\"" + Utf16ToGbk(PicturePath(u)) + "\">"; break;
    }
  }
  return out;
}

}  // namespace rk::edit
