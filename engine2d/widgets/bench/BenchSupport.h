// Timing and heap counting shared by the widget benchmarks.
#pragma once
#include <algorithm>
#include <chrono>
#include <cstddef>

namespace rk::e2d::bench {

template <typename F>
double Seconds(F&& f) {
  auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The best of a few runs of setup-then-measure.
template <typename Setup, typename F>
double Best(int runs, Setup&& setup, F&& f) {
  double best = 1e300;
  for (int i = 0; i < runs; ++i) {
    setup();
    best = std::min(best, Seconds(f));
  }
  return best;
}

}  // namespace rk::e2d::bench
