// Hostile pages: parse and lay out junk of growing size. The time per byte must stay flat (linear
// work) for unclosed tags, deep nesting, long words, endless attributes and hostile style sheets alike.
#include <benchmark/benchmark.h>

#include <string>

#include "htmlview/HtmlDocument.h"

namespace {

using namespace rk::html;

// Builds at least size bytes of one row of pieces, picked by a fixed-seed generator, so each run
// measures the same text. The last piece is added whole, so the result can run a few bytes over.
// kind must be 0 to 3, the rows of the table.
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
    // Unsigned arithmetic wraps, which the generator relies on. Bits 16 and 17 choose the piece:
    // the first seed becomes 1103527590, shifted that is 16838, and modulo 4 it picks piece 2.
    seed = seed * 1103515245u + 12345u;
    s += pieces[kind][(seed >> 16) % 4];
  }
  return s;
}

// Pages that once made layout superlinear: many descendant rules over deep elements, a rule of
// endless empty declarations, endlessly repeated BODY tags.
std::string HostileSheet(int kind, size_t size) {
  std::string s;
  if (kind == 4) {
    s = "<style>";
    // Rules take up to half the page but stop at 2000. With about 17 bytes a rule, 32 KiB holds
    // under 1000 of them, while the larger sizes reach the cap.
    for (int i = 0; s.size() < size / 2 && i < 2000; ++i) s += ".q" + std::to_string(i % 50) + " *{color:red}";
    s += "</style><body>";
    while (s.size() < size) {
      for (int d = 0; d < 90; ++d) s += d % 2 ? "<span>" : "<div class=q" + std::to_string(d) + ">";
      s += "x";
      // Counts 89 down to 0, so the parity test closes spans and divs in the reverse of the order
      // they were opened.
      for (int d = 90; d-- > 0;) s += d % 2 ? "</span>" : "</div>";
    }
  } else if (kind == 5) {
    // The universal rule matches each span, so reading its declarations again per element would
    // cost spans times size / 2, which is quadratic.
    s = "<style>*{" + std::string(size / 2, ';') + "}</style><body>";
    while (s.size() < size) s += "<span>x</span>";
  } else {
    // Each tag brings two attribute names not used before, so none of them repeats an earlier one.
    for (int i = 0; s.size() < size; ++i) s += "<body a" + std::to_string(i) + "=1 b" + std::to_string(i) + "=2>";
  }
  return s;
}

void BM_HostileSheet(benchmark::State& state) {
  std::string page = HostileSheet(static_cast<int>(state.range(0)), static_cast<size_t>(state.range(1)));
  for (auto _ : state) {
    FixedTextMeasurer measurer;
    HtmlDocument doc(measurer, nullptr, u"C:\\Prog\\");
    doc.SetViewport(400, 300);
    doc.LoadPage(page);
    benchmark::DoNotOptimize(doc.ScrollHeight());
  }
  state.SetBytesProcessed(static_cast<long long>(state.iterations()) * state.range(1));
  // Rate and invert together give seconds per byte: 131072 bytes laid out in 13 ms show as about
  // 99 ns.
  state.counters["ours"] = benchmark::Counter(static_cast<double>(state.range(1)),
                                              benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetLabel("s/byte; flat; <= 2");
}
// Kinds 4 to 6 are the branches of HostileSheet. Sizes grow fourfold, so quadratic work would show
// as a fourfold time per byte.
BENCHMARK(BM_HostileSheet)
    ->ArgsProduct({{4, 5, 6}, {32 << 10, 128 << 10, 512 << 10}})
    ->Unit(benchmark::kMillisecond);

void BM_HostilePage(benchmark::State& state) {
  std::string page = Junk(static_cast<int>(state.range(0)), static_cast<size_t>(state.range(1)));
  for (auto _ : state) {
    FixedTextMeasurer measurer;
    HtmlDocument doc(measurer, nullptr, u"C:\\Prog\\");
    doc.Initialise();
    doc.SetViewport(400, 300);
    // Unlike BM_HostileSheet, the junk goes in as one fragment of an initialised document, not as
    // a page.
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
