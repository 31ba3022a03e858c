// The emoticon picker without windows: faces assigned to tabs by their group's position, the paged
// 15 x 6 grid of each tab with its sheet positions, hover, preview side and clicks, and where the
// popup opens. A face whose picture is missing keeps a blank, inert cell so cells and faces stay in
// step.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "client/EmotionManager.h"

namespace rk {

struct EmotionEntry {
  std::string picture, type, name;
  bool hasPicture = false;
};

// One list per tab of the catalogue; a face goes to tab number (its type text as a number, 1 when it
// is not one); faces naming no tab are left out with a log line. exists(picture) tells whether the
// picture file is there.
std::vector<std::vector<EmotionEntry>> AssignFaces(const TEmotionManager& catalogue,
                                                   const std::function<bool(const std::string&)>& exists);

class TEmotionGrid {
 public:
  static constexpr int kCell = 30, kCols = 15, kRows = 6, kPerPage = kCols * kRows, kThumb = 24;

  void SetEntries(std::vector<EmotionEntry> entries);  // back to the first page, nothing hovered
  const std::vector<EmotionEntry>& Entries() const { return entries_; }

  int PageCount() const;
  int Page() const { return page_; }
  bool CanPrior() const { return page_ > 0; }
  bool CanNext() const { return page_ < PageCount() - 1; }
  void Prior();
  void Next();
  std::string PageLabel() const;  // "1/2"

  struct Point {
    int x = 0, y = 0;
    bool operator==(const Point&) const = default;
  };
  static Point ThumbPosition(int index);  // on the sheet of all pages
  Point SheetSize() const;

  // Mouse move in the grid's coordinates: true when the hovered cell changed.
  bool MouseMove(int x, int y);
  int Hovered() const { return hovered_; }
  // The preview after a move: hidden, or shown for the hovered face at the grid's right edge
  // (columns 0-3), its left edge (columns 11-14) or where it was (4-10).
  struct Preview {
    bool show = false;
    enum Side { Stay, RightEdge, LeftEdge } side = Stay;
    bool load = false;  // a new face to load (not the one already shown)
  };
  Preview UpdatePreview();
  int Previewed() const { return previewed_; }
  // A click chooses the previewed face when it is the hovered one and has a picture.
  std::optional<EmotionEntry> Click() const;

 private:
  std::vector<EmotionEntry> entries_;
  int page_ = 0, hovered_ = -1, previewed_ = -1;
};

// Where the popup opens: at the point, or up and to the left of it when it would leave the screen.
TEmotionGrid::Point PickerPosition(TEmotionGrid::Point at, int width, int height, int screenWidth, int screenHeight);

}  // namespace rk
