/*
 * Keeps a table of typed cells with its header, scroll bars and selection, and turns mouse input
 * into selecting, resizing, sorting and notifications. The header reports resizes and title clicks
 * to OnHeader; the bars report their positions into hpos_ and vpos_, and vpos_ feeds hit testing
 * and the visible range. The selection is held twice, as indexes in selection_ and as a flag in
 * each row, and the two must change together. Inserting and deleting rows shift the indexes, while
 * sorting moves the flags with the rows and rebuilds the indexes from them.
 */
#include "engine2d/widgets/ListModel.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <climits>
#include <cstdint>
#include <cstring>
#include <numeric>

#include "shared/GbkText.h"

namespace rk::e2d {

namespace {
std::string CutText(std::string_view s, std::size_t n) { return std::string(GbkCut(s.substr(0, s.find('\0')), n)); }
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  // The low byte goes first whatever the host's byte order: 0x12345678 is written as 78 56 34 12.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
}  // namespace

ColumnInfo::ColumnInfo(ColumnType type, std::uint32_t width, std::string_view title)
    : type_(type), width_(width), title_(CutText(title, 31)) {}

ColumnItem::ColumnItem(std::string_view text) : type_(kColText), text_(CutText(text, 255)) {}

ColumnItem ColumnItem::OfType(ColumnType t) {
  ColumnItem c(std::uint32_t{0});
  c.type_ = t;
  return c;
}

std::string ColumnItem::Shown() const {
  char buf[32];
  switch (type_) {
    case kColUnsigned: std::snprintf(buf, sizeof buf, "%" PRIu32, u_); return buf;
    case kColSigned: std::snprintf(buf, sizeof buf, "%" PRId32, i_); return buf;
    case kColInt64: std::snprintf(buf, sizeof buf, "%" PRId64, big_); return buf;
    case kColText: return text_;
    default: return {};
  }
}

// Bytes from 0x80 up count as negative, so GBK characters sort before ASCII: 0xD6 is -42 and comes
// before 'A', 65. When one text begins the other, the shorter comes first.
int CompareSignedBytes(std::string_view a, std::string_view b) {
  const char* pa = a.data();
  const char* pb = b.data();
  std::size_t n = std::min(a.size(), b.size()), i = 0;
  // Eight bytes at a time to the first difference, then that byte pair as signed numbers.
  for (; i + 8 <= n; i += 8) {
    std::uint64_t x, y;
    // memcpy is used because the texts need not be aligned for 64-bit reads. The words are only
    // tested for equality, so byte order does not matter.
    std::memcpy(&x, pa + i, 8);
    std::memcpy(&y, pb + i, 8);
    if (x != y) break;
  }
  for (; i < n; ++i) {
    auto x = static_cast<signed char>(pa[i]), y = static_cast<signed char>(pb[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

bool ColumnItem::operator<(const ColumnItem& o) const {
  // Cells of different types are not less either way round, so they count as equal.
  if (type_ != o.type_) return false;
  switch (type_) {
    case kColUnsigned: return u_ < o.u_;
    case kColSigned: return i_ < o.i_;
    case kColInt64: return big_ < o.big_;
    case kColText: return CompareSignedBytes(text_, o.text_) < 0;
    case kColImage: return i_ < o.i_;
    default: return false;
  }
}

int ColumnTopArrayModel::ColumnAt(int x) const {
  // Turns a view x into a content x. With widths 50 and 80 and an offset of 20, x 40 becomes 60
  // and falls in column 1; a right edge belongs to the next column.
  x += offset_;
  int left = 0;
  for (std::size_t j = 0; j < columns_.size(); ++j) {
    int right = left + static_cast<int>(columns_[j].GetWidth());
    if (x >= left && x < right) return static_cast<int>(j);
    left = right;
  }
  return -1;
}

bool ColumnTopArrayModel::OnMouseMove(Point p) {
  // During a drag the hover test is skipped, so resize_ stays on the divider that was grabbed even
  // when the pointer leaves it.
  if (dragging_) return true;
  int x = p.x + offset_;
  int edge = 0;
  for (std::size_t j = 0; j < columns_.size(); ++j) {
    edge += static_cast<int>(columns_[j].GetWidth());
    // The divider is the right edge of column j, with two pixels of reach on either side: an edge
    // at 50 answers from 48 to 52.
    if (std::abs(x - edge) < 3) {
      hover_ = true;
      resize_ = static_cast<int>(j);
      return true;
    }
  }
  hover_ = false;
  return false;
}

void ColumnTopArrayModel::OnTouchMov(Size delta) {
  if (!hover_) return;
  // Movement is only added up here; the column gets its new width in OnTouchEnd.
  distance_ += delta.cx;
  dragging_ = true;
}

void ColumnTopArrayModel::OnTouchEnd() {
  if (distance_ != 0 && resize_ >= 0 && resize_ < static_cast<int>(columns_.size())) {
    ColumnInfo& c = columns_[resize_];
    // Summed in 64 bits and clamped so that a column cannot vanish or wrap: width 50 dragged by
    // -80 becomes 1.
    std::int64_t w = std::int64_t(c.GetWidth()) + distance_;
    c.SetWidth(static_cast<int>(std::clamp<std::int64_t>(w, 1, 0x7FFFFFFF)));
    distance_ = 0;
    if (notify_) notify_(kMsgColumnResized, static_cast<std::uintptr_t>(resize_), static_cast<std::intptr_t>(c.GetWidth()));
  }
  distance_ = 0;
  // Remembers the drag for the click that follows the release. OnLMouseDown clears it, so a drag
  // without such a click does not swallow the next one.
  if (dragging_) dragged_ = true;
  dragging_ = false;
}

void ColumnTopArrayModel::OnLMouseDown(Point p) {
  dragged_ = false;
  pressed_ = ColumnAt(p.x);
}

void ColumnTopArrayModel::OnLeftClick(Point p) {
  // The release that ends a divider drag is no title click.
  if (dragging_ || dragged_) {
    dragged_ = false;
    return;
  }
  int c = ColumnAt(p.x);
  if (c >= 0 && notify_) notify_(kMsgColumnClicked, static_cast<std::uintptr_t>(c), 0);
}

// The header and both bars hold callbacks that capture this, so the model has to stay at its
// address while they live.
LumoListWndModel::LumoListWndModel(Size size, IKeyState* keys, NotifyFn notify)
    : size_(size),
      keys_(keys),
      notify_(std::move(notify)),
      header_([this](std::uint32_t c, std::uintptr_t w, std::intptr_t l) { OnHeader(c, w, l); }),
      hbar_(static_cast<std::uint32_t>(std::max(size.cx - kScrollThick, 0)), true,
            [this](std::uint32_t c, std::uintptr_t, std::intptr_t l) {
              if (c == kMsgHScrolled) { hpos_ = static_cast<int>(l); header_.SetScrollOffset(hpos_); }
            }),
      vbar_(static_cast<std::uint32_t>(std::max(size.cy - 34, 0)), false,
            [this](std::uint32_t c, std::uintptr_t, std::intptr_t l) {
              if (c == kMsgVScrolled) vpos_ = static_cast<int>(l);
            }) {}

bool& LumoListWndModel::SortFlag() {
  // A function static, so the direction is shared by all lists and columns. It starts false, which
  // makes the first sort descending.
  static bool ascending = false;
  return ascending;
}

bool LumoListWndModel::Init(const std::vector<ColumnInfo>& columns) {
  // Old rows would not match the new columns, and other methods index cells by column number.
  if (!rows_.empty()) Clear();
  header_.columns() = columns;
  hbar_.SetAllLen(static_cast<std::uint32_t>(MesureDrawWidth()));
  return true;
}

int LumoListWndModel::MesureDrawWidth() const {
  std::int64_t w = 0;
  for (const ColumnInfo& c : header_.columns()) w += c.GetWidth();
  return static_cast<int>(std::min<std::int64_t>(w, 0x7FFFFFFF));
}

// Rows enter only when their cells match the columns in number and type. FindRowByColumn and Sort
// rely on this when they read a cell by column index without checking it.
bool LumoListWndModel::CheckCells(const std::vector<ColumnItem>& cells) const {
  const auto& cols = header_.columns();
  if (cells.size() != cols.size()) return false;
  for (std::size_t i = 0; i < cells.size(); ++i)
    if (cells[i].GetType() != cols[i].GetType()) return false;
  return true;
}

void LumoListWndModel::OnRowChanged() {
  // The scroll length depends on the row count alone, so nothing is done while that is unchanged.
  if (rows_.size() == lastCount_) return;
  lastCount_ = static_cast<unsigned>(rows_.size());
  vbar_.SetAllLen(static_cast<std::uint32_t>(rows_.size() * kRowHeight));
}

bool LumoListWndModel::InsertRow(unsigned position, std::vector<ColumnItem> cells, void* data) {
  if (!CheckCells(cells)) return false;
  position = std::min(position, GetRowCount());
  rows_.insert(rows_.begin() + position, RowItem(std::move(cells), data));
  // Selected rows at or below the new one move down: with {1, 3} selected, inserting at 2 gives
  // {1, 4}.
  for (unsigned& s : selection_)
    if (s >= position) ++s;
  OnRowChanged();
  return true;
}

bool LumoListWndModel::ResetRow(unsigned index, std::vector<ColumnItem> cells, void* data) {
  if (!CheckCells(cells) || index >= rows_.size()) return false;
  rows_[index].Reset(std::move(cells), data);
  return true;
}

bool LumoListWndModel::DelteRow(unsigned index) {
  if (index >= rows_.size()) return false;
  rows_.erase(rows_.begin() + index);
  // The deleted index must go before the higher ones shift, or a shifted neighbour could be taken
  // for it: deleting 2 from {1, 2, 4} leaves {1, 3}.
  selection_.erase(std::remove(selection_.begin(), selection_.end(), index), selection_.end());
  for (unsigned& s : selection_)
    if (s > index) --s;
  OnRowChanged();
  return true;
}

void LumoListWndModel::Clear() {
  rows_.clear();
  selection_.clear();
  OnRowChanged();
}

void LumoListWndModel::SetFlags(bool on) {
  // Touches only rows listed in selection_. To replace the selection, call it with false while the
  // old list is still there, then with true once the new one is in place.
  for (unsigned s : selection_) rows_[s].SetSelected(on);
}

void LumoListWndModel::SelectAll() {
  SetFlags(false);
  selection_.resize(rows_.size());
  std::iota(selection_.begin(), selection_.end(), 0u);
  SetFlags(true);
}

bool LumoListWndModel::GetRow(unsigned index, std::vector<ColumnItem>& cells) const {
  if (index >= rows_.size()) return false;
  cells = rows_[index].GetItems();
  return true;
}

int LumoListWndModel::FindRowByColumn(int column, std::uint32_t key) const {
  const auto& cols = header_.columns();
  // The column's type must fit the key's type, otherwise the result is -1 as for no match. The
  // first matching row in the present order is returned.
  if (column < 0 || column >= static_cast<int>(cols.size()) || cols[column].GetType() != kColUnsigned) return -1;
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].GetItems()[column].GetUnsignedNum() == key) return static_cast<int>(i);
  return -1;
}

int LumoListWndModel::FindRowByColumn(int column, std::int32_t key) const {
  const auto& cols = header_.columns();
  if (column < 0 || column >= static_cast<int>(cols.size()) || cols[column].GetType() != kColSigned) return -1;
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].GetItems()[column].GetNum() == key) return static_cast<int>(i);
  return -1;
}

std::optional<unsigned> LumoListWndModel::RowAt(Point p) const {
  std::int64_t y = std::int64_t(p.y) + vpos_ - ColumnTopArrayModel::kHeight;
  // Tested before dividing, because integer division would round a small negative y to row 0. With
  // vpos_ 19, a point at y 60 gives 58 / 19, row 3.
  if (y < 0) return std::nullopt;
  std::int64_t row = y / kRowHeight;
  if (row >= static_cast<std::int64_t>(rows_.size())) return std::nullopt;
  return static_cast<unsigned>(row);
}

// Returns a half-open range. For v = 100 and a height of 200 the estimate is (100 - 40 + 19) / 19
// = 4, which the two loops confirm or correct for rounding, and last stops at 15, so rows 4 to 14
// are drawn.
std::pair<unsigned, unsigned> LumoListWndModel::VisibleRows() const {
  if (header_.columns().empty() || rows_.empty()) return {0, 0};
  // Row i: top = 21 + 19 i - v; drawn while bottom >= 0 and top <= H.
  std::int64_t first = std::max<std::int64_t>(0, (std::int64_t(vpos_) - 40 + kRowHeight) / kRowHeight);
  while (first > 0 && 40 + kRowHeight * (first - 1) - vpos_ >= 0) --first;
  while (first < std::int64_t(rows_.size()) && 40 + kRowHeight * first - vpos_ < 0) ++first;
  std::int64_t last = first;
  while (last < std::int64_t(rows_.size()) && 21 + kRowHeight * last - vpos_ <= size_.cy) ++last;
  return {static_cast<unsigned>(first), static_cast<unsigned>(last)};
}

std::vector<std::uint8_t> LumoListWndModel::SelectionRecord(Point click) const {
  std::vector<std::uint8_t> rec;
  rec.reserve(16 + 8 * selection_.size());
  // The record is a run of 32-bit values: total size in bytes, click x, click y and count, then an
  // index and the low 32 bits of the data pointer for each row. Two selected rows make 32 bytes.
  Put32(rec, static_cast<std::uint32_t>(16 + 8 * selection_.size()));
  Put32(rec, static_cast<std::uint32_t>(click.x));
  Put32(rec, static_cast<std::uint32_t>(click.y));
  Put32(rec, static_cast<std::uint32_t>(selection_.size()));
  for (unsigned s : selection_) {
    Put32(rec, s);
    Put32(rec, static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(rows_[s].GetData())));
  }
  return rec;
}

