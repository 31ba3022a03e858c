// LumoListWnd with its header, rows and cells over the list model.
#include <cstring>
#include <memory>

#include "engine2d/widgets/ListModel.h"
#include "engine2d/widgets/win/ScrollParts.h"
#include "engine2d/widgets/win/Win32Keys.h"

namespace e2d = rk::e2d;
using namespace lumo::widgets;

namespace {

const D3DXCOLOR kClear(1, 1, 1, 0);
// Both heights come from the model, so the drawn rows and the model's own geometry stay in step.
constexpr int kHeaderHeight = e2d::ColumnTopArrayModel::kHeight;
constexpr int kRowHeight = e2d::LumoListWndModel::kRowHeight;

// Converts a cell to the model's form. The image travels as an untyped pointer together with its
// frame and its number, which is the sort key; a type not listed keeps only its type tag.
e2d::ColumnItem ToModel(const ColumnItem& c) {
  switch (c.GetType()) {
    case ColumnUnsignedNum: return e2d::ColumnItem(static_cast<std::uint32_t>(c.GetUnsignedNum()));
    case ColumnNum: return e2d::ColumnItem(static_cast<std::int32_t>(c.GetNum()));
    case ColumnBigNum: return e2d::ColumnItem(static_cast<std::int64_t>(c.GetBigNum()));
    case ColumnTxt: return e2d::ColumnItem(std::string_view(c.GetTxt()));
    case ColumnImage: return e2d::ColumnItem(static_cast<const void*>(c.GetImage()), c.GetFrame(), c.GetNum());
    default: return e2d::ColumnItem::OfType(static_cast<e2d::ColumnType>(c.GetType()));
  }
}

// The way back from the model, used for drawing and GetRow. Types other than the four listed come
// back as unsigned numbers. The casts on the image undo the untyped const pointer made by ToModel.
ColumnItem FromModel(const e2d::ColumnItem& c) {
  switch (c.GetType()) {
    case e2d::kColSigned: return ColumnItem(static_cast<int>(c.GetNum()));
    case e2d::kColInt64: return ColumnItem(static_cast<__int64>(c.GetBigNum()));
    case e2d::kColText: return ColumnItem(c.GetTxt().c_str());
    case e2d::kColImage:
      return ColumnItem(const_cast<iLumoImage*>(static_cast<const iLumoImage*>(c.GetImage())), c.GetFrame(), c.GetNum());
    default: return ColumnItem(static_cast<unsigned>(c.GetUnsignedNum()));
  }
}

std::vector<e2d::ColumnItem> ToModel(const ColumnItem* cells, unsigned count) {
  std::vector<e2d::ColumnItem> out;
  out.reserve(count);
  // A null array gives an empty row whatever count says.
  for (unsigned i = 0; cells && i < count; ++i) out.push_back(ToModel(cells[i]));
  return out;
}

// Where an image's frame lands centred in a cell.
CRect Centred(iLumoImage* image, const CRect& cell) {
  // A 16x12 image in a 40x18 cell at (10, 20) lands at (22, 23). An image larger than the cell
  // gets a negative offset and hangs over the edges, as nothing is scaled or cut here.
  const int w = FrameW(image), h = FrameH(image);
  const int x = cell.left + (cell.Width() - w) / 2, y = cell.top + (cell.Height() - h) / 2;
  return CRect(x, y, x + w, y + h);
}

constexpr D3DCOLOR kSelectedText = 0xFFFFFF00, kText = 0xFFFF9C00;

}  // namespace

// ---- ColumnInfo, ColumnItem, RowItem -----------------------------------------------------------

ColumnInfo::ColumnInfo(ColumnType type, unsigned width, const char* title) : type_(type), width_(width) {
  // The capacity comes from sizeof, so title_ has to remain an array; for a pointer this would
  // give the pointer's size.
  CopyField(title_, sizeof title_, title);
}

// Keeps the width at 1 or more: both 0 and -7 become 1, so the cast to unsigned cannot wrap to a
// huge width.
void ColumnInfo::SetWidth(int width) { width_ = width <= 0 ? 1u : static_cast<unsigned>(width); }

