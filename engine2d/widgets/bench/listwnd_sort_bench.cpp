// Sorting and appending list rows: the list's stable sort against std::stable_sort of the same
// keys, and the cost of appending as the list grows.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>

#include "engine2d/widgets/ListModel.h"
#include "engine2d/widgets/bench/BenchSupport.h"
#include "engine2d/widgets/tests/Fakes.h"

namespace rk::e2d {
namespace {

// Builds one repeatable set of 100,000 rows and times the list model on it in two ways.
// BM_ListSort sorts one column while 10,000 rows are selected and sets that against sorting the
// bare keys of the same column. BM_ListAppend times the first and the last 1,000 rows of one
// growing list. Both store their figures as "ours" and "anchor"; nothing here compares the two.
constexpr int kRows = 100000;

struct Keys {
  std::vector<std::uint32_t> u;
  std::vector<std::string> t;
  std::vector<std::int64_t> b;
};

Keys MakeKeys() {
  // The fixed seed gives each run the same rows. 100,000 draws from 50,000 values must repeat, so
  // the unsigned column has equal keys.
  std::mt19937 rng(7);
  Keys k;
  for (int i = 0; i < kRows; ++i) {
    k.u.push_back(rng() % 50000);
    std::string s;
    for (int n = 4 + rng() % 8; n > 0; --n) s.push_back(static_cast<char>('a' + rng() % 26));
    k.t.push_back(s);
    // Ranges from -2^40 to just under 2^44 - 2^40, so the column holds negative values and values
    // beyond 32 bits.
    k.b.push_back(static_cast<std::int64_t>(rng()) * 4096 - (std::int64_t(1) << 40));
  }
  return k;
}

void Fill(LumoListWndModel& list, const Keys& k) {
  list.Init({ColumnInfo(kColUnsigned, 60, "u"), ColumnInfo(kColText, 80, "t"), ColumnInfo(kColInt64, 80, "b")});
  for (int i = 0; i < kRows; ++i)
    list.AppandRow({ColumnItem(k.u[i]), ColumnItem(k.t[i]), ColumnItem(k.b[i])}, nullptr);
}

void BM_ListSort(benchmark::State& state) {
  Keys k = MakeKeys();
  test::FakeKeys keys;
  keys.ctrl = true;
  for (auto _ : state) {
    // Arg: the column sorted (0 unsigned, 1 text, 2 64-bit).
    {
      const int col = static_cast<int>(state.range(0));
      // Ours and the anchor alternate, the best of each counted, so that load on the machine
      // weighs on both alike.
      double ours = 1e300, anchor = 1e300;
      for (int run = 0; run < 5; ++run) {
        // std::stable_sort works in place, so each run needs an unsorted copy, made outside the
        // timed part.
        Keys copy = k;
        anchor = std::min(anchor, bench::Seconds([&] {
          if (col == 0) std::stable_sort(copy.u.begin(), copy.u.end());
          if (col == 1) std::stable_sort(copy.t.begin(), copy.t.end());
          if (col == 2) std::stable_sort(copy.b.begin(), copy.b.end());
        }));
        LumoListWndModel list(Size{400, 300}, &keys);
        Fill(list, k);
        // 10,000 rows selected with Ctrl-clicks, scrolling to each.
        std::uint32_t max = list.vbar().GetAllLen() - list.vbar().GetPageLen();
        for (int i = 0; i < kRows; i += 10) {
          // While 19 * i is within max, the click lands at y = 26: row 100 gives pos 1900 and 21 +
          // 1900 - 1900 + 5. Near the end pos stops at max and y grows by the difference.
          std::uint32_t pos = std::min<std::uint32_t>(19u * i, max);
          list.vbar().SetCurPos(pos);
          list.OnLMouseDown({5, static_cast<int>(21 + 19u * i - pos + 5)});
        }
        if (list.selection().size() != 10000) std::abort();
        // Sort flips this shared flag, so it is set again to make each run sort in the same
        // direction.
        LumoListWndModel::SortFlag() = true;
        ours = std::min(ours, bench::Seconds([&] { list.Sort(col); }));
      }
      state.counters["ours"] = ours;
      state.counters["anchor"] = anchor;
      state.SetLabel("s/sort; std::stable_sort of the keys; <= 2");
    }
  }
}
BENCHMARK(BM_ListSort)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ListAppend(benchmark::State& state) {
  Keys k = MakeKeys();
  for (auto _ : state) {
    LumoListWndModel list({400, 300}, nullptr);
    list.Init({ColumnInfo(kColUnsigned, 60, "u"), ColumnInfo(kColText, 80, "t"), ColumnInfo(kColInt64, 80, "b")});
    auto add = [&](int from, int n) {
      for (int i = from; i < from + n; ++i)
        list.AppandRow({ColumnItem(k.u[i]), ColumnItem(k.t[i]), ColumnItem(k.b[i])}, nullptr);
    };
    double first = bench::Seconds([&] { add(0, 1000); });
    // Grows the list untimed with rows 1,000 to 98,999, so the last timed batch starts at 99,000
    // rows.
    add(1000, kRows - 2000);
    double last = bench::Seconds([&] { add(kRows - 1000, 1000); });
    state.counters["ours"] = last / 1000;
    state.counters["anchor"] = first / 1000;
    state.SetLabel("s/row; first 1,000 rows; <= 1.2");
  }
}
BENCHMARK(BM_ListAppend)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rk::e2d

