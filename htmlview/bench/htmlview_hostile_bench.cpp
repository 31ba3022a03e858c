// Hostile pages: parse and lay out junk of growing size. The time per byte must stay flat (linear
// work) for unclosed tags, deep nesting, long words and endless attributes alike.
#include <benchmark/benchmark.h>

#include <string>

#include "htmlview/HtmlDocument.h"

namespace {

using namespace rk::html;

std::string Junk(int kind, size_t size) {
  static const char* pieces[][4] = {
      {"<font color=red>", "<b>", "<span style=\"padding-left:3px\">", "中文"},  // unclosed tags
      {"<div>", "<table><tr><td>", "<marquee>", "x"},                             // nesting
      {"aaaaaaaaaaaaaaaa", "中中中中", "bbbbbbbbbbbbbbbb", "，"},                 // words without blanks
      {"<a href=\"id:1:x\" title=\"", "&#x4E2D;&amp;&lt;", "\" x=y ", "<img src=C:\\Prog\\a.gif "},
  };
  std::string s;
  unsigned seed = 1;
  while (s.size() < size) {
    seed = seed * 1103515245u + 12345u;
    s += pieces[kind][(seed >> 16) % 4];
  }
  return s;
}

void BM_HostilePage(benchmark::State& state) {
  std::string page = Junk(static_cast<int>(state.range(0)), static_cast<size_t>(state.range(1)));
  for (auto _ : state) {
    FixedTextMeasurer measurer;
    HtmlDocument doc(measurer, nullptr, u"C:\\Prog\\");
    doc.Initialise();
    doc.SetViewport(400, 300);
    doc.AppendFragment(page);
    benchmark::DoNotOptimize(doc.ScrollHeight());
  }
  state.SetBytesProcessed(static_cast<long long>(state.iterations()) * state.range(1));
  state.counters["ours"] = benchmark::Counter(static_cast<double>(state.range(1)),
                                              benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetLabel("s/byte; flat; <= 2");
}
BENCHMARK(BM_HostilePage)
    ->ArgsProduct({{0, 1, 2, 3}, {64 << 10, 256 << 10, 1 << 20}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