void LumoListWndModel::OnLMouseDown(Point p) {
  bool ctrl = keys_ && keys_->IsDown(kVkControl);
  auto row = RowAt(p);
  if (!row) {
    if (!ctrl) {
      SetFlags(false);
      selection_.clear();
    }
    return;
  }
  if (ctrl) {
    auto it = std::find(selection_.begin(), selection_.end(), *row);
    bool was = it != selection_.end();
    if (was) selection_.erase(it);
    else selection_.push_back(*row);
    rows_[*row].SetSelected(!was);
  } else {
    SetFlags(false);
    selection_.assign(1, *row);
    SetFlags(true);
  }
}

void LumoListWndModel::OnRMouseDown(Point p) {
  auto row = RowAt(p);
  // A right click on a selected row keeps the whole selection, so that a command can apply to all
  // of it.
  if (!row || rows_[*row].IsSelected()) return;
  SetFlags(false);
  selection_.assign(1, *row);
  SetFlags(true);
}

// Returns false only when the handler destroyed this model; the caller must not touch it after
// that. The record is a local buffer, so its address is valid only during the notification.
bool LumoListWndModel::Click(Point p, std::uint32_t code) {
  if (selection_.empty() || !RowAt(p)) return true;
  std::vector<std::uint8_t> rec = SelectionRecord(p);
  auto alive = alive_.Watch();
  if (notify_) notify_(code, reinterpret_cast<std::uintptr_t>(rec.data()), 0);
  return !alive.expired();
}

