// The icon list of catalogue gifts that the world gift dialog and the gift-list dialogs share: each
// gift with its own picture and caption, the gift's hint under the cursor, the selected cell drawn
// highlighted, and the selected gift. It works the dialog's IconGrid (a child of the dialog, which
// also holds this object) and keeps the catalogue its items point into.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/GiftInfoManager.h"
#include "client/win/GiftPictureList.h"
#include "client/win/IconGrid.h"
#include "ui/win/HintWindow.h"

namespace rk {

struct GiftGridItem {
  std::string caption;
  int picture = -1;  // into the catalogue's pictures; -1 none
  const GiftInfo* gift = nullptr;
};

class TGiftGrid {
 public:
  explicit TGiftGrid(IconGrid& grid);
  ~TGiftGrid();  // the grid may outlive this object: its callbacks are cleared
  TGiftGrid(const TGiftGrid&) = delete;
  TGiftGrid& operator=(const TGiftGrid&) = delete;

  // Empties the list, then lists items of catalog (which may be null: the list stays empty).
  void Fill(std::shared_ptr<const GiftCatalog> catalog, const std::vector<GiftGridItem>& items);
  const GiftInfo* SelectedGift() const;
  void HideHint() { hint_.Hide(); }
  bool hintShown() const { return hint_.shown(); }
  const std::string& hintText() const { return hintText_; }  // the last hint shown

 private:
  void ShowHint(int x, int y);
  bool DrawItem(HDC dc, int index, const RECT& cell, bool selected);
  IconGrid& grid_;
  std::shared_ptr<const GiftCatalog> catalog_;
  TGiftPictureList pictures_;
  ui::HintWindow hint_;
  std::string hintText_;
};

}  // namespace rk