ColumnItem::ColumnItem(unsigned value) : type_(ColumnUnsignedNum), unsigned_(value) {}
ColumnItem::ColumnItem(int value) : type_(ColumnNum), signed_(value) {}
ColumnItem::ColumnItem(__int64 value) : type_(ColumnBigNum), big_(value) {}
ColumnItem::ColumnItem(const char* text) : type_(ColumnTxt) { CopyField(text_, sizeof text_, text); }
// The sort key shares signed_ with plain number cells, as a picture has no order of its own.
ColumnItem::ColumnItem(iLumoImage* image, int frame, int sortKey)
    : type_(ColumnImage), signed_(sortKey), image_(image), frame_(frame) {}
ColumnItem::ColumnItem(const ColumnItem& other) = default;
ColumnItem& ColumnItem::operator=(const ColumnItem& other) = default;
ColumnItem::~ColumnItem() = default;

// Both comparisons convert the cells and let the model decide, so cells compared here follow the
// same rule as the model's own.
bool ColumnItem::operator<(const ColumnItem& other) const { return ToModel(*this) < ToModel(other); }
bool ColumnItem::operator>(const ColumnItem& other) const { return ToModel(*this) > ToModel(other); }

void ColumnItem::DrawTo(LumoLayer* layer, LumoFont* font, CRect& cell, bool selected) {
  if (!layer) return;
  if (type_ == ColumnImage) {
    // A missing image or a negative frame leaves the cell empty; the check also keeps a negative
    // frame from turning into a huge unsigned index.
    if (image_ && frame_ >= 0) layer->DrawImage(image_, static_cast<UINT>(frame_), Centred(image_, cell), nullptr, 255);
    return;
  }
  const std::string shown = ToModel(*this).Shown();
  // Text starts 5 pixels inside the cell, the same inset the header uses for titles, so the two
  // line up.
  RECT r{cell.left + 5, cell.top, cell.right, cell.bottom};
  layer->DrawTextA(font, shown.c_str(), -1, &r, DT_VCENTER | DT_SINGLELINE, selected ? kSelectedText : kText);
}

// Same rules as the layer version, but this renderer takes a position and a source rectangle, so
// the frame is first located within the whole image.
void ColumnItem::DrawTo(LumoRender& render, const LumoFont& font, CRect& cell, bool selected) {
  if (type_ == ColumnImage) {
    if (image_ && frame_ >= 0) {
      const CRect src(image_->GetFrameRect(static_cast<UINT>(frame_)));
      const CRect at = Centred(image_, cell);
      render.DrawImage(*image_, at.TopLeft(), &src);
    }
    return;
  }
  const std::string shown = ToModel(*this).Shown();
  RECT r{cell.left + 5, cell.top, cell.right, cell.bottom};
  render.DrawTextA(font, shown.c_str(), -1, &r, DT_VCENTER | DT_SINGLELINE, selected ? kSelectedText : kText);
}

// Copies the cells but merely keeps the header and data pointers and frees neither, so the header
// must outlive the row.
RowItem::RowItem(const ColumnTopArray* header, ColumnItem* cells, unsigned count, void* data)
    : header_(header), data_(data) {
  for (unsigned i = 0; cells && i < count; ++i) cells_.push_back(cells[i]);
}
RowItem::RowItem(const RowItem& other) = default;
RowItem& RowItem::operator=(const RowItem& other) = default;
RowItem::~RowItem() = default;

void RowItem::Reset(ColumnItem* cells, unsigned count, void* data) {
  // Clearing comes before copying, so cells must not point into this row's own storage. The header
  // and the selected state are left as they were.
  cells_.clear();
  for (unsigned i = 0; cells && i < count; ++i) cells_.push_back(cells[i]);
  data_ = data;
}