void LumoListWndModel::OnLMouseDblClick(Point p) {
  auto row = RowAt(p);
  if (row && notify_)
    notify_(kMsgRowDblClicked, *row, reinterpret_cast<std::intptr_t>(rows_[*row].GetData()));
}

void LumoListWndModel::OnWheel(int delta) {
  ScrollBarModel& bar = vbar_;
  // A notch of 120 scrolls a third of a page, and turning forward moves up: with a page of 300,
  // delta 120 changes the position by -100. Deltas below a full notch are cut to 0.
  std::int64_t p = (std::int64_t(delta / 120) * std::int64_t(bar.GetPageLen())) / -3 + std::int64_t(bar.GetCurPos());
  // Clamped before the cast, since a negative position would become a huge unsigned one.
  bar.SetCurPos(static_cast<std::uint32_t>(std::clamp<std::int64_t>(p, 0, 0xFFFFFFFF)));
}

void LumoListWndModel::OnSizeChanged(int dx, int dy) {
  size_.cx += dx;
  size_.cy += dy;
  if (dx != 0) {
    hbar_.OnSizeChanged(dx, 0);
    hbar_.SetPageLen(static_cast<std::uint32_t>(std::max<std::int64_t>(std::int64_t(hbar_.GetPageLen()) + dx, 0)));
  }
  if (dy != 0) {
    vbar_.OnSizeChanged(0, dy);
    vbar_.SetPageLen(static_cast<std::uint32_t>(std::max<std::int64_t>(std::int64_t(vbar_.GetPageLen()) + dy, 0)));
  }
}

