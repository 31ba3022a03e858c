// One tab of the emoticon picker: a paged 15 x 6 grid of 24 x 24 thumbnails drawn once into one
// sheet, page buttons, a preview of the hovered face's animated picture beside the grid and a hint
// with its name. A click on a face raises OnSelect(picture, type).
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/EmotionGrid.h"
#include "shared/Platform.h"
#include "ui/win/Button.h"
#include "ui/win/HintWindow.h"
#include "ui/win/Image.h"
#include "ui/win/Label.h"
#include "ui/win/Panel.h"

namespace rk {

class TframeEmotion : public ui::Panel {
 public:
  static constexpr COLORREF kGridColor = 13816530, kFrameColor = 16744448;
  static constexpr int kGridWidth = TEmotionGrid::kCell * TEmotionGrid::kCols + 1;
  static constexpr int kGridHeight = TEmotionGrid::kCell * TEmotionGrid::kRows + 2;

  // folder: the picker's folder with its trailing backslash; pictures are read through files.
  TframeEmotion(ui::Control* parent, IFileSystem& files, std::string folder);
  ~TframeEmotion() override;

  // Adds one face; its thumbnail is the top-left square of the picture's first frame, scaled to
  // 24 x 24, with the colour of its top-left pixel transparent. A missing or bad picture gives a
  // blank cell that cannot be chosen.
  void AddFace(const EmotionEntry& entry);
  // Draws the sheet of all pages and goes back to the first page.
  void LayoutGrid();

  std::function<void(const std::string& picture, const std::string& type)> OnSelect;

  // Mouse input of the grid (grid coordinates), as its window gets it.
  void GridMouseMove(int x, int y);
  void GridClick();
  void GridMouseLeave();
  void HidePreview();

  const TEmotionGrid& grid() const { return grid_; }
  const std::string& LastPicture() const { return lastPicture_; }
  std::uint32_t SheetPixel(int x, int y) const;  // 0xRRGGBB of the sheet, for tests

  ui::Control* pbImgs = nullptr;  // the grid
  ui::Button* btnPrior = nullptr;
  ui::Button* btnNext = nullptr;
  ui::Label* lblPages = nullptr;
  ui::Button* btnClose = nullptr;
  ui::Panel* pnlPreview = nullptr;
  ui::Image* imgPreview = nullptr;
  bool hintShown() const { return hint_ && hint_->shown(); }

 private:
  class Sheet;
  friend class Sheet;
  void PaintGrid(HDC dc);
  void UpdatePages();
  void ReleaseSheet();

  IFileSystem& files_;
  std::string folder_;
  std::vector<EmotionEntry> entries_;
  std::vector<std::vector<std::uint32_t>> thumbs_;  // 24 x 24 on white, per entry (empty: blank cell)
  TEmotionGrid grid_;
  HBITMAP sheet_ = nullptr;
  std::uint32_t* sheetBits_ = nullptr;
  int sheetWidth_ = 0, sheetHeight_ = 0;
  std::string lastPicture_;
  std::unique_ptr<ui::HintWindow> hint_;  // made when first needed
};

}  // namespace rk
