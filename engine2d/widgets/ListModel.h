// Model of LumoListWnd, the report list: typed columns (ColumnInfo) in a header (ColumnTopArray)
// with resizing and title clicks, rows of typed cells (RowItem, ColumnItem), multi-selection with
// Ctrl, the selection record sent with clicks, scrolling and the stable sort by a column whose
// direction alternates through one flag shared by every list.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine2d/Geometry.h"
#include "engine2d/widgets/ScrollModel.h"
#include "engine2d/widgets/Seams.h"

namespace rk::e2d {

enum ColumnType : std::int32_t { kColUnsigned = 0, kColSigned = 1, kColInt64 = 2, kColText = 3, kColImage = 4 };

class ColumnInfo {
 public:
  ColumnInfo(ColumnType type, std::uint32_t width, std::string_view title);
  ColumnType GetType() const { return type_; }
  std::uint32_t GetWidth() const { return width_; }
  void SetWidth(int width) { width_ = width <= 0 ? 1u : static_cast<std::uint32_t>(width); }
  const std::string& GetTitle() const { return title_; }

 private:
  ColumnType type_;
  std::uint32_t width_;
  std::string title_;  // at most 31 bytes
};

class ColumnItem {
 public:
  explicit ColumnItem(std::uint32_t v) : type_(kColUnsigned), u_(v) {}
  explicit ColumnItem(std::int32_t v) : type_(kColSigned), i_(v) {}
  explicit ColumnItem(std::int64_t v) : type_(kColInt64), big_(v) {}
  explicit ColumnItem(std::string_view text);
  ColumnItem(const void* image, std::int32_t frame, std::int32_t sortKey)
      : type_(kColImage), i_(sortKey), image_(image), frame_(frame) {}
  // A cell of a type no column has (for hosts that pass raw values).
  static ColumnItem OfType(ColumnType t);

  ColumnType GetType() const { return type_; }
  std::uint32_t GetUnsignedNum() const { return u_; }
  std::int32_t GetNum() const { return i_; }
  std::int64_t GetBigNum() const { return big_; }
  const std::string& GetTxt() const { return text_; }
  const void* GetImage() const { return image_; }
  std::int32_t GetFrame() const { return frame_; }
  // The text drawn in the cell ("%u", "%d", "%I64d" or the text; empty for an image).
  std::string Shown() const;

  // Numbers by value, texts whole as signed bytes, images by sort key; other types are equal.
  bool operator<(const ColumnItem& o) const;
  bool operator>(const ColumnItem& o) const { return o < *this; }

 private:
  ColumnType type_;
  std::uint32_t u_ = 0;
  std::int32_t i_ = 0;
  std::int64_t big_ = 0;
  std::string text_;
  const void* image_ = nullptr;
  std::int32_t frame_ = 0;
};

// Texts compared byte by byte as signed 8-bit numbers, a shorter prefix first.
int CompareSignedBytes(std::string_view a, std::string_view b);

class RowItem {
 public:
  RowItem(std::vector<ColumnItem> cells, void* data) : cells_(std::move(cells)), data_(data) {}
  void Reset(std::vector<ColumnItem> cells, void* data) { cells_ = std::move(cells); data_ = data; }
  void SetData(void* d) { data_ = d; }
  void* GetData() const { return data_; }
  void SetSelected(bool s) { selected_ = s; }
  bool IsSelected() const { return selected_; }
  const std::vector<ColumnItem>& GetItems() const { return cells_; }

 private:
  std::vector<ColumnItem> cells_;
  void* data_;
  bool selected_ = false;
};

// The header: columns, pressed column, divider hover and drag. notify goes to the list: 0x505
// (column, new width), 0x506 (column, 0).
class ColumnTopArrayModel {
 public:
  static constexpr int kHeight = 21;
  explicit ColumnTopArrayModel(NotifyFn notify = {}) : notify_(std::move(notify)) {}
  std::vector<ColumnInfo>& columns() { return columns_; }
  const std::vector<ColumnInfo>& columns() const { return columns_; }
  int pressed() const { return pressed_; }
  bool dividerHover() const { return hover_; }
  int scrollOffset() const { return offset_; }
  void SetScrollOffset(int o) { offset_ = o; }
  // Column under header x (scroll offset applied), -1 past the last title.
  int ColumnAt(int x) const;

