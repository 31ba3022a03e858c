/*
 * Sorts faces into tabs and runs the paged grid of one tab. Cells are numbered through all pages,
 * so a cell's number is also its index in entries_. MouseMove records the hovered cell,
 * UpdatePreview copies it to previewed_, and Click answers only while the two agree, so
 * UpdatePreview must follow a move before a click can count.
 */
#include "client/EmotionGrid.h"

#include "shared/Debug.h"
#include "shared/DelphiFormat.h"
#include "shared/TextNumber.h"

namespace rk {

std::vector<std::vector<EmotionEntry>> AssignFaces(const TEmotionManager& catalogue,
                                                   const std::function<bool(const std::string&)>& exists) {
  std::vector<std::vector<EmotionEntry>> tabs(catalogue.Tabs().size());
  for (const auto& f : catalogue.Faces()) {
    const std::int32_t group = TextToIntDef(f.type, 1);
    if (group < 1 || group > static_cast<std::int32_t>(tabs.size())) {
      WriteLog(Format("emotion picker: face %s names no tab (%s)", {f.picture, f.type}));
      continue;
    }
    // Groups count from 1, so type "3" goes to tabs[2]. Without an exists function the face counts
    // as having no picture.
    tabs[static_cast<std::size_t>(group - 1)].push_back({f.picture, f.type, f.name, exists && exists(f.picture)});
  }
  return tabs;
}

void TEmotionGrid::SetEntries(std::vector<EmotionEntry> entries) {
  entries_ = std::move(entries);
  page_ = 0;
  hovered_ = previewed_ = -1;
}

int TEmotionGrid::PageCount() const {
  // Rounds up: 90 entries make one page, 91 make two and none make 0, for which CanNext is false.
  return static_cast<int>((entries_.size() + kPerPage - 1) / kPerPage);
}

void TEmotionGrid::Prior() {
  if (CanPrior()) --page_;
}

void TEmotionGrid::Next() {
  if (CanNext()) ++page_;
}

std::string TEmotionGrid::PageLabel() const { return Format("%d/%d", {page_ + 1, PageCount()}); }

TEmotionGrid::Point TEmotionGrid::ThumbPosition(int i) {
  const int margin = (kCell - kThumb) / 2;
  // Pages lie side by side on the sheet. Index 107 is page 1, column 2, row 1, so x = 450 + 60 + 3
  // = 513 and y = 30 + 3 = 33.
  return {(i / kPerPage) * kCols * kCell + ((i % kPerPage) % kCols) * kCell + margin,
          ((i % kPerPage) / kCols) * kCell + margin};
}

TEmotionGrid::Point TEmotionGrid::SheetSize() const { return {kCell * kCols * PageCount(), kCell * kRows + 1}; }

bool TEmotionGrid::MouseMove(int x, int y) {
  int index = -1;
  // The sign tests are needed because division rounds towards zero: -5 / 30 is 0 and would hit the
  // first column. The index may lie past the last face; UpdatePreview checks that.
  if (x >= 0 && y >= 0 && x / kCell < kCols && y / kCell < kRows) index = x / kCell + (y / kCell) * kCols + kPerPage * page_;
  if (index == hovered_) return false;
  hovered_ = index;
  return true;
}

TEmotionGrid::Preview TEmotionGrid::UpdatePreview() {
  Preview p;
  if (hovered_ < 0 || hovered_ >= static_cast<int>(entries_.size())) {
    previewed_ = -1;
    return p;
  }
  p.show = true;
  const int column = (hovered_ % kPerPage) % kCols;
  p.side = column < 4 ? Preview::RightEdge : column > kCols - 5 ? Preview::LeftEdge : Preview::Stay;
  // Must be worked out before previewed_ is set below, or the two would be equal and no picture
  // would load.
  p.load = hovered_ != previewed_ && entries_[static_cast<std::size_t>(hovered_)].hasPicture;
  previewed_ = hovered_;
  return p;
}

std::optional<EmotionEntry> TEmotionGrid::Click() const {
  if (previewed_ < 0 || previewed_ != hovered_ || previewed_ >= static_cast<int>(entries_.size())) return std::nullopt;
  const EmotionEntry& e = entries_[static_cast<std::size_t>(previewed_)];
  if (!e.hasPicture) return std::nullopt;  // a blank cell is inert
  return e;
}

TEmotionGrid::Point PickerPosition(TEmotionGrid::Point at, int width, int height, int screenWidth, int screenHeight) {
  // Each axis is decided alone, and touching the edge is allowed: on a screen 800 wide, a popup
  // 100 wide stays at 700 but moves from 701 to 601.
  return {at.x + width > screenWidth ? at.x - width : at.x, at.y + height > screenHeight ? at.y - height : at.y};
}

}  // namespace rk
