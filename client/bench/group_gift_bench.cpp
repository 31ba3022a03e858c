// The group gift dialog's Prepare at 500 and 5,000 users against std::stable_sort of the same
// records: a flat ratio means the fill is not quadratic.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "client/GroupGiftModel.h"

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
  for (auto _ : state) {
    m.Prepare(users, 100, gifts);
    benchmark::DoNotOptimize(m.Rows().data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_StableSortOfRecords(benchmark::State& state) {
  auto users = Users(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto copy = users;
    std::stable_sort(copy.begin(), copy.end(), [](const auto& a, const auto& b) { return a.weight > b.weight; });
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_Prepare)->Arg(500)->Arg(5000);
BENCHMARK(BM_StableSortOfRecords)->Arg(500)->Arg(5000);
BENCHMARK_MAIN();
