// The dirty-word filter with 1,000 and 10,000 words over 200- and 3,000-byte lines, against the
// literal loop (one GbkReplaceAll per word) of the same list and lines. Both must give the same bytes.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "client/DirtyWords.h"
#include "tests/support/BenchTiming.h"
#include "shared/GbkText.h"

namespace {

// The fixed seed gives the same list on each run. Words have two to four parts and may repeat.
std::vector<std::string> Words(int n) {
  static const char* const parts[] = {"坏", "蛋", "傻", "瓜", "笨", "x", "y", "骗", "子", "垃", "圾", "z"};
  std::vector<std::string> out;
  unsigned x = 777;
  for (int i = 0; i < n; ++i) {
    std::string w;
    for (int k = 0; k < 2 + i % 3; ++k) {
      x = x * 1103515245u + 12345u;
      // Takes the upper bits because the low bits of such a generator repeat after a short period.
      w += parts[(x >> 16) % 12];
    }
    out.push_back(w);
  }
  return out;
}

// The filler is cut to the wanted size before the tags go around it, so the result is longer than
// bytes.
std::string Line(std::size_t bytes) {
  std::string s;
  const char* text = "今天天气很好我们去公园散步吧坏蛋 hello world ";
  while (s.size() < bytes) s += text;
  return "<FONT style=\"font:9pt 宋体\">" + std::string(rk::GbkCut(s, bytes)) + "</FONT>";
}

std::string Literal(const std::vector<std::string>& words, std::string s) {
  // Each word runs over the result of the words before it, so the cost grows with word count times
  // line length.
  for (const auto& w : words)
    if (!w.empty()) s = rk::GbkReplaceAll(s, w, "***");
  return s;
}

void BM_Filter(benchmark::State& state) {
  auto words = Words(static_cast<int>(state.range(0)));
  rk::TDirtyWords filter(words);
  std::string line = Line(static_cast<std::size_t>(state.range(1)));
  // Checked once, outside the timed loop; a mismatch ends the benchmark without any figures.
  if (filter.FilterHtml(line) != Literal(words, line)) {
    state.SkipWithError("filter and literal loop disagree");
    return;
  }
  double ours = 0, anchor = 0;
  for (auto _ : state) {
    // Both sides are timed in the same iteration, so a change in machine load affects them alike.
    ours += rk::bench::SecondsOf([&] { benchmark::DoNotOptimize(filter.FilterHtml(line)); });
    anchor += rk::bench::SecondsOf([&] { benchmark::DoNotOptimize(Literal(words, line)); });
  }
  state.counters["ours"] = ours / static_cast<double>(state.iterations());
  state.counters["anchor"] = anchor / static_cast<double>(state.iterations());
  state.SetLabel("s/line; GbkReplaceAll per word; <= 1");
}

}  // namespace

BENCHMARK(BM_Filter)->Args({1000, 200})->Args({1000, 3000})->Args({10000, 200})->Args({10000, 3000});
