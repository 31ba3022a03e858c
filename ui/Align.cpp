/*
 * Lays out docked controls by shrinking one free rectangle, held as four edges. Each pass over the
 * items handles one kind, and every docked item moves the edge it took, so the pass order decides
 * who gets the corners. In a 100 x 50 area, a Top of height 10 and a Left of width 30 leave a
 * Client {30, 10, 70, 40}.
 */
#include "ui/Align.h"

#include <algorithm>

namespace rk::ui {

std::vector<Rect> DockLayout(int width, int height, const std::vector<DockItem>& items) {
  std::vector<Rect> out;
  out.reserve(items.size());
  for (const auto& it : items) out.push_back(it.bounds);
  // Negative sizes become 0, which keeps the clamp bounds below in order.
  int left = 0, top = 0, right = std::max(width, 0), bottom = std::max(height, 0);
  auto pass = [&](Align kind) {
    for (size_t i = 0; i < items.size(); ++i) {
      const DockItem& it = items[i];
      if (it.align != kind || !it.visible) continue;
      Rect& r = out[i];
      const int w = right - left, h = bottom - top;
      switch (kind) {
        case Align::Top: {
          int size = std::clamp(it.bounds.h, 0, h);
          r = {left, top, w, size};
          top += size;
          break;
        }
        case Align::Bottom: {
          int size = std::clamp(it.bounds.h, 0, h);
          r = {left, bottom - size, w, size};
          bottom -= size;
          break;
        }
        case Align::Left: {
          int size = std::clamp(it.bounds.w, 0, w);
          r = {left, top, size, h};
          left += size;
          break;
        }
        case Align::Right: {
          int size = std::clamp(it.bounds.w, 0, w);
          r = {right - size, top, size, h};
          right -= size;
          break;
        }
        // Client moves no edge, so several Client items get the same rectangle.
        case Align::Client: r = {left, top, w, h}; break;
        case Align::None: break;
      }
    }
  };
  pass(Align::Top);
  pass(Align::Bottom);
  pass(Align::Left);
  pass(Align::Right);
  pass(Align::Client);
  return out;
}

}  // namespace rk::ui
