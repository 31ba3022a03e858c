// One search keystroke (refill with pinyin, then match) at 1,000 and 5,000 users, against
// std::string::find of the typed text over the same display texts.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "client/UserSearch.h"

namespace {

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
    out.push_back(s + "\t" + std::to_string(100000 + i));
  }
  return out;
}

void BM_SearchKeystroke(benchmark::State& state) {
  auto nicks = Nicks(static_cast<int>(state.range(0)));
  Box box;
  rk::TDataCollection c(&box);
  std::size_t found = 0;
  c.OnFill = [&](rk::TDataCollection& col) {
    for (std::size_t i = 0; i < nicks.size(); ++i) col.AddItem(std::to_string(i), nicks[i], "公麦\t会员");
  };
  c.OnFound = [&](const std::string&) { ++found; };
  for (auto _ : state) c.EditChange();
  benchmark::DoNotOptimize(found);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_PlainFind(benchmark::State& state) {
  auto nicks = Nicks(static_cast<int>(state.range(0)));
  std::size_t found = 0;
  for (auto _ : state)
    for (const auto& s : nicks) found += s.find("zs") != std::string::npos;
  benchmark::DoNotOptimize(found);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_SearchKeystroke)->Arg(1000)->Arg(5000);
BENCHMARK(BM_PlainFind)->Arg(1000)->Arg(5000);
BENCHMARK_MAIN();
