/*
 * Splits progress bars into left cap, middle and right cap rectangles for drawing.
 */
#include "engine2d/widgets/ProgressModel.h"

#include <cmath>

namespace rk::e2d {

std::vector<FramePart> LumoProgressBarModel::Background(Size bar, int fw) {
  return {{0, {0, 0, fw, bar.cy}}, {1, {fw, 0, bar.cx - fw, bar.cy}}, {2, {bar.cx - fw, 0, bar.cx, bar.cy}}};
}

std::vector<FramePart> LumoProgressBarModel::Fill(Size bar, int ffw) const {
  if (progress_ == 0) return {};
  // A 200 wide bar at 50 with 10 wide caps gives f = 100 and parts 0-10, 10-90 and 90-100.
  int f = static_cast<int>(std::trunc(bar.cx * (progress_ / 100.0)));
  if (2 * ffw >= f) return {};
  return {{0, {0, 0, ffw, bar.cy}}, {1, {ffw, 0, f - ffw, bar.cy}}, {2, {f - ffw, 0, f, bar.cy}}};
}

// 100 gives 46 + 13 * 4 = 98.
int LumoFakeProgressBarModel::BarWidth(int width) { return 46 + 13 * ((width - 46) / 13); }

std::vector<Rect> LumoFakeProgressBarModel::Parts() const {
  return {{0, 0, 20, 12}, {20, 0, width_ - 26, 12}, {width_ - 26, 0, width_, 12}};
}

}  // namespace rk::e2d
