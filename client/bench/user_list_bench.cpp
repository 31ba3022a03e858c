// Adding 5,000 users to the list (sorted insertion of their rows), against std::stable_sort of the
// same weights, timed in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "client/UserListModel.h"
#include "tests/support/BenchTiming.h"

namespace {

// Orders the same users by weight in two ways, one at a time through the list model and all at
// once with a sort, and reports the mean seconds of both. The view callbacks do nothing, so no
// drawing cost enters the figure. Users and sort keys are built before the timed loop.
class NullView : public rk::IUserListView {
 public:
  void InsertRow(std::size_t, const rk::TUserEntry&) override {}
  void DeleteRow(std::size_t) override {}
  void UpdateRow(std::size_t, const rk::TUserEntry&) override {}
  void ClearRows() override {}
  void SetCaptions(const std::string&, const std::string&, const std::string&) override {}
  void SelectTab(int) override {}
};

std::vector<rk::UserFields> Users(int n) {
  static const std::uint16_t vips[] = {0, 100, 1010, 1030, 1050, 1060, 2012, 2025, 2500};
  std::vector<rk::UserFields> out;
  unsigned x = 99;
  for (int i = 0; i < n; ++i) {
    // The generator starts from a constant, so each run gets the same users and timings stay
    // comparable.
    x = x * 1103515245u + 12345u;
    rk::UserFields f;
    f.id = 100000 + i;
    f.nick = "用户" + std::to_string(i);
    f.vip = vips[(x >> 16) % 9];
    f.role = (x >> 8) % 50 == 0 ? 25 : 1;
    out.push_back(f);
  }
  return out;
}

void BM_AddUsers(benchmark::State& state) {
  auto users = Users(static_cast<int>(state.range(0)));
  std::vector<std::pair<std::int16_t, std::int32_t>> keys;
  for (const auto& u : users) keys.emplace_back(rk::UserWeight(u.role, u.vip, u.star), u.id);
  double ours = 0, anchor = 0;
  for (auto _ : state) {
    ours += rk::bench::SecondsOf([&] {
      NullView view;
      rk::TUserListModel list(view, nullptr);
      for (const auto& u : users) list.AddUser(u);
      benchmark::DoNotOptimize(list.RowCount());
    });
    anchor += rk::bench::SecondsOf([&] {
      // Sorting in place would hand the next iteration sorted input, so a fresh copy is taken, and
      // its cost counts towards the anchor.
      auto k = keys;
      // Heavier weights go first; equal weights keep the order of users, as ids are not compared.
      std::stable_sort(k.begin(), k.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
      benchmark::DoNotOptimize(k.data());
    });
  }
  state.counters["ours"] = ours / static_cast<double>(state.iterations());
  state.counters["anchor"] = anchor / static_cast<double>(state.iterations());
  state.SetLabel("s/list; std::stable_sort; <= 50");
}

}  // namespace

BENCHMARK(BM_AddUsers)->Arg(5000);
