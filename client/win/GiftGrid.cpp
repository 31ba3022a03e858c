/*
 * Makes an IconGrid show gifts by taking over its drawing and mouse callbacks and keeping a
 * GiftInfo pointer in each item's data. Fill replaces catalogue, pictures and items together.
 * catalog_ shares ownership of the catalogue, so the pointers that SelectedGift and ShowHint read
 * back stay valid while the items are listed.
 */
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include "client/win/GiftGrid.h"

#include <utility>

#include "client/GiftDialogRules.h"

namespace rk {

namespace {

constexpr COLORREF kSelectedCell = 16310705;

}  // namespace

TGiftGrid::TGiftGrid(IconGrid& grid) : grid_(grid) {
  grid_.SetPictureWidth(TGiftPictureList::kSize);
  grid_.DrawPicture = [this](HDC dc, int picture, int x, int y) {
    if (pictures_.Handle()) ImageList_Draw(pictures_.Handle(), picture, dc, x, y, ILD_TRANSPARENT);
  };
  grid_.OnDrawItem = [this](HDC dc, int index, const RECT& cell, bool selected) {
    return DrawItem(dc, index, cell, selected);
  };
  grid_.OnHover = [this](int x, int y) { ShowHint(x, y); };
  grid_.OnLeave = [this] { hint_.Hide(); };
}

// The callbacks capture this, so none may stay in the grid once this object is gone.
TGiftGrid::~TGiftGrid() {
  grid_.DrawPicture = nullptr;
  grid_.OnDrawItem = nullptr;
  grid_.OnHover = nullptr;
  grid_.OnLeave = nullptr;
}

void TGiftGrid::Fill(std::shared_ptr<const GiftCatalog> catalog, const std::vector<GiftGridItem>& items) {
  grid_.Clear();  // before the catalogue its items point into may go
  catalog_ = std::move(catalog);
  // The previous pictures stay built, but the grid has no items left to use them.
  if (!catalog_) return;
  pictures_.Build(*catalog_);
  for (const GiftGridItem& it : items) grid_.AddItem(it.caption, it.picture, reinterpret_cast<std::intptr_t>(it.gift));
}

const GiftInfo* TGiftGrid::SelectedGift() const {
  const int i = grid_.selected();
  return i >= 0 ? reinterpret_cast<const GiftInfo*>(grid_.ItemData(i)) : nullptr;
}

void TGiftGrid::ShowHint(int x, int y) {
  const int i = grid_.ItemAt(x, y);
  if (i < 0) {
    hint_.Hide();
    return;
  }
  // The grid reports client coordinates and the hint takes screen ones. It is shown one cursor
  // height lower so that the pointer does not cover it.
  POINT p{x, y};
  ClientToScreen(grid_.hwnd(), &p);
  hintText_ = GiftListHint(*reinterpret_cast<const GiftInfo*>(grid_.ItemData(i)));
  hint_.ShowAt(p.x, p.y + win::CursorHeight(), hintText_);
}

bool TGiftGrid::DrawItem(HDC dc, int index, const RECT& cell, bool selected) {
  // False leaves an unselected cell to the grid's own drawing.
  if (!selected) return false;
  HBRUSH b = CreateSolidBrush(kSelectedCell);
  FillRect(dc, &cell, b);
  DeleteObject(b);
  const int picture = grid_.Picture(index);
  if (picture >= 0 && pictures_.Handle())
    ImageList_Draw(pictures_.Handle(), picture, dc, cell.left + 8, cell.top + 2, ILD_TRANSPARENT);
  // The caption starts below the picture: 2 pixels above it, kSize for the picture, then a gap of
  // 4.
  RECT text{cell.left + 2, cell.top + 2 + TGiftPictureList::kSize + 4, cell.right - 1, cell.bottom - 2};
  SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, grid_.textColor());
  std::wstring w = ui::Wide(grid_.Caption(index));
  DrawTextW(dc, w.c_str(), -1, &text, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
  return true;
}

}  // namespace rk