void LumoListWndModel::EnsureRowVisible(unsigned row) {
  if (row >= rows_.size()) return;
  std::int64_t top = std::int64_t(kRowHeight) * row;  // content offset of the row below the header
  std::int64_t room = std::int64_t(size_.cy) - ColumnTopArrayModel::kHeight - kScrollThick;
  std::int64_t v = vpos_;
  // Scrolls no further than needed. With 100 pixels of room and v = 50, row 10 spans 190 to 209,
  // so v becomes 109; a row already in full view changes nothing.
  if (top < v) v = top;
  else if (top + kRowHeight > v + room) v = top + kRowHeight - room;
  else return;
  vbar_.SetCurPos(static_cast<std::uint32_t>(std::max<std::int64_t>(v, 0)));
}

void LumoListWndModel::OnHeader(std::uint32_t code, std::uintptr_t w, std::intptr_t) {
  // A resized column changes the total width, which is the horizontal bar's range.
  if (code == kMsgColumnResized) hbar_.SetAllLen(static_cast<std::uint32_t>(MesureDrawWidth()));
  else if (code == kMsgColumnClicked) Sort(static_cast<unsigned>(w));
}

namespace {
// Stable LSD radix sort of items by an unsigned key of keyBits bits (11-bit digits; a digit every
// key shares costs no pass): items of equal keys keep their order, as a stable merge sort leaves
// them, in a few linear passes.
template <typename Item, typename KeyOf>
void RadixSort(std::vector<Item>& a, unsigned keyBits, KeyOf keyOf) {
  constexpr unsigned kDigit = 11;
  constexpr std::uint64_t kMask = (1u << kDigit) - 1;
  const std::size_t n = a.size();
  // Rounds up: 32-bit keys take 3 passes. With 0 bits all keys are equal and the order is already
  // right.
  const unsigned passes = (keyBits + kDigit - 1) / kDigit;
  if (n < 2 || passes == 0) return;
  // One read of the items fills the counts for all passes. They stay valid because a pass only
  // reorders items and does not change how often a digit occurs.
  std::vector<std::uint32_t> count(std::size_t(passes) << kDigit, 0);
  for (const Item& x : a) {
    std::uint64_t k = keyOf(x);
    for (unsigned p = 0; p < passes; ++p) ++count[(std::size_t(p) << kDigit) + ((k >> (p * kDigit)) & kMask)];
  }
  std::vector<Item> tmp;
  for (unsigned p = 0; p < passes; ++p) {
    std::uint32_t* c = &count[std::size_t(p) << kDigit];
    if (c[(keyOf(a[0]) >> (p * kDigit)) & kMask] == n) continue;
    std::uint32_t sum = 0;
    for (std::size_t d = 0; d <= kMask; ++d) {
      std::uint32_t v = c[d];
      // Counts become start positions: 2, 0, 3 turns into 0, 2, 2.
      c[d] = sum;
      sum += v;
    }
    tmp.resize(n);
    // Items are placed in their present order, which keeps each pass stable. The later passes need
    // that, or they would undo the sorting by the lower digits.
    for (const Item& x : a) tmp[c[(keyOf(x) >> (p * kDigit)) & kMask]++] = x;
    a.swap(tmp);
  }
}

unsigned BitWidth(std::uint64_t v) {
  // Gives 0 for 0 and 3 for 5. The test for 64 comes first because shifting a 64-bit value by 64
  // is undefined.
  unsigned b = 0;
  while (b < 64 && (v >> b) != 0) ++b;
  return b;
}
}  // namespace

