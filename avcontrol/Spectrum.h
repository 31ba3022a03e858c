// The spectrum of event 203: every 100 ms, a 256-point FFT (no window) of the last 256 samples
// played. Pair k (0..7) is the largest-magnitude bin among bins 16k+1 .. 16k+16 (the lowest on ties),
// its real and imaginary parts divided by 16384 and saturated to 16 bits.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace rk::av {

inline constexpr std::size_t kFftPoints = 256;
inline constexpr std::size_t kFftLength = 16;  // values of event 203: eight re/im pairs

class SpectrumWindow {
 public:
  // Appends played samples; only the last 256 are kept (zeros before any).
  void Push(const std::int16_t* samples, std::size_t count);
  void Clear();
  std::array<std::int16_t, kFftLength> Compute() const;

 private:
  std::array<std::int16_t, kFftPoints> ring_{};
  std::size_t next_ = 0;
};

// The pairs of one block of exactly 256 samples.
std::array<std::int16_t, kFftLength> SpectrumPairs(const std::int16_t* samples256);

}  // namespace rk::av
