/*
 * Lays out appended text and emoticon pictures as lines of positioned segments and reports which
 * of them are in view. Mixed text is split at its picture codes, plain text at line feeds, and
 * each piece is cut to the width left on the line before AddItem places it. The calls share a
 * running position (nextX_, lineTop_, lineHeight_, lineItems_), so the result depends on their
 * order and new text continues on the last line. Growth of drawHeight_ goes to scroll_, whose hook
 * moves the view to the end.
 */
#include "engine2d/widgets/TextShowModel.h"

#include <algorithm>

#include "engine2d/widgets/GbkInput.h"
#include "shared/TextCodec.h"

namespace rk::e2d {

namespace {
bool Blank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// The two characters as a number: leading blanks and a sign, then digits up to a non-digit.
int ParseCode(char16_t a, char16_t b) {
  // "05" and " 5" give 5, "7x" gives 7, "-3" gives -3 and "ab" gives 0; the caller's range check
  // rejects the last two.
  char16_t s[2] = {a, b};
  int i = 0;
  while (i < 2 && Blank(s[i])) ++i;
  bool neg = false;
  if (i < 2 && (s[i] == u'+' || s[i] == u'-')) neg = s[i++] == u'-';
  int v = 0;
  while (i < 2 && s[i] >= u'0' && s[i] <= u'9') v = v * 10 + (s[i++] - u'0');
  return neg ? -v : v;
}
}  // namespace

// A code is "/:" and two more characters, all four consumed even if just one is a digit. In
// "ab/:05c" it finds number 5 at position 2 and goes on at 6. Markers without a number in range
// stay in the text.
std::vector<EmoticonCode> FindExpressTxt(std::u16string_view text) {
  std::vector<EmoticonCode> out;
  std::size_t i = 0;
  while (i + 1 < text.size()) {
    if (text[i] != u'/' || text[i + 1] != u':') {
      ++i;
      continue;
    }
    if (i + 3 < text.size()) {
      int n = ParseCode(text[i + 2], text[i + 3]);
      if (n >= 1 && n <= LumoTextShowModel::kEmoticons) {
        out.push_back({i, n});
        i += 4;
        continue;
      }
    }
    i += 2;
  }
  return out;
}

LumoTextShowModel::LumoTextShowModel(ITextMeasurer& measure, Size size, Size sheetFrame, IClipboard* clipboard,
                                     ISaveTarget* save)
    : measure_(measure),
      clipboard_(clipboard),
      save_(save),
      sheet_(sheetFrame),
      scroll_(size, kScrollVert, {{}, {}, {}, [this] { scroll_.MoveScrollToEnd(kScrollVert); }}) {
  // Measured once here, since MesureString subtracts it on each call.
  xWidth_ = measure_.Measure(u"x").cx;
}

// The codes come in ascending order, so from walks forward over text and code in turn. For
// "ab/:05c" it appends "ab", picture 5, then "c".
void LumoTextShowModel::AppandMixedText(std::u16string_view text, std::uint32_t colour) {
  std::size_t from = 0;
  for (const EmoticonCode& c : FindExpressTxt(text)) {
    if (c.pos > from) AppandUnFormatText(text.substr(from, c.pos - from), colour);
    AppandImage(c.number);
    from = c.pos + 4;
  }
  if (from < text.size()) AppandUnFormatText(text.substr(from), colour);
}

void LumoTextShowModel::AppandMixedText(std::string_view gbk, std::uint32_t colour) {
  std::u16string w = DecodeGbkInput(gbk.substr(0, gbk.find('\0')));
  if (!w.empty()) AppandMixedText(std::u16string_view(w), colour);
}

// Unlike AppandMixedText, this leaves picture codes as ordinary text.
void LumoTextShowModel::AppandText(std::string_view gbk, std::uint32_t colour) {
  std::u16string w = DecodeGbkInput(gbk.substr(0, gbk.find('\0')));
  if (!w.empty()) AppandUnFormatText(w, colour);
}

// Each line feed ends the current line, even when nothing stands before it. A final one leaves the
// position on a new line, ready for the next append.
void LumoTextShowModel::AppandUnFormatText(std::u16string_view text, std::uint32_t colour) {
  std::size_t from = 0;
  for (std::size_t lf; (lf = text.find(u'\n', from)) != std::u16string_view::npos; from = lf + 1) {
    AppandPiece(text.substr(from, lf - from), colour);
    EnterNewLine();
  }
  if (from < text.size()) AppandPiece(text.substr(from), colour);
}

// The loop ends because a result of 0 needs a line that already has items. EnterNewLine empties
// it, and an empty line takes at least one character.
void LumoTextShowModel::AppandPiece(std::u16string_view text, std::uint32_t colour) {
  colour_ = colour;
  while (!text.empty()) {
    std::size_t n = FindLineHoriVisualChars(text);
    if (n > 0) text.remove_prefix(n);
    else EnterNewLine();
  }
}

// Item heights were added to drawHeight_ by AddItem, so just the spacing is added here. lineTop_
// has to move before lineHeight_ is reset. No entry goes into lines_ until the first item arrives,
// so a stored line is never empty.
void LumoTextShowModel::EnterNewLine() {
  drawHeight_ += lineSpace_;
  lineTop_ += lineSpace_ + lineHeight_;
  nextX_ = 1;
  lineHeight_ = 0;
  lineItems_ = 0;
  scroll_.SetDrawHeight(drawHeight_);
}

// Items on a line share their bottom edge, and drawHeight_ stays equal to lineTop_ + lineHeight_,
// as Clear sets it up.
void LumoTextShowModel::AddItem(TextSegment seg, Size s) {
  int w = s.cx, h = s.cy;
  if (lineItems_ == 0) {
    seg.rect = {nextX_, lineTop_, nextX_ + w, lineTop_ + h};
    lines_.emplace_back().push_back(std::move(seg));
    drawHeight_ += h;
    nextX_ += w;
    lineHeight_ = h;
    scroll_.SetDrawHeight(drawHeight_);
  } else if (lineHeight_ < h) {
    // A taller item pushes the earlier ones down. If the line is 12 high and the item 24, they
    // move by 12 and the content grows by 12.
    int d = h - lineHeight_;
    for (TextSegment& t : lines_.back()) t.rect = t.rect.Offset(0, d);
    seg.rect = {nextX_, lineTop_, nextX_ + w, lineTop_ + h};
    lines_.back().push_back(std::move(seg));
    nextX_ += w;
    drawHeight_ += d;
    lineHeight_ = h;
    scroll_.SetDrawHeight(drawHeight_);
  } else {
    // A lower item hangs from the line's bottom: with top 3 and height 24, an item 12 high spans
    // 15 to 27.
    seg.rect = {nextX_, lineTop_ + lineHeight_ - h, nextX_ + w, lineTop_ + lineHeight_};
    lines_.back().push_back(std::move(seg));
    nextX_ += w;
  }
  ++lineItems_;
}

void LumoTextShowModel::AppandImage(int code) {
  // A picture wider than the rest of the line starts a new one, unless the line is still empty.
  if (sheet_.cx > scroll_.ShowSize().cx - nextX_ && lineItems_ > 0) EnterNewLine();
  TextSegment seg;
  seg.picture = true;
  // Codes count from 1, frames from 0.
  seg.frame = code - 1;
  AddItem(std::move(seg), sheet_);
}

Size LumoTextShowModel::MesureString(std::u16string_view text) {
  // Measured with a trailing "x" so that trailing blanks count.
  scratch_.assign(text);
  scratch_.push_back(u'x');
  Size s = measure_.Measure(scratch_);
  return {s.cx - xWidth_, s.cy};
}

// Returns the index of the last character that fits, or -1 if not even the first does. It relies
// on the width not shrinking as the text gets longer.
std::ptrdiff_t LumoTextShowModel::FindSpecLengthString(std::u16string_view text, int width) {
  auto fits = [&](std::size_t last) { return MesureString(text.substr(0, last + 1)).cx <= width; };
  if (text.empty() || !fits(0)) return -1;
  // Gallop to a bound, then halve: the cost follows the line, not the rest of the text.
  std::size_t lo = 0, step = 1, hi = text.size();
  // With 20 characters of 10 pixels and width 75, indices 1 and 3 fit and 7 doesn't, so the bounds
  // are 3 and 7; halving tries 5 and 6 and returns 6.
  while (lo + step < text.size()) {
    if (!fits(lo + step)) { hi = lo + step; break; }
    lo += step;
    step *= 2;
  }
  // hi is unchanged only if no probe failed, so the whole text may fit and is tried first.
  if (hi == text.size() && fits(text.size() - 1)) return static_cast<std::ptrdiff_t>(text.size() - 1);
  // lo always fits, and hi is either too long or the text's size.
  while (hi - lo > 1) {
    std::size_t mid = lo + (hi - lo) / 2;
    if (fits(mid)) lo = mid;
    else hi = mid;
  }
  return static_cast<std::ptrdiff_t>(lo);
}

// Places the longest prefix that fits and returns its length; 0 asks AppandPiece for a new line.
std::size_t LumoTextShowModel::FindLineHoriVisualChars(std::u16string_view text) {
  std::ptrdiff_t i = FindSpecLengthString(text, scroll_.ShowSize().cx - nextX_);
  // An item wider than the whole view stands alone on its line.
  if (i < 0 && lineItems_ == 0) i = 0;
  if (i < 0) return 0;
  std::u16string_view piece = text.substr(0, static_cast<std::size_t>(i) + 1);
  Size s = MesureString(piece);
  TextSegment seg;
  seg.text.assign(piece);
  seg.colour = colour_;
  AddItem(std::move(seg), s);
  return piece.size();
}

// Puts the running position back to the first line, at left 1 and top 3, so the next append starts
// afresh.
void LumoTextShowModel::Clear() {
  lines_.clear();
  drawHeight_ = 3;
  lineHeight_ = 0;
  nextX_ = 1;
  lineTop_ = 3;
  lineItems_ = 0;
  scroll_.SetDrawHeight(3);
}

// Joins the segments in order. Pictures carry no text, and line ends leave no mark in the result.
std::u16string LumoTextShowModel::GetText() const {
  std::u16string out;
  for (const Line& l : lines_)
    for (const TextSegment& s : l) out += s.text;
  return out;
}

// Returns a half-open range found by two binary searches. With scroll 50 and height 100 it starts
// at the first line whose bottom is at least 50 and stops at the first whose top is beyond 150.
// Reading front() relies on stored lines having a segment.
std::pair<std::size_t, std::size_t> LumoTextShowModel::VisibleRange() const {
  int sy = scroll_.CurPos().y, H = scroll_.ShowSize().cy;
  // Lines are ordered: their first segments' tops and bottoms only grow.
  auto first = std::partition_point(lines_.begin(), lines_.end(),
                                    [&](const Line& l) { return l.front().rect.bottom - sy < 0; });
  auto last = std::partition_point(first, lines_.end(), [&](const Line& l) { return H >= l.front().rect.top - sy; });
  return {static_cast<std::size_t>(first - lines_.begin()), static_cast<std::size_t>(last - lines_.begin())};
}

std::size_t LumoTextShowModel::VisibleLineCount() const {
  auto [a, b] = VisibleRange();
  return b - a;
}

void LumoTextShowModel::Draw(const std::function<void(const TextSegment&, const Rect&)>& draw) const {
  auto [a, b] = VisibleRange();
  Point s = scroll_.CurPos();
  for (std::size_t i = a; i < b; ++i)
    for (const TextSegment& seg : lines_[i]) draw(seg, seg.rect.Offset(-s.x, -s.y));
}

Point LumoTextShowModel::OnRightClick(Point p, int layerWidth) {
  // The entries don't depend on the state, so the menu is built once and its ids stay valid for
  // later clicks.
  if (!menu_) {
    menu_ = std::make_unique<LumoMenu3Model>(95, [this](std::uint32_t code, std::uintptr_t w, std::intptr_t) {
      if (code == kMsgMenuChosen) OnMenuChoice(static_cast<int>(w));
    });
    copyId_ = menu_->AppandItem(MenuItemIconAndTxt("", "全选复制", 16));
    clearId_ = menu_->AppandItem(MenuItemIconAndTxt("", "清除屏幕", 16));
    menu_->AppandItem(MenuItemSeprateLine(10));
    saveId_ = menu_->AppandItem(MenuItemIconAndTxt("", "保存信息", 16));
  }
  // Keeps the menu off the scroll bar: for a layer of 300 the limit is 287, so a menu 95 wide
  // clicked at 250 pops at 192.
  int right = layerWidth - kScrollThick;
  Point at{p.x + menu_->width() > right ? right - menu_->width() : p.x, p.y};
  menu_->Pop(at);
  return at;
}

// Copy and save both take the whole content as GBK, and each does nothing without its target.
void LumoTextShowModel::OnMenuChoice(int id) {
  if (id < 0) return;
  if (id == copyId_) {
    if (clipboard_) clipboard_->SetText(Utf16ToGbk(GetText()));
  } else if (id == clearId_) {
    Clear();
  } else if (id == saveId_) {
    if (save_) save_->Save(Utf16ToGbk(GetText()));
  }
}

}  // namespace rk::e2d