void LumoListWndModel::Sort(unsigned column) {
  const auto& cols = header_.columns();
  bool ascending = SortFlag();
  // Flipped before the checks, so a click that sorts nothing still reverses the next sort.
  SortFlag() = !ascending;
  if (column >= cols.size() || rows_.size() < 2) return;
  ColumnType t = cols[column].GetType();
  std::vector<std::uint32_t> order;
  std::size_t n = rows_.size();
  if (t == kColText) {
    // The first eight bytes, each shifted into unsigned order, sort without touching the rows'
    // cells; only equal prefixes compare the whole texts.
    struct TextKey {
      std::uint64_t prefix;
      const char* text;
      std::uint32_t size, index;
    };
    std::vector<TextKey> keyed(n);
    for (std::size_t i = 0; i < n; ++i) {
      const std::string& txt = rows_[i].GetItems()[column].GetTxt();
      std::uint64_t prefix = 0;
      for (std::size_t b = 0; b < 8; ++b) {
        // Flipping the top bit maps signed order to unsigned: 0xD6 becomes 0x56 and 'A' becomes
        // 0xC1, matching CompareSignedBytes. Missing bytes are 0, the same as a real 0x80, and
        // such ties are settled by the full comparison.
        std::uint64_t v = b < txt.size() ? (static_cast<unsigned char>(txt[b]) ^ 0x80u) : 0;
        prefix = prefix << 8 | v;
      }
      // The text pointers refer into rows_, so no row may be moved until the sort of keyed is
      // done.
      keyed[i] = {prefix, txt.data(), static_cast<std::uint32_t>(txt.size()), static_cast<std::uint32_t>(i)};
    }
    auto less = [](const TextKey& a, const TextKey& b) {
      if (a.prefix != b.prefix) return a.prefix < b.prefix;
      return CompareSignedBytes({a.text, a.size}, {b.text, b.size}) < 0;
    };
    if (ascending) std::stable_sort(keyed.begin(), keyed.end(), less);
    else std::stable_sort(keyed.begin(), keyed.end(), [&](const TextKey& a, const TextKey& b) { return less(b, a); });
    order.resize(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = keyed[i].index;
  } else if (t == kColInt64) {
    // Keys as distances from the smallest (from the largest when descending), so that only the
    // bits of their spread are sorted; packed above the row index when both fit one word.
    std::int64_t lo = INT64_MAX, hi = INT64_MIN;
    for (std::size_t i = 0; i < n; ++i) {
      std::int64_t v = rows_[i].GetItems()[column].GetBigNum();
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    // Subtracted as unsigned because the distance between two int64 values can overflow a signed
    // one. For 100, 105 and 130 the spread is 30, which needs 5 bits.
    const std::uint64_t spread = static_cast<std::uint64_t>(hi) - static_cast<std::uint64_t>(lo);
    const unsigned keyBits = BitWidth(spread), indexBits = BitWidth(n - 1);
    auto keyAt = [&](std::size_t i) {
      std::uint64_t k = static_cast<std::uint64_t>(rows_[i].GetItems()[column].GetBigNum()) - static_cast<std::uint64_t>(lo);
      // With that spread, 105 has key 5 ascending and 25 descending.
      return ascending ? k : spread - k;
    };
    order.resize(n);
    if (keyBits + indexBits <= 64) {
      std::vector<std::uint64_t> keyed(n);
      // With three rows the index takes 2 bits, so key 5 of row 1 is stored as 5 << 2 | 1 = 21.
      // Shifting right gives back the key and masking gives back the row.
      for (std::size_t i = 0; i < n; ++i) keyed[i] = keyAt(i) << indexBits | i;
      RadixSort(keyed, keyBits, [&](std::uint64_t x) { return x >> indexBits; });
      for (std::size_t i = 0; i < n; ++i) order[i] = static_cast<std::uint32_t>(keyed[i] & ((std::uint64_t(1) << indexBits) - 1));
    } else {
      // When key and index do not fit 64 bits together, the index travels beside the key.
      struct WideKey {
        std::uint64_t key;
        std::uint32_t index;
      };
      std::vector<WideKey> keyed(n);
      for (std::size_t i = 0; i < n; ++i) keyed[i] = {keyAt(i), static_cast<std::uint32_t>(i)};
      RadixSort(keyed, keyBits, [](const WideKey& x) { return x.key; });
      for (std::size_t i = 0; i < n; ++i) order[i] = keyed[i].index;
    }
  } else if (t == kColUnsigned || t == kColSigned || t == kColImage) {
    // A 32-bit key (signed ones shifted into unsigned order, inverted for descending) above the row
    // index in one 64-bit word.
    std::vector<std::uint64_t> keyed(n);
    for (std::size_t i = 0; i < n; ++i) {
      const ColumnItem& c = rows_[i].GetItems()[column];
      // Flipping the sign bit puts negatives first: -1 becomes 0x7FFFFFFF, just below 0 at
      // 0x80000000.
      std::uint32_t k = t == kColUnsigned ? c.GetUnsignedNum() : static_cast<std::uint32_t>(c.GetNum()) ^ 0x80000000u;
      // The complement reverses the order but leaves equal keys equal, so ties still keep their
      // row order.
      if (!ascending) k = ~k;
      keyed[i] = std::uint64_t(k) << 32 | i;
    }
    RadixSort(keyed, 32, [](std::uint64_t x) { return x >> 32; });
    order.resize(n);
    // The cast drops the key in the upper half and leaves the row index.
    for (std::size_t i = 0; i < n; ++i) order[i] = static_cast<std::uint32_t>(keyed[i]);
  } else {
    return;  // unknown types compare equal: the order stays
  }
  std::vector<RowItem> sorted;
  sorted.reserve(n);
  // order names each old row exactly once, so no row is moved from twice.
  for (std::uint32_t i : order) sorted.push_back(std::move(rows_[i]));
  rows_ = std::move(sorted);
  // The selection follows its rows, listed in their new order.
  selection_.clear();
  for (std::size_t i = 0; i < n; ++i)
    if (rows_[i].IsSelected()) selection_.push_back(static_cast<unsigned>(i));
}

}  // namespace rk::e2d