// Draws the cells that touch the clip range, taking widths from the header. With widths 80, 120
// and 60, row.left at -100 and a clip of 0 to 200, the first cell ends at -20 and is skipped,
// while the second (-20 to 100) and third (100 to 160) are drawn.
void RowItem::DrawTo(LumoLayer* layer, LumoFont* font, const CRect& row, int clipLeft, int clipRight) {
  if (!header_) return;
  int x = row.left;
  // A row may have more or fewer cells than there are columns; the surplus on either side is
  // ignored.
  const unsigned n = std::min<unsigned>(header_->GetColumnCount(), static_cast<unsigned>(cells_.size()));
  for (unsigned j = 0; j < n; ++j) {
    const int w = static_cast<int>(header_->GetColumnWidth(j));
    if (x + w >= clipLeft && x <= clipRight) {
      CRect cell(x, row.top, x + w, row.top + kRowHeight);
      cells_[j].DrawTo(layer, font, cell, selected_);
    }
    // Advances for skipped cells too, otherwise the cells after them would slide left.
    x += w;
  }
}

// ---- ColumnTopArray ----------------------------------------------------------------------------

struct ColumnTopArray::Impl {
  explicit Impl(e2d::ColumnTopArrayModel& m) : model(m) {}
  // A reference into the list's model, which therefore has to live longer than this header.
  e2d::ColumnTopArrayModel& model;
  iLumoImage* background = nullptr;
  iLumoImage* divider = nullptr;
  iLumoImage* pressed = nullptr;
  LumoFont* font = nullptr;
  D3DXCOLOR title{0, 0, 0, 1};
  HCURSOR before = nullptr;  // the cursor the sizing one replaced
  // True while the sizing cursor is up, which is also when the saved cursor is meaningful.
  bool sizing = false;
};

ColumnTopArray::ColumnTopArray(iLumoLayer* list, const CRect& rect, const char* background, const char* divider,
                               e2d::ColumnTopArrayModel& model)
    : LumoLayer(list, rect, kClear), impl_(new Impl(model)) {
  // Stock pictures stand in for a null path only. The background is cut into three frames: left
  // end, middle and right end.
  impl_->background = background ? Load(this, background, 3, 1) : LoadTexture(this, "ColumnTopArrayBg.png", 3, 1);
  impl_->divider = divider ? Load(this, divider, 1, 1) : LoadTexture(this, "ColumnTopArraySep.png", 1, 1);
  impl_->pressed = LoadTexture(this, "ColumnTopArrayMDown.png", 1, 1);
  if (Lumo* e = GetMainPresent()) impl_->font = e->GetFont(12, 0, 0, 0, "宋体");
}

ColumnTopArray::~ColumnTopArray() { delete impl_; }

unsigned ColumnTopArray::GetColumnCount() const { return static_cast<unsigned>(impl_->model.columns().size()); }
unsigned ColumnTopArray::GetColumnWidth(unsigned column) const {
  // An index past the last column gives width 0 rather than an error.
  return column < impl_->model.columns().size() ? impl_->model.columns()[column].GetWidth() : 0;
}

bool ColumnTopArray::SetBg(const char* background, const char* divider, const char* pressed) {
  if (!background || !divider || !pressed) return false;
  auto same = [](iLumoImage* a, iLumoImage* b) {
    return a && b && a->GetWidth() == b->GetWidth() && a->GetHeight() == b->GetHeight();
  };
  iLumoImage* bg = Load(this, background, 3, 1);
  iLumoImage* div = Load(this, divider, 1, 1);
  iLumoImage* down = Load(this, pressed, 1, 1);
  // Replaces all three pictures or none. Each new one must load and match the full size of the
  // picture it replaces, so the drawing geometry does not change; a current picture that is null
  // also makes the call fail.
  if (!same(bg, impl_->background) || !same(div, impl_->divider) || !same(down, impl_->pressed)) return false;
  impl_->background = bg;
  impl_->divider = div;
  impl_->pressed = down;
  UpdateLayer(nullptr);
  return true;
}

