/*
 * Keeps the latest samples in a ring and reduces their Fourier transform to a few strong bins.
 * Compute puts the ring in time order and passes it to SpectrumPairs, which transforms it, picks a
 * bin per band and scales it.
 */
#include "avcontrol/Spectrum.h"

#include <cmath>
#include <complex>
#include <numbers>

namespace rk::av {
namespace {

void Fft(std::array<std::complex<double>, kFftPoints>& a) {
  constexpr std::size_t n = kFftPoints;
  // Puts the values in bit-reversed order, as the in-place passes below need: index 1 (00000001)
  // trades places with 128 (10000000). j counts up with its bits mirrored, and i < j makes each
  // swap happen once.
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  // Each pass joins neighbouring transforms of len / 2 points into one of len points, from 2 up to
  // 256.
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const double angle = -2 * std::numbers::pi / double(len);
    const std::complex<double> step(std::cos(angle), std::sin(angle));
    for (std::size_t i = 0; i < n; i += len) {
      std::complex<double> w(1, 0);
      for (std::size_t k = 0; k < len / 2; ++k) {
        const auto u = a[i + k], v = a[i + k + len / 2] * w;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
        w *= step;
      }
    }
  }
}

std::int16_t Scaled(double part) {
  // Rounds toward zero, so parts smaller than 16384 in size become 0. The clamps must precede the
  // cast, which is undefined for values out of range.
  const double v = std::trunc(part / 16384.0);
  if (v > 32767) return 32767;
  if (v < -32768) return -32768;
  return std::int16_t(v);
}

}  // namespace

std::array<std::int16_t, kFftLength> SpectrumPairs(const std::int16_t* samples) {
  std::array<std::complex<double>, kFftPoints> a;
  for (std::size_t i = 0; i < kFftPoints; ++i) a[i] = samples[i];
  Fft(a);
  std::array<std::int16_t, kFftLength> out{};
  for (std::size_t k = 0; k < kFftLength / 2; ++k) {
    // Bin 0, the constant level, is left out: pair 0 covers bins 1 to 16 and pair 7 covers 113 to
    // 128.
    std::size_t best = 16 * k + 1;
    for (std::size_t b = best + 1; b <= 16 * k + 16; ++b)
      if (std::norm(a[b]) > std::norm(a[best])) best = b;
    out[2 * k] = Scaled(a[best].real());
    out[2 * k + 1] = Scaled(a[best].imag());
  }
  return out;
}

void SpectrumWindow::Push(const std::int16_t* samples, std::size_t count) {
  if (count > kFftPoints) {
    samples += count - kFftPoints;
    count = kFftPoints;
  }
  for (std::size_t i = 0; i < count; ++i) {
    ring_[next_] = samples[i];
    next_ = (next_ + 1) % kFftPoints;
  }
}

void SpectrumWindow::Clear() {
  ring_.fill(0);
  next_ = 0;
}

std::array<std::int16_t, kFftLength> SpectrumWindow::Compute() const {
  std::array<std::int16_t, kFftPoints> ordered;
  // next_ is the slot to be overwritten next and so holds the oldest sample.
  for (std::size_t i = 0; i < kFftPoints; ++i) ordered[i] = ring_[(next_ + i) % kFftPoints];
  return SpectrumPairs(ordered.data());
}

}  // namespace rk::av
