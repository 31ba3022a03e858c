// Wall time of one call, for benchmarks that time their own figure and its anchor in the same
// iteration (counters "ours" and "anchor", see BenchMain.cpp).
#pragma once
#include <chrono>

namespace rk::bench {

template <class F>
double SecondsOf(F&& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace rk::bench