void ColumnTopArray::OnDraw() {
  const int w = LocalRect(this).Width();
  if (iLumoImage* bg = impl_->background) {
    // The ends keep their width and the middle takes the rest: with w at 300 and frames 10 wide,
    // the pieces cover 0 to 10, 10 to 290 and 290 to 300.
    const int fw = bg->GetFrameWidth();
    DrawImage(bg, 0, CRect(0, 0, fw, kHeaderHeight), nullptr, 255);
    DrawImage(bg, 1, CRect(fw, 0, w - fw, kHeaderHeight), nullptr, 255);
    DrawImage(bg, 2, CRect(w - fw, 0, w, kHeaderHeight), nullptr, 255);
  }
  const auto& cols = impl_->model.columns();
  // Starts at minus the scroll offset, so the titles move sideways together with the rows.
  int l = -impl_->model.scrollOffset();
  for (std::size_t j = 0; j < cols.size(); ++j) {
    const int r = l + static_cast<int>(cols[j].GetWidth());
    if (l + 5 <= w) {
      if (static_cast<int>(j) == impl_->model.pressed())
        DrawImage(impl_->pressed, CRect(l, 0, r, kHeaderHeight), nullptr, 255);
      RECT t{l + 5, 0, r + 5, kHeaderHeight};
      DrawTextA(impl_->font, cols[j].GetTitle().c_str(), -1, &t, DT_VCENTER | DT_SINGLELINE, Argb(impl_->title));
      // Centres the divider on the column's right edge. With r at 100 and a width of 5, it covers
      // 98 to 103; adding dw back after the halving keeps the full width when it is odd.
      const int dw = FrameW(impl_->divider);
      DrawImage(impl_->divider, CRect(r - dw / 2, 0, r - dw / 2 + dw, kHeaderHeight), nullptr, 255);
    }
    l = r;
  }
}

void ColumnTopArray::OnMouseMove(UINT, POINTS local) {
  // If the model reports sizing without a divider hover, neither branch runs and the cursor is
  // left alone.
  const bool sizing = impl_->model.OnMouseMove(ToModel(local));
  if (sizing && impl_->model.dividerHover()) {
    // The cursor to restore is the one found when the hover began, not the sizing one itself.
    HCURSOR replaced = SetCursor(LoadCursor(nullptr, IDC_SIZEWE));
    if (!impl_->sizing) impl_->before = replaced;
    impl_->sizing = true;
  } else if (!sizing && impl_->sizing) {
    impl_->sizing = false;
    // SetCursor returns null when there was no cursor before, so the arrow is the fallback.
    SetCursor(impl_->before ? impl_->before : LoadCursor(nullptr, IDC_ARROW));
  }
}

void ColumnTopArray::OnTouchMov(UINT, SIZE delta) {
  // A drag counts as resizing only if it is on a divider.
  if (!impl_->model.dividerHover()) return;
  SetCursor(LoadCursor(nullptr, IDC_SIZEWE));
  impl_->model.OnTouchMov({delta.cx, delta.cy});
}

void ColumnTopArray::OnTouchEnd(UINT, SIZE) {
  // The widths are noted first because the model's OnTouchEnd gives no result here saying which
  // column changed.
  std::vector<unsigned> before;
  for (const auto& c : impl_->model.columns()) before.push_back(c.GetWidth());
  impl_->model.OnTouchEnd();
  const auto& cols = impl_->model.columns();
  for (std::size_t j = 0; j < cols.size() && j < before.size(); ++j) {
    // The first column whose width differs is reported and the search ends. Going from 80, 120, 60
    // to 80, 150, 60 sends column 1 with width 150, which makes the list refresh its horizontal
    // bar. Equal widths send nothing.
    if (cols[j].GetWidth() == before[j]) continue;
    UpdateLayer(nullptr);
    if (iLumoLayer* list = GetParentLayer()) SendMessageA(list, LUMO_MSG_COLUMNRESIZED, j, cols[j].GetWidth());
    return;
  }
}

void ColumnTopArray::OnLMouseDown(UINT, POINTS local) {
  impl_->model.OnLMouseDown(ToModel(local));
  UpdateLayer(nullptr);
}

void ColumnTopArray::OnLMouseUp(UINT, POINTS) {
  impl_->model.OnLMouseUp();
  UpdateLayer(nullptr);
}

