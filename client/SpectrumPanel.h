// The levels of the 8-bar spectrum strip over a video picture, and where each bar is drawn.
#pragma once
#include <array>
#include <cstdint>

namespace rk {

struct BarRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int sourceTop = 0;  // first row of the bar picture copied (to its bottom)
};

class TSpectrumLevels {
 public:
  static constexpr int kBarCount = 8;
  static constexpr int kMaxLevel = 255;
  static constexpr int kSpacing = 1;

  // Pair j of data (re at 2j, im at 2j + 1): level = floor(sqrt(re^2 + im^2)), the sum computed
  // unsigned and read as signed, 0 when negative. The first 8 pairs set the levels; with fewer,
  // the other levels keep their values.
  void SetSpectrum(const std::int16_t* data, std::uint16_t length);
  const std::array<std::int32_t, kBarCount>& Levels() const { return levels_; }

  // Bar i of a bar picture of w x h pixels in a panel panelHeight high: its bottom
  // min(h, h * level / 255) rows.
  BarRect Bar(int i, int w, int h, int panelHeight) const;

 private:
  std::array<std::int32_t, kBarCount> levels_{};
};

// The pair's level as above.
std::int32_t SpectrumLevel(std::int16_t re, std::int16_t im);

}  // namespace rk
