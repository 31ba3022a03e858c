// Docking of child controls: Top, Bottom, Left and Right take their edge of the space that is left
// (in that order of kinds, each kind in creation order), Client fills what remains. None keeps its
// bounds. Invisible controls take no space.
#pragma once
#include <vector>

namespace rk::ui {

enum class Align { None, Top, Bottom, Left, Right, Client };

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};

struct DockItem {
  Align align = Align::None;
  Rect bounds;  // current bounds: the size along the docked axis is kept
  bool visible = true;
};

// New bounds of every item (same order) inside a client area of width x height.
std::vector<Rect> DockLayout(int width, int height, const std::vector<DockItem>& items);

}  // namespace rk::ui