void ColumnTopArray::OnLeftClick(UINT, POINTS local) {
  // The flag is read before and after the click: a change means the click sorted the rows, and
  // only then is the list told. The flag belongs to the model class, not to one list.
  const bool flag = e2d::LumoListWndModel::SortFlag();
  const int column = impl_->model.ColumnAt(local.x);
  impl_->model.OnLeftClick(ToModel(local));  // the list's model sorts
  if (flag == e2d::LumoListWndModel::SortFlag() || column < 0) return;
  if (iLumoLayer* list = GetParentLayer()) SendMessageA(list, LUMO_MSG_COLUMNCLICKED, static_cast<WPARAM>(column), 0);
}

// ---- LumoListWnd -------------------------------------------------------------------------------

struct LumoListWnd::Impl {
  // Declared before the model, which is given its address, so it is destroyed after it.
  Win32KeyState keys;
  std::unique_ptr<e2d::LumoListWndModel> model;
  iLumoImage* selected = nullptr;
  ColumnTopArray* header = nullptr;
  BoundScrollBar* hbar = nullptr;
  BoundScrollBar* vbar = nullptr;
  LumoFont* font = nullptr;
  // The body of a destructor runs before the members go, so the header and bars, which are built
  // on parts of the model, are deleted while the model still exists.
  ~Impl() {
    delete header;
    delete hbar;
    delete vbar;
  }
};

LumoListWnd::LumoListWnd(iLumoLayer* parent, const CRect& rect, const D3DXCOLOR& background, const char* headerBgPath,
                         const char* headerDividerPath)
    : LumoLayer(parent, rect, background), impl_(new Impl) {
  const int w = rect.Width(), h = rect.Height();
  // The model is made first because the bars and the header are each given a part of it. Its
  // notifications go to whatever parent the list has at that moment, or nowhere if there is none.
  impl_->model = std::make_unique<e2d::LumoListWndModel>(
      e2d::Size{w, h}, &impl_->keys, [this](std::uint32_t code, std::uintptr_t wp, std::intptr_t lp) {
        if (iLumoLayer* p = GetParentLayer()) SendMessageA(p, code, wp, lp);
      });
  impl_->selected = LoadTexture(this, "lwbgselected.png", 1, 1);
  // The horizontal bar lies along the bottom edge; the vertical one hugs the right edge and starts
  // below the header.
  impl_->hbar = new BoundScrollBar(this, CPoint(0, h - e2d::kScrollThick), impl_->model->hbar());
  impl_->vbar = new BoundScrollBar(this, CPoint(w - e2d::kScrollThick, kHeaderHeight), impl_->model->vbar());
  impl_->header = new ColumnTopArray(this, CRect(0, 0, w, kHeaderHeight), headerBgPath, headerDividerPath,
                                     impl_->model->header());
  if (Lumo* e = GetMainPresent()) impl_->font = e->GetFont(12, 0, 0, 0, "宋体");
  UpdateLayer(nullptr);
}

LumoListWnd::~LumoListWnd() { delete impl_; }

// To be called after changes to the rows or the vertical position: the bar reads the model again
// before the list is redrawn.
void LumoListWnd::OnRowChanged() {
  impl_->vbar->Sync();
  UpdateLayer(nullptr);
}

// Counterpart for column widths, which affect the horizontal bar, the header and the cells alike.
void LumoListWnd::OnColumnChanged() {
  impl_->hbar->Sync();
  impl_->header->UpdateLayer(nullptr);
  UpdateLayer(nullptr);
}

void LumoListWnd::EnsureRowVisible(unsigned row) {
  impl_->model->EnsureRowVisible(row);
  OnRowChanged();
}

bool LumoListWnd::Init(ColumnInfo* columns, unsigned count) {
  std::vector<e2d::ColumnInfo> cols;
  // A null array hands the model an empty column list. Both refreshes below run even if the model
  // refuses, so the display follows whatever state it is left in.
  for (unsigned i = 0; columns && i < count; ++i)
    cols.emplace_back(static_cast<e2d::ColumnType>(columns[i].GetType()), columns[i].GetWidth(), columns[i].GetTitle());
  const bool ok = impl_->model->Init(cols);
  OnColumnChanged();
  OnRowChanged();
  return ok;
}

