// Navigation refresh: parse a document of N entries and merge it into a list holding the previous
// document (every tenth count changed, one entry in a hundred replaced). The figure that matters is
// the per-entry time ("per_entry") at 10,000 entries against 1,000 in the same run.
#include <benchmark/benchmark.h>

#include <string>

#include "client/Navigation.h"

namespace {

// Entries keep their position between generations but not all their values. From generation 1 to
// 2, entry 100 goes from id 1000100 to 2000100, so it counts as another item, while entry 10 keeps
// its id and its count goes from 11 to 12.
std::string Document(int n, int generation) {
  std::string s = "response({\"total\":\"" + std::to_string(n * 3) + "\",\"area\":[";
  for (int i = 0; i < n; ++i) {
    const int id = (i % 100 == 0) ? i + generation * 1000000 : i;
    const int count = (i % 10 == 0) ? i + generation : i;
    if (i) s += ',';
    s += "{\"itemid\":" + std::to_string(id) + ",\"name\":\"\xE5\xA4\xA7\xE5\x8E\x85 " + std::to_string(i) +
         "\",\"kindid\":1,\"imgid\":" + std::to_string(i % 8 + 1) + ",\"count\":" + std::to_string(count) +
         ",\"url\":\"http://127.0.0.1:8080/area" + std::to_string(i) + ".html\"}";
  }
  return s + "]})";
}

void BM_ParseAndMerge(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string before = Document(n, 1), after = Document(n, 2);
  rk::NavigateDocument first;
  rk::ParseNavigation(before, first);
  // Merging into an empty list gives the starting state. It is const and built before the loop, so
  // each round merges against the same items.
  const std::vector<rk::NavigateItem> current = rk::MergeItems({}, first).items;
  for (auto _ : state) {
    // A new document per round puts its construction and destruction into the measured time.
    rk::NavigateDocument doc;
    rk::ParseNavigation(after, doc);
    rk::NavigateMerge m = rk::MergeItems(current, doc);
    benchmark::DoNotOptimize(m.ops.data());
  }
  // The rate multiplies n by the iterations and divides by the time, and kInvert turns it into
  // seconds per entry: 1000 entries in 100 rounds taking 0.5 s are 200000 per second, or 5
  // microseconds each.
  state.counters["per_entry"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["ours"] = state.counters["per_entry"];
  state.SetLabel("s/entry; flat; <= 1.5");
}
// With ten times the entries, an unchanged per_entry means linear cost.
BENCHMARK(BM_ParseAndMerge)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The two halves on their own.
void BM_Parse(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string after = Document(n, 2);
  for (auto _ : state) {
    rk::NavigateDocument doc;
    rk::ParseNavigation(after, doc);
    benchmark::DoNotOptimize(doc.items.data());
  }
  state.counters["per_entry"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Parse)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Both documents are parsed before the loop, so only MergeItems and the release of its result are
// timed.
void BM_Merge(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  rk::NavigateDocument first, doc;
  rk::ParseNavigation(Document(n, 1), first);
  rk::ParseNavigation(Document(n, 2), doc);
  const std::vector<rk::NavigateItem> current = rk::MergeItems({}, first).items;
  for (auto _ : state) {
    rk::NavigateMerge m = rk::MergeItems(current, doc);
    benchmark::DoNotOptimize(m.ops.data());
  }
  state.counters["per_entry"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Merge)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

