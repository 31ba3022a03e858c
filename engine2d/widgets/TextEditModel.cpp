/*
 * Holds the editor's text as one flat array of measured characters and derives the wrapped lines
 * from it as an array of start indices. An edit first removes the selection, then changes chars_,
 * then calls ReTypeSet, which rebuilds lines_ and tells scroll_ the new height; until that last
 * step lines_ still describes the old text. Caret and anchor are positions between characters, and
 * the half-open range between them is the selection. Geometry methods work in content coordinates,
 * while mouse input, Draw and CaretRect add or subtract the scroll position.
 */
#include "engine2d/widgets/TextEditModel.h"

#include <algorithm>

#include "engine2d/Geometry.h"
#include "engine2d/widgets/GbkInput.h"
#include "shared/TextCodec.h"

namespace rk::e2d {

// The clipboard and key state may be null, and their uses check for it. The last scroll hook moves
// the view to the end on a change of draw height; it captures this, so the model has to stay at
// one address.
LumoTextEdit2Model::LumoTextEdit2Model(ITextMeasurer& measure, IClipboard* clipboard, IKeyState* keys, Size size,
                                       NotifyFn notify)
    : measure_(measure),
      clipboard_(clipboard),
      keys_(keys),
      notify_(std::move(notify)),
      scroll_(size, kScrollVert, {{}, {}, {}, [this] { scroll_.MoveScrollToEnd(kScrollVert); }}) {}

// Sizes are measured once, on insertion, and reused by wrapping, hit testing and drawing. A tab
// takes the width of four "x". A newline gets no size, so it stays in the text without taking
// room.
LumoTextEdit2Model::Char LumoTextEdit2Model::Measure(char16_t c) {
  Size s;
  if (c == u'\t') s = measure_.Measure(u"xxxx");
  else if (c == u'\n') s = {0, 0};
  else if (c == u' ') s = measure_.Measure(u"x");
  else s = measure_.Measure(std::u16string_view(&c, 1));
  return {c, s.cx, s.cy};
}

void LumoTextEdit2Model::GetText(std::string& text) const {
  if (chars_.empty()) return;
  std::u16string w;
  w.reserve(chars_.size());
  for (const Char& c : chars_) w.push_back(c.ch);
  text = Utf16ToGbk(w);
}

// Splits 0xAARRGGBB into red, green, blue, alpha order: 0xFF800000 gives 128/255, 0, 0 and 1.
void LumoTextEdit2Model::SetTextColor(std::uint32_t argb) {
  colour_[0] = ((argb >> 16) & 0xFF) / 255.f;
  colour_[1] = ((argb >> 8) & 0xFF) / 255.f;
  colour_[2] = (argb & 0xFF) / 255.f;
  colour_[3] = (argb >> 24) / 255.f;
}

std::uint32_t LumoTextEdit2Model::TextArgb() const {
  return ColorToArgb(colour_[0], colour_[1], colour_[2], colour_[3]);
}

// The test against 1 is exact because 255 / 255.f is exactly 1. Opaque black becomes 0xFFFFFFFF
// and opaque red 0xFF00FFFF. Alpha is 255 for a fully opaque colour and 0 otherwise.
std::uint32_t LumoTextEdit2Model::SelectedArgb() const {
  auto inv = [](float c) -> std::uint32_t { return c < 1.0f ? 255 : 0; };
  return (colour_[3] == 1.0f ? 255u : 0u) << 24 | inv(colour_[0]) << 16 | inv(colour_[1]) << 8 | inv(colour_[2]);
}

int LumoTextEdit2Model::LineOf(int index) const {
  auto it = std::upper_bound(lines_.begin(), lines_.end(), static_cast<std::uint32_t>(std::max(index, 0)));
  return it == lines_.begin() ? 0 : static_cast<int>(it - lines_.begin()) - 1;
}

// The end is exclusive: the next line's start, or the text's size for the last line.
int LumoTextEdit2Model::LineEnd(int line) const {
  return line + 1 < static_cast<int>(lines_.size()) ? static_cast<int>(lines_[line + 1]) : static_cast<int>(chars_.size());
}

void LumoTextEdit2Model::ReTypeSet(std::size_t from) {
  int W = scroll_.ShowSize().cx;
  // Wrapping restarts from the line before the change (a deletion may pull characters back up).
  std::size_t line = 0;
  if (!lines_.empty() && from > 0) {
    line = static_cast<std::size_t>(std::max(LineOf(static_cast<int>(std::min(from, chars_.size()))) - 1, 0));
    if (line >= lines_.size()) line = 0;
  }
  std::size_t start = line < lines_.size() ? lines_[line] : 0;
  if (start > chars_.size()) { line = 0; start = 0; }
  lines_.resize(line);
  int y = kTop + kLineHeight * static_cast<int>(line);
  if (!chars_.empty()) lines_.push_back(static_cast<std::uint32_t>(start));
  int x = kLeft;
  for (std::size_t i = start; i < chars_.size(); ++i) {
    // A character that ends exactly at W still fits: at W = 100 and 9 pixels each, eleven fit from
    // x = 1. The second test keeps a character wider than the view alone on its line; without it
    // the same start would be pushed twice, leaving an empty line.
    if (W < x + chars_[i].width && i != lines_.back()) {
      lines_.push_back(static_cast<std::uint32_t>(i));
      y += kLineHeight;
      x = kLeft;
    }
    x += chars_[i].width;
  }
  if (lines_.size() <= 1) y = kTop;
  int h = y + kLineHeight;
  // SetDrawHeight is called just when the height differs, since its hook scrolls to the end. One
  // line gives 3 + 17 = 20, three lines give 54.
  if (h != lastDrawHeight_) {
    lastDrawHeight_ = h;
    scroll_.SetDrawHeight(h);
  }
}

// Sums the widths from the line's start up to i. An index at the end of the text, or an empty
// editor, gives a rectangle without area whose corner still places the caret.
Rect LumoTextEdit2Model::GetCharRect(int i) const {
  if (lines_.empty()) return {kLeft, kTop, kLeft, kTop};
  int j = LineOf(i);
  int x = kLeft;
  for (int k = static_cast<int>(lines_[j]); k < i && k < static_cast<int>(chars_.size()); ++k) x += chars_[k].width;
  int y = kTop + kLineHeight * j;
  if (i >= 0 && i < static_cast<int>(chars_.size())) return {x, y, x + chars_[i].width, y + chars_[i].height};
  return {x, y, x, y};
}

// Picks the line from y, clamped to the existing ones, then the first character whose right edge
// reaches x. With 8-pixel characters the edges are 9, 17, 25, so x = 10 gives the line's second
// character.
int LumoTextEdit2Model::FindCharByPos(Point p) const {
  if (lines_.empty()) return 0;
  int j = std::clamp((p.y - kTop) / kLineHeight, 0, static_cast<int>(lines_.size()) - 1);
  int r = kLeft;
  int end = LineEnd(j);
  for (int k = static_cast<int>(lines_[j]); k < end; ++k) {
    r += chars_[k].width;
    if (r >= p.x) return k;
  }
  return end;
}

// A line whose top lies within the view counts as visible.
void LumoTextEdit2Model::EnsureCaretVisible() {
  int y0 = scroll_.CurPos().y, h = scroll_.ShowSize().cy;
  int first = (y0 - kTop) / kLineHeight;
  int last = std::min((h + y0 - kTop) / kLineHeight, std::max(static_cast<int>(lines_.size()) - 1, 0));
  int d = lines_.empty() ? 0 : LineOf(caret_);
  if (d < first) scroll_.SetCurPos({0, kLineHeight * d + kTop});
  else if (d > last) scroll_.SetCurPos({0, kLineHeight * d - h + 15});
}

void LumoTextEdit2Model::Draw(const std::function<void(char16_t, const Rect&, bool)>& glyph) const {
  if (lines_.empty()) return;
  Point s = scroll_.CurPos();
  int H = scroll_.ShowSize().cy;
  // Starts one line early, because a character taller than the line pitch can reach down into the
  // view; the height test below drops those that don't.
  int first = std::clamp((s.y - kTop) / kLineHeight - 1, 0, static_cast<int>(lines_.size()) - 1);
  int lo = std::min(anchor_, caret_), hi = std::max(anchor_, caret_);
  for (int j = first; j < static_cast<int>(lines_.size()); ++j) {
    int y = kTop + kLineHeight * j - s.y;
    if (y > H) break;
    int x = kLeft - s.x;
    for (int k = static_cast<int>(lines_[j]), end = LineEnd(j); k < end; ++k) {
      const Char& c = chars_[k];
      if (y + c.height >= 0) glyph(c.ch, {x, y, x + c.width, y + c.height}, k >= lo && k < hi);
      x += c.width;
    }
  }
}

std::optional<Rect> LumoTextEdit2Model::CaretRect(int ibeamWidth) const {
  if (!caretShown_) return std::nullopt;
  Rect r = GetCharRect(caret_).Offset(-scroll_.CurPos().x, -scroll_.CurPos().y);
  return Rect{r.left, r.top, r.left + ibeamWidth, r.top + kCaretHeight};
}

// Leaves lines_ untouched, so the caller must run ReTypeSet afterwards from the lower end of the
// removed range.
void LumoTextEdit2Model::DeleteSelection() {
  int lo = std::min(anchor_, caret_), hi = std::max(anchor_, caret_);
  if (lo == hi) return;
  chars_.erase(chars_.begin() + lo, chars_.begin() + hi);
  anchor_ = caret_ = lo;
}

// After DeleteSelection both ends are equal, so raising each by one keeps the selection empty
// behind the new character. One ReTypeSet covers the deletion and the insertion.
void LumoTextEdit2Model::OnCharInput(char16_t c) {
  DeleteSelection();
  chars_.insert(chars_.begin() + caret_, Measure(c));
  std::size_t at = caret_;
  ++caret_;
  ++anchor_;
  ReTypeSet(at);
}

// Measures the whole text first, so that it goes in with a single insert and a single layout pass.
void LumoTextEdit2Model::InsertText(std::u16string_view text) {
  DeleteSelection();
  std::size_t at = caret_;
  std::vector<Char> add;
  add.reserve(text.size());
  for (char16_t c : text) add.push_back(Measure(c));
  chars_.insert(chars_.begin() + caret_, add.begin(), add.end());
  caret_ += static_cast<int>(add.size());
  anchor_ = caret_;
  ReTypeSet(at);
}

void LumoTextEdit2Model::Clear() {
  chars_.clear();
  lines_.clear();
  anchor_ = caret_ = 0;
  // Forgets a waiting lead byte, which would otherwise pair with the next character typed into the
  // empty editor.
  pending_ = false;
  scroll_.SetDrawHeight(0);
  // Zero differs from any height ReTypeSet computes, so the call below reports the empty editor's
  // height of 20.
  lastDrawHeight_ = 0;
  ReTypeSet();
}

void LumoTextEdit2Model::SelectAll() {
  anchor_ = 0;
  caret_ = static_cast<int>(chars_.size());
  EnsureCaretVisible();
}

void LumoTextEdit2Model::Copy() {
  int lo = std::min(anchor_, caret_), hi = std::max(anchor_, caret_);
  if (lo == hi || !clipboard_) return;
  std::u16string w;
  for (int i = lo; i < hi; ++i) w.push_back(chars_[i].ch);
  clipboard_->SetText(Utf16ToGbk(w));
}

// Copy has to come first, because DeleteSelection collapses the range it reads.
void LumoTextEdit2Model::Cut() {
  if (anchor_ == caret_) return;
  Copy();
  std::size_t at = std::min(anchor_, caret_);
  DeleteSelection();
  ReTypeSet(at);
}

// Text that decodes to nothing returns before InsertText, so the selection survives.
void LumoTextEdit2Model::Paste() {
  if (!clipboard_) return;
  auto text = clipboard_->GetText();
  if (!text) return;
  std::string_view bytes(*text);
  std::u16string w = DecodeGbkInput(bytes.substr(0, bytes.find('\0')));
  if (!w.empty()) InsertText(w);
}

// Codes 1, 3, 22 and 24 are Ctrl+A, C, V and X, and 8 is Backspace. Other codes below 30, such as
// Tab and Enter, insert nothing.
void LumoTextEdit2Model::OnChar(std::uint32_t code, std::uint32_t) {
  switch (code) {
    case 1: SelectAll(); return;
    case 3: Copy(); return;
    case 8:
      if (anchor_ != caret_) {
        std::size_t at = std::min(anchor_, caret_);
        DeleteSelection();
        ReTypeSet(at);
      } else if (caret_ >= 1) {
        chars_.erase(chars_.begin() + caret_ - 1);
        --caret_;
        anchor_ = caret_;
        ReTypeSet(caret_);
      }
      return;
    case 22: Paste(); return;
    case 24: Cut(); return;
    default: break;
  }
  if (code < 30) return;
  // Must come before the lead byte test, since a trail byte can itself be above 127. For 0xD6 then
  // 0xD0, the first is stored in lead_ and the second completes one character.
  if (pending_) {
    pending_ = false;
    // A pair that is no GBK character is dropped.
    if (auto c = DecodeTypedPair(lead_, static_cast<unsigned char>(code & 0xFF))) OnCharInput(*c);
    return;
  }
  if (code > 127 && code <= 0xFF) {
    pending_ = true;
    lead_ = static_cast<std::uint8_t>(code);
    return;
  }
  OnCharInput(static_cast<char16_t>(code));
}

void LumoTextEdit2Model::OnImeChar(std::uint32_t code, std::uint32_t keyData) {
  if (code <= 0xFF) {
    OnChar(code, keyData);
    return;
  }
  // The code brings its own lead byte, so a half pair left from OnChar is discarded.
  pending_ = false;
  if (auto c = DecodeTypedPair(static_cast<unsigned char>(code >> 8), static_cast<unsigned char>(code))) OnCharInput(*c);
}

void LumoTextEdit2Model::OnKeyDown(int vk, std::uint32_t keyData) {
  bool shift = keys_ && keys_->IsDown(kVkShift);
  int count = static_cast<int>(chars_.size());
  int lo = std::min(anchor_, caret_), hi = std::max(anchor_, caret_);
  switch (vk) {
    case kVkReturn:
      if (notify_) notify_(kMsgEditorReturn, 13, static_cast<std::intptr_t>(keyData));
      return;
    // Shift moves the caret alone and the anchor holds the other end. Without Shift, a selection
    // collapses to its near side and no step is taken: with anchor 2 and caret 5, Left puts both
    // at 2, while Shift+Left gives caret 4.
    case kVkLeft:
      if (shift) caret_ = std::max(caret_ - 1, 0);
      else {
        caret_ = lo == hi ? std::max(caret_ - 1, 0) : lo;
        anchor_ = caret_;
      }
      EnsureCaretVisible();
      return;
    case kVkRight:
      if (shift) caret_ = std::min(caret_ + 1, count);
      else {
        caret_ = lo == hi ? std::min(caret_ + 1, count) : hi;
        anchor_ = caret_;
      }
      EnsureCaretVisible();
      return;
    case kVkDelete:
      if (lo != hi) {
        DeleteSelection();
        ReTypeSet(lo);
      } else if (caret_ < count) {
        chars_.erase(chars_.begin() + caret_);
        ReTypeSet(caret_);
      }
      return;
    default: return;
  }
}

void LumoTextEdit2Model::OnLMouseDown(Point local) {
  Point s = scroll_.CurPos();
  Point content{local.x + s.x, local.y + s.y};
  int i = FindCharByPos(content);
  drag_ = local;
  Rect r = GetCharRect(i);
  // The caret goes to the nearer side of the character. One 8 pixels wide starting at 9 takes x =
  // 12 as before it and x = 13 as after it.
  if (r.left == r.right || content.x - r.left < (r.right - r.left) / 2) anchor_ = caret_ = i;
  else anchor_ = caret_ = i + 1;
}

// drag_ stays in window coordinates and the scroll is added afresh each time, because
// EnsureCaretVisible may scroll during the drag. The anchor remains where OnLMouseDown set it.
void LumoTextEdit2Model::OnTouchMov(Size delta) {
  drag_.x += delta.cx;
  drag_.y += delta.cy;
  Point s = scroll_.CurPos();
  caret_ = FindCharByPos({drag_.x + s.x, drag_.y + s.y});
  EnsureCaretVisible();
}

Point LumoTextEdit2Model::OnRightClick(Point p) {
  if (!menu_)
    menu_ = std::make_unique<LumoMenu3Model>(95, [this](std::uint32_t code, std::uintptr_t w, std::intptr_t) {
      if (code == kMsgMenuChosen) OnMenuChoice(static_cast<int>(w));
    });
  menu_->Clear();
  // The entries depend on the selection and clipboard, so they are rebuilt for each click. An id
  // left at -1 marks an entry not offered, and OnMenuChoice ignores negative ids.
  selectAllId_ = copyId_ = cutId_ = pasteId_ = -1;
  selectAllId_ = menu_->AppandItem(MenuItemIconAndTxt("", "全选", 16));
  if (anchor_ != caret_) {
    copyId_ = menu_->AppandItem(MenuItemIconAndTxt("", "复制", 16));
    cutId_ = menu_->AppandItem(MenuItemIconAndTxt("", "剪切", 16));
  }
  if (clipboard_ && clipboard_->HasText()) pasteId_ = menu_->AppandItem(MenuItemIconAndTxt("", "粘贴", 16));
  int showW = scroll_.ShowSize().cx;
  // Shifts the menu left to end at the view's edge: a menu 95 wide at x = 150 in a view of 200
  // pops at 105.
  Point at{p.x + menu_->width() > showW ? showW - menu_->width() : p.x, p.y};
  menu_->Pop(at);
  return at;
}

void LumoTextEdit2Model::OnMenuChoice(int id) {
  if (id < 0) return;
  if (id == selectAllId_) SelectAll();
  else if (id == copyId_) Copy();
  else if (id == cutId_) Cut();
  else if (id == pasteId_) Paste();
}

}  // namespace rk::e2d