bool LumoListWnd::InsertRow(unsigned position, ColumnItem* cells, unsigned count, void* data) {
  // When the model refuses the row, nothing is redrawn and the caller gets false.
  if (!impl_->model->InsertRow(position, ToModel(cells, count), data)) return false;
  OnRowChanged();
  return true;
}

bool LumoListWnd::AppandRow(ColumnItem* cells, unsigned count, void* data) {
  // Appending is inserting at the position just past the last row.
  return InsertRow(GetRowCount(), cells, count, data);
}

bool LumoListWnd::ResetRow(unsigned index, ColumnItem* cells, unsigned count, void* data) {
  if (!impl_->model->ResetRow(index, ToModel(cells, count), data)) return false;
  // Replacing a row leaves the row count alone, so a redraw is enough and the scroll bar needs no
  // sync.
  UpdateLayer(nullptr);
  return true;
}

bool LumoListWnd::DelteRow(unsigned index) {
  if (!impl_->model->DelteRow(index)) return false;
  OnRowChanged();
  return true;
}

void LumoListWnd::Clear() {
  impl_->model->Clear();
  OnRowChanged();
}

void LumoListWnd::SelectAll() {
  impl_->model->SelectAll();
  UpdateLayer(nullptr);
}

unsigned LumoListWnd::GetRowCount() const { return impl_->model->GetRowCount(); }
void* LumoListWnd::GetRowData(unsigned index) const { return impl_->model->GetRowData(index); }

bool LumoListWnd::GetRow(unsigned index, std::vector<ColumnItem>& cells) const {
  std::vector<e2d::ColumnItem> row;
  // A bad index leaves the caller's vector untouched, as it is cleared only after the model has
  // delivered the row.
  if (!impl_->model->GetRow(index, row)) return false;
  cells.clear();
  for (const e2d::ColumnItem& c : row) cells.push_back(FromModel(c));
  return true;
}

// The type of key picks the overload, and with it the model's unsigned or signed search: a plain 5
// takes the int version, 5u this one.
int LumoListWnd::FindRowByColumn(int column, unsigned key) {
  return impl_->model->FindRowByColumn(column, static_cast<std::uint32_t>(key));
}
int LumoListWnd::FindRowByColumn(int column, int key) {
  return impl_->model->FindRowByColumn(column, static_cast<std::int32_t>(key));
}

bool LumoListWnd::SetColumnTopBg(const char* background, const char* divider, const char* pressed) {
  return impl_->header && impl_->header->SetBg(background, divider, pressed);
}

bool LumoListWnd::SetScrollBarBgH(const char* a, const char* b, const char* c, const char* d, const char* e,
                                  const char* f) {
  return impl_->hbar && impl_->hbar->SetBg(a, b, c, d, e, f);
}
bool LumoListWnd::SetScrollBarBgV(const char* a, const char* b, const char* c, const char* d, const char* e,
                                  const char* f) {
  return impl_->vbar && impl_->vbar->SetBg(a, b, c, d, e, f);
}

int LumoListWnd::MesureDrawHeight() const { return impl_->model->MesureDrawHeight(); }
int LumoListWnd::MesureDrawWidth() const { return impl_->model->MesureDrawWidth(); }
std::vector<unsigned> LumoListWnd::GetSelection() const { return impl_->model->selection(); }

// Paints only the rows the model calls visible, converting each to a temporary RowItem. The model
// keeps the data, so nothing drawn here has to be stored or kept up to date.
void LumoListWnd::OnDraw() {
  const e2d::LumoListWndModel& m = *impl_->model;
  // The cast is there to reach header() from a const model; the columns are only read.
  const auto& cols = const_cast<e2d::LumoListWndModel&>(m).header().columns();
  if (cols.empty() || m.rows().empty()) return;
  const CRect r = LocalRect(this);
  const e2d::Point pos = m.scrollPos();
  const auto [first, last] = m.VisibleRows();
  std::vector<ColumnItem> cells;
  // The range is half open: last is the row after the final visible one.
  for (unsigned i = first; i < last; ++i) {
    const e2d::RowItem& row = m.rows()[i];
    // With a header 22 high, rows of 20 and a scroll position of 50, row 3 starts at 22 + 60 - 50
    // = 32.
    const int top = kHeaderHeight + kRowHeight * static_cast<int>(i) - pos.y;
    // Drawn before the cells so that it lies beneath them, and across the full list width however
    // far the columns are scrolled.
    if (row.IsSelected()) DrawImage(impl_->selected, CRect(0, top, r.Width(), top + kRowHeight), nullptr, 255);
    cells.clear();
    for (const e2d::ColumnItem& c : row.GetItems()) cells.push_back(FromModel(c));
    RowItem drawn(impl_->header, cells.data(), static_cast<unsigned>(cells.size()), row.GetData());
    drawn.SetSelected(row.IsSelected());
    // The sideways scroll shifts the row's left edge, while the clip range stays fixed to the
    // list, so RowItem can skip columns outside it.
    drawn.DrawTo(this, impl_->font, CRect(-pos.x, top, r.Width() - pos.x, top + kRowHeight), 0, r.Width());
  }
}

