// Models of LumoProgressBar (a percentage 0..99 drawn from three-part pictures) and
// LumoFakeProgressBar (two looks alternating every 200 ms).
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "engine2d/Geometry.h"

namespace rk::e2d {

// A tiled picture frame over a rectangle.
struct FramePart {
  int frame;
  Rect rect;
  friend bool operator==(const FramePart&, const FramePart&) = default;
};

class LumoProgressBarModel {
 public:
  // progress 100 and above (and negative values) are ignored: 99 is the fullest.
  void SetProgress(int p) {
    if (static_cast<unsigned>(p) <= 99) progress_ = p;
  }
  int GetProgress() const { return progress_; }
  // Background caps and middle for a w x h bar with background frames bgFrameWidth wide.
  static std::vector<FramePart> Background(Size bar, int bgFrameWidth);
  // The filled part; empty when the fill is not longer than the front's two caps.
  std::vector<FramePart> Fill(Size bar, int frontFrameWidth) const;

 private:
  int progress_ = 0;
};

class LumoFakeProgressBarModel {
 public:
  static constexpr std::uint32_t kTimer = 1, kPeriod = 200;
  // The bar's width for a requested width: 46 plus whole 13-pixel steps.
  static int BarWidth(int width);
  explicit LumoFakeProgressBarModel(int width) : width_(BarWidth(width)) {}
  int width() const { return width_; }
  bool firstLook() const { return first_; }
  void OnTimer(std::uint32_t id) {
    if (id == kTimer) first_ = !first_;
  }
  void SetProgress(int p) { progress_ = p; }
  int GetProgress() const { return progress_; }
  // Left, middle and right pictures of the current look (frame 0 of each).
  std::vector<Rect> Parts() const;

 private:
  int width_;
  bool first_ = true;
  int progress_ = 0;
};

}  // namespace rk::e2d
