/*
 * Turns pairs of spectrum values into bar levels and works out which part of the bar picture to
 * draw for each. SetSpectrum stores the levels that Bar reads later, and null data leaves them as
 * they were.
 */
#include "client/SpectrumPanel.h"

#include <algorithm>

namespace rk {

std::int32_t SpectrumLevel(std::int16_t re, std::int16_t im) {
  const std::uint32_t r = std::uint32_t(std::int32_t(re)), i = std::uint32_t(std::int32_t(im));
  // Two values of -32768 sum to 2^31, which reads as negative and so gives level 0.
  const std::int32_t sum = std::int32_t(r * r + i * i);
  if (sum <= 0) return 0;
  std::uint32_t root = 0;
  // Builds the root from the highest bit down, keeping a bit while the square still fits: 3 and 4
  // give 25, which keeps 4, rejects 6 and ends at 5.
  for (std::uint32_t bit = 1u << 15; bit; bit >>= 1) {
    const std::uint32_t c = root | bit;
    if (std::uint64_t(c) * c <= std::uint32_t(sum)) root = c;
  }
  return std::int32_t(root);
}

void TSpectrumLevels::SetSpectrum(const std::int16_t* data, std::uint16_t length) {
  if (!data) return;
  const int pairs = std::min(int(length / 2), kBarCount);
  for (int j = 0; j < pairs; ++j) levels_[std::size_t(j)] = SpectrumLevel(data[2 * j], data[2 * j + 1]);
}

BarRect TSpectrumLevels::Bar(int i, int w, int h, int panelHeight) const {
  BarRect r;
  if (i < 0 || i >= kBarCount || w <= 0 || h <= 0) return r;
  const std::int64_t level = std::max<std::int32_t>(levels_[std::size_t(i)], 0);
  // With h 40 and level 51, c is 8: rows 32 to 39 of the picture fill the panel's lowest 8 rows.
  const int c = int(std::min<std::int64_t>(h, std::int64_t(h) * level / kMaxLevel));
  r.left = i * w + kSpacing;
  r.right = (i + 1) * w + kSpacing;
  r.top = panelHeight - c;
  r.bottom = panelHeight;
  r.sourceTop = h - c;
  return r;
}

}  // namespace rk