void LumoListWnd::OnMessage(iLumoLayer* sender, UINT msg, WPARAM w, LPARAM l) {
  // The base class sees every message first, including those without a sender.
  LumoLayer::OnMessage(sender, msg, w, l);
  if (!sender) return;
  if (sender == impl_->hbar && msg == LUMO_MSG_HSCROLLED) {
    // The header starts its columns at the scroll offset, so a sideways scroll has to redraw it as
    // well; a vertical one does not.
    impl_->header->UpdateLayer(nullptr);
    UpdateLayer(nullptr);
  } else if (sender == impl_->vbar && msg == LUMO_MSG_VSCROLLED) {
    UpdateLayer(nullptr);
  } else if (sender == impl_->header && msg == LUMO_MSG_COLUMNRESIZED) {
    OnColumnChanged();
  } else if (sender == impl_->header && msg == LUMO_MSG_COLUMNCLICKED) {
    UpdateLayer(nullptr);  // sorted by the model
  }
}

void LumoListWnd::OnLMouseDown(UINT, POINTS local) {
  impl_->model->OnLMouseDown(ToModel(local));
  UpdateLayer(nullptr);
}

void LumoListWnd::OnRMouseDown(UINT, POINTS local) {
  // This is a copy, compared afterwards so that a right press that leaves the selection alone
  // costs no redraw.
  const auto before = impl_->model->selection();
  impl_->model->OnRMouseDown(ToModel(local));
  if (impl_->model->selection() != before) UpdateLayer(nullptr);
}

void LumoListWnd::OnLeftClick(UINT, POINTS local) { impl_->model->OnLeftClick(ToModel(local)); }
void LumoListWnd::OnRightClick(UINT, POINTS local) { impl_->model->OnRightClick(ToModel(local)); }
void LumoListWnd::OnLMouseDblClick(UINT, POINTS local) { impl_->model->OnLMouseDblClick(ToModel(local)); }

void LumoListWnd::OnWheel(UINT, short delta, POINTS) {
  // The wheel moves the position inside the model, so the vertical bar has to be synced
  // afterwards.
  impl_->model->OnWheel(delta);
  OnRowChanged();
}

// The model learns the new size first, then the child layers are fitted to it. Growing by 40
// across and shrinking by 10 down widens the header and horizontal bar by 40, moves the vertical
// bar 40 right and shortens it by 10, and lifts the horizontal bar by 10.
void LumoListWnd::OnSizeChanged(int dw, int dh) {
  impl_->model->OnSizeChanged(dw, dh);
  if (dw != 0) {
    impl_->header->ReAdjustSize(dw, 0);
    impl_->hbar->ReAdjustSize(dw, 0);
    const CRect v = RectOf(impl_->vbar);
    impl_->vbar->SetPos(CPoint(v.left + dw, v.top));
  }
  if (dh != 0) {
    impl_->vbar->ReAdjustSize(0, dh);
    const CRect hb = RectOf(impl_->hbar);
    impl_->hbar->SetPos(CPoint(hb.left, hb.top + dh));
  }
  // Synced after the bars have been resized and moved, so they work from their final size.
  impl_->hbar->Sync();
  impl_->vbar->Sync();
  LumoLayer::OnSizeChanged(dw, dh);
}