  // True when the cursor should be the sizing one.
  bool OnMouseMove(Point p);
  void OnTouchMov(Size delta);
  void OnTouchEnd();
  void OnLMouseDown(Point p);
  void OnLMouseUp() { pressed_ = -1; }
  void OnLeftClick(Point p);

 private:
  std::vector<ColumnInfo> columns_;
  int pressed_ = -1;
  int offset_ = 0;
  bool hover_ = false, dragging_ = false, dragged_ = false;
  int resize_ = -1;
  int distance_ = 0;
  NotifyFn notify_;
};

class LumoListWndModel {
 public:
  static constexpr int kRowHeight = 19;
  // notify goes to the list's parent: 0x1422 / 0x1408 (address of the selection record, 0), 0x507.
  LumoListWndModel(Size size, IKeyState* keys, NotifyFn notify = {});
  LumoListWndModel(const LumoListWndModel&) = delete;
  LumoListWndModel& operator=(const LumoListWndModel&) = delete;

  bool Init(const std::vector<ColumnInfo>& columns);
  bool InsertRow(unsigned position, std::vector<ColumnItem> cells, void* data);
  bool AppandRow(std::vector<ColumnItem> cells, void* data) { return InsertRow(GetRowCount(), std::move(cells), data); }
  bool ResetRow(unsigned index, std::vector<ColumnItem> cells, void* data);
  bool DelteRow(unsigned index);
  void Clear();
  void SelectAll();
  unsigned GetRowCount() const { return static_cast<unsigned>(rows_.size()); }
  void* GetRowData(unsigned index) const { return index < rows_.size() ? rows_[index].GetData() : nullptr; }
  bool GetRow(unsigned index, std::vector<ColumnItem>& cells) const;
  int FindRowByColumn(int column, std::uint32_t key) const;
  int FindRowByColumn(int column, std::int32_t key) const;
  int MesureDrawHeight() const { return static_cast<int>(rows_.size()) * kRowHeight; }
  int MesureDrawWidth() const;
  const std::vector<unsigned>& selection() const { return selection_; }
  const std::vector<RowItem>& rows() const { return rows_; }
  ColumnTopArrayModel& header() { return header_; }
  ScrollBarModel& hbar() { return hbar_; }
  ScrollBarModel& vbar() { return vbar_; }
  Point scrollPos() const { return {hpos_, vpos_}; }

  // The row under a point of the list, if any.
  std::optional<unsigned> RowAt(Point p) const;
  // Rows whose band is in view: [first, last).
  std::pair<unsigned, unsigned> VisibleRows() const;
  // The selection record: size, x, y, n, then (row, data) pairs, all 32-bit little-endian.
  std::vector<std::uint8_t> SelectionRecord(Point click) const;

  void OnLMouseDown(Point p);
  void OnRMouseDown(Point p);
  // False when the parent destroyed the list.
  bool OnLeftClick(Point p) { return Click(p, kMsgListLeftClick); }
  bool OnRightClick(Point p) { return Click(p, kMsgListRightClick); }
  void OnLMouseDblClick(Point p);
  void OnWheel(int delta);
  void OnSizeChanged(int dx, int dy);
  // Scrolls so that the row lies between the header and the horizontal bar, as drawn.
  void EnsureRowVisible(unsigned row);
  // Sorts by a column (stable); the direction flips the library-wide flag.
  void Sort(unsigned column);
  static bool& SortFlag();

 private:
  bool CheckCells(const std::vector<ColumnItem>& cells) const;
  void OnRowChanged();
  void OnHeader(std::uint32_t code, std::uintptr_t w, std::intptr_t l);
  bool Click(Point p, std::uint32_t code);
  void SetFlags(bool on);

  Size size_;
  IKeyState* keys_;
  NotifyFn notify_;
  ColumnTopArrayModel header_;
  ScrollBarModel hbar_, vbar_;
  std::vector<RowItem> rows_;
  std::vector<unsigned> selection_;
  unsigned lastCount_ = 0;
  int hpos_ = 0, vpos_ = 0;
  AliveFlag alive_;
};

}  // namespace rk::e2d
