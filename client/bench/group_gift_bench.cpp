// The group gift dialog's Prepare at 500 and 5,000 users against std::stable_sort of the same
// records in the same run: a flat ratio means the fill is not quadratic.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "client/GroupGiftModel.h"
#include "tests/support/BenchTiming.h"

namespace {

std::vector<rk::TUserEntry> Users(int n) {
  std::vector<rk::TUserEntry> out;
  unsigned x = 5;
  for (int i = 0; i < n; ++i) {
    x = x * 1103515245u + 12345u;
    rk::TUserEntry e;
    e.id = 1000 + i;
    e.nick = "用户" + std::to_string(i);
    e.weight = static_cast<std::int16_t>((x >> 16) % 12 * 20);
    out.push_back(e);
  }
  return out;
}

void BM_Prepare(benchmark::State& state) {
  auto users = Users(static_cast<int>(state.range(0)));
  auto gifts = std::make_shared<rk::GiftCatalog>();
  rk::TGroupGiftModel m;
  double ours = 0, anchor = 0;
  for (auto _ : state) {
    ours += rk::bench::SecondsOf([&] {
      m.Prepare(users, 100, gifts);
      benchmark::DoNotOptimize(m.Rows().data());
    });
    anchor += rk::bench::SecondsOf([&] {
      auto copy = users;
      std::stable_sort(copy.begin(), copy.end(), [](const auto& a, const auto& b) { return a.weight > b.weight; });
      benchmark::DoNotOptimize(copy.data());
    });
  }
  state.counters["ours"] = ours / static_cast<double>(state.iterations());
  state.counters["anchor"] = anchor / static_cast<double>(state.iterations());
  state.SetLabel("s/prepare; std::stable_sort; <= 2");
}

}  // namespace

BENCHMARK(BM_Prepare)->Arg(500)->Arg(5000);
