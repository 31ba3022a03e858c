// Layout of an icon grid without windows: equal spaced cells filled row by row, the content height
// for the scroll bar, the item under a point and the cell of an item at a scroll offset.
#pragma once

namespace rk {

struct IconCell {
  int x = 0, y = 0, w = 0, h = 0;
};

struct IconGridLayout {
  int width = 0;               // client width
  int spacingX = 1, spacingY = 1;
  int count = 0;
  int scrollY = 0;             // pixels scrolled down

  int Columns() const;         // at least 1
  int ContentHeight() const;   // rows x spacingY
  // The cell of an item in client coordinates; w and h are the spacing.
  IconCell Cell(int index) const;
  // The item whose cell holds the point (client coordinates), -1 between or beyond the items.
  int ItemAt(int x, int y) const;
  // The largest scroll offset for a client of the given height.
  int MaxScroll(int clientHeight) const;
};

}  // namespace rk
