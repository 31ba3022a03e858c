// One search keystroke (the refill with pinyin, then the match) at 1,000 and 5,000 users, against
// std::string::find of the typed text over the same display texts, timed in the same run.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "client/UserSearch.h"
#include "tests/support/BenchTiming.h"

namespace {

// Measures what one edit event costs the search collection. The box reports fixed text and focus,
// EditChange is called directly, and the OnFill callback supplies the items, so it has to be set
// before the loop. Both timed parts read the same nicks, built once from a constant seed.
class Box : public rk::ISearchBox {
 public:
  std::string Text() const override { return "zs"; }
  bool Focused() const override { return true; }
};

std::vector<std::string> Nicks(int n) {
  static const char* const parts[] = {"张", "三", "李", "四", "王", "五", "赵", "六", "小", "明", "a", "B"};
  std::vector<std::string> out;
  unsigned x = 12345;
  for (int i = 0; i < n; ++i) {
    std::string s;
    for (int k = 0; k < 4; ++k) {
      x = x * 1103515245u + 12345u;
      s += parts[(x >> 16) % 12];
    }
    // The display text is four random pieces, a tab and a number counting up from 100000.
    out.push_back(s + "\t" + std::to_string(100000 + i));
  }
  return out;
}

void BM_SearchKeystroke(benchmark::State& state) {
  auto nicks = Nicks(static_cast<int>(state.range(0)));
  Box box;
  rk::TDataCollection c(&box);
  std::size_t found = 0, plain = 0;
  c.OnFill = [&](rk::TDataCollection& col) {
    for (std::size_t i = 0; i < nicks.size(); ++i) col.AddItem(std::to_string(i), nicks[i], "公麦\t会员");
  };
  c.OnFound = [&](const std::string&) { ++found; };
  double ours = 0, anchor = 0;
  for (auto _ : state) {
    ours += rk::bench::SecondsOf([&] { c.EditChange(); });
    anchor += rk::bench::SecondsOf([&] {
      // No piece contains "zs", so find scans each text to its end and plain stays 0.
      for (const auto& s : nicks) plain += s.find("zs") != std::string::npos;
    });
  }
  // Using both counts keeps the compiler from dropping the anchor loop as dead code.
  benchmark::DoNotOptimize(found + plain);
  state.counters["ours"] = ours / static_cast<double>(state.iterations());
  state.counters["anchor"] = anchor / static_cast<double>(state.iterations());
  state.SetLabel("s/keystroke; std::string::find; <= 200");
}

}  // namespace

BENCHMARK(BM_SearchKeystroke)->Arg(1000)->Arg(5000);
