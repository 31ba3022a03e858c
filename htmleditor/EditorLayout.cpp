/*
 * Breaks the editor's units into lines at a given width, then answers where a caret position is
 * drawn and which position a point hits. Build fills the advances, picture boxes and lines that
 * the queries read, so it must run again after the content, font or width changes. The lines cover
 * the units without gaps, each starting where the one before ended. Before the first Build the
 * queries fall back to a single empty line.
 */
#include "htmleditor/EditorLayout.h"

#include <algorithm>
#include <string>

namespace rk::edit {
namespace {

constexpr int kMaxPictureSide = 2048;

bool IsBlank(const Unit& u) { return u.kind == Unit::Char && u.c2 == 0 && (u.c1 == u' ' || u.c1 == 0x00A0); }
bool IsWide(const Unit& u) { return u.kind == Unit::Picture || (u.kind == Unit::Char && (u.c2 != 0 || html::IsWideChar(u.c1))); }

}  // namespace

void EditorLayout::Build(const EditorModel& model, html::ITextMeasurer& measurer, html::IPictureSizer* sizer,
                         const html::FontSpec& font, int width) {
  const std::vector<Unit>& units = model.Units();
  const std::size_t n = units.size();
  const html::FontMetrics metrics = measurer.Metrics(font);
  // At least 1, so no line has zero height and y can tell the lines apart.
  ascent_ = std::max(1, metrics.ascent);
  descent_ = std::max(0, metrics.descent);

  // One measurement for all characters.
  std::u16string text;
  std::vector<std::size_t> at(n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    if (units[i].kind != Unit::Char) continue;
    at[i] = text.size();
    text += units[i].c1;
    if (units[i].c2) text += units[i].c2;
  }
  std::vector<int> adv;
  measurer.Advances(font, text, adv);
  // Guards the lookups below against a measurer that returns fewer values than there are code
  // units.
  adv.resize(text.size(), 0);
  // Stays positive when the width is smaller than the margins; the scaling below then still yields
  // a picture at least one pixel wide.
  const int avail = std::max(1, width - 2 * kMargin);
  advances_.assign(n, 0);
  pictures_.assign(n, {});
  for (std::size_t i = 0; i < n; ++i) {
    const Unit& u = units[i];
    if (u.kind == Unit::Char) {
      advances_[i] = std::max(0, adv[at[i]]) + (u.c2 ? std::max(0, adv[at[i] + 1]) : 0);
    } else if (u.kind == Unit::Picture) {
      PictureBox& p = pictures_[i];
      int w = 0, h = 0;
      if (sizer && sizer->PictureSize(model.PicturePath(u), w, h) && w > 0 && h > 0) {
        p.width = std::min(w, kMaxPictureSide);
        p.height = std::min(h, kMaxPictureSide);
        if (p.width > avail) {  // scaled down to the width, its shape kept
          // The height must be computed before the width is overwritten: 400 by 300 with avail 200
          // gives 300 * 200 / 400 = 150, so 200 by 150.
          p.height = std::max(1, static_cast<int>(static_cast<long long>(p.height) * avail / p.width));
          p.width = avail;
        }
      } else {
        p = {kMissingPicture, kMissingPicture, true};
      }
      advances_[i] = p.width;
    }
  }

  // Greedy lines: a unit that does not fit starts a new line at the last break before it.
  lines_.clear();
  std::size_t i = 0;
  for (;;) {
    Line line;
    line.first = i;
    int x = 0;
    std::size_t lastBreak = 0;
    while (i < n) {
      const Unit& u = units[i];
      if (u.kind == Unit::Mark) {
        ++i;
        line.endsWithMark = true;
        break;
      }
      // Notes a break before unit i when the unit before it is a blank or either of the two is
      // wide. It precedes the fit test, so the break may be at i itself.
      if (i > line.first && (IsBlank(units[i - 1]) || IsWide(units[i - 1]) || IsWide(u))) lastBreak = i;
      const int w = advances_[i];
      // The first unit is placed even when too wide, which guarantees progress. A blank may hang
      // over the right edge, so it does not start the next line.
      if (x + w > avail && i > line.first && !IsBlank(u)) {
        // For "ab cd" with 10 per unit and avail 40, 'd' would reach 50; the last break is 3, so
        // "cd" moves down whole. Without a break the line ends right before i.
        if (lastBreak > line.first) i = lastBreak;
        break;
      }
      x += w;
      ++i;
    }
    line.end = i;
    lines_.push_back(std::move(line));
    if (i >= n) {
      // After a final mark the caret needs a line to stand on, so an empty one is added.
      if (lines_.back().endsWithMark) {
        Line last;
        last.first = last.end = n;
        lines_.push_back(std::move(last));
      }
      break;
    }
  }

  int y = kMargin;
  for (Line& line : lines_) {
    int asc = ascent_;
    for (std::size_t k = line.first; k < line.end; ++k)
      if (units[k].kind == Unit::Picture) asc = std::max(asc, pictures_[k].height);
    line.y = y;
    line.height = asc + descent_;
    line.baseline = y + asc;
    // One value more than there are units, for the position after the last one.
    line.xs.resize(line.end - line.first + 1);
    int cx = kMargin;
    for (std::size_t k = line.first; k <= line.end; ++k) {
      line.xs[k - line.first] = cx;
      if (k < line.end) cx += advances_[k];
    }
    y += line.height;
  }
}

int EditorLayout::Height() const {
  if (lines_.empty()) return 2 * kMargin + ascent_ + descent_;
  return lines_.back().y + lines_.back().height + kMargin;
}

std::size_t EditorLayout::LineOf(std::size_t pos) const {
  if (lines_.empty()) return 0;
  auto it = std::upper_bound(lines_.begin(), lines_.end(), pos, [](std::size_t p, const Line& l) { return p < l.first; });
  return it == lines_.begin() ? 0 : static_cast<std::size_t>(it - lines_.begin()) - 1;
}

EditorLayout::Caret EditorLayout::CaretAt(std::size_t pos) const {
  if (lines_.empty()) return {kMargin, kMargin, ascent_ + descent_};
  const Line& line = lines_[LineOf(pos)];
  pos = std::clamp(pos, line.first, line.end);
  return {line.xs[pos - line.first], line.y, line.height};
}

std::size_t EditorLayout::LastPosition(const Line& line) const {
  if (line.endsWithMark) return line.end - 1;
  // The address comparison works only for a reference into lines_, not for a copy of a line.
  if (&line == &lines_.back() || line.end == line.first) return line.end;
  return line.end - 1;  // a wrapped line: before its last unit (mostly the blank it wrapped at)
}

std::size_t EditorLayout::PositionAt(int x, int y) const {
  if (lines_.empty()) return 0;
  std::size_t k = 0;
  while (k + 1 < lines_.size() && y >= lines_[k].y + lines_[k].height) ++k;
  const Line& line = lines_[k];
  const std::size_t last = LastPosition(line);
  for (std::size_t p = line.first; p < last; ++p) {
    const int left = line.xs[p - line.first], right = line.xs[p + 1 - line.first];
    // The middle of a unit decides: for one from 10 to 20, x = 14 gives the position before it and
    // x = 15 the one after. Points outside the lines fall to the nearest end.
    if (x < (left + right + 1) / 2) return p;
  }
  return last;
}

std::size_t EditorLayout::LineHome(std::size_t pos) const { return lines_.empty() ? 0 : lines_[LineOf(pos)].first; }

std::size_t EditorLayout::LineEnd(std::size_t pos) const {
  return lines_.empty() ? 0 : LastPosition(lines_[LineOf(pos)]);
}

std::size_t EditorLayout::LineUp(std::size_t pos) const {
  const std::size_t k = LineOf(pos);
  if (k == 0) return pos;
  // The x comes from the current position at each move; no column is remembered between moves.
  return PositionAt(CaretAt(pos).x, lines_[k - 1].y);
}

std::size_t EditorLayout::LineDown(std::size_t pos) const {
  const std::size_t k = LineOf(pos);
  if (k + 1 >= lines_.size()) return pos;
  return PositionAt(CaretAt(pos).x, lines_[k + 1].y);
}

}  // namespace rk::edit
