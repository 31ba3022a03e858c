// Pasting into the editor costs the same per character for large and small texts, and a redraw
// of a long text costs what a short one does (only visible lines are drawn).
#include <benchmark/benchmark.h>

#include "engine2d/widgets/TextEditModel.h"
#include "engine2d/widgets/bench/BenchSupport.h"
#include "engine2d/widgets/tests/Fakes.h"

namespace rk::e2d {
namespace {

std::string GbkText(std::size_t chars) {
  std::string s;
  for (std::size_t i = 0; i < chars; ++i) {
    if (i % 3 == 0) s += "\xC4\xE3";
    else s.push_back(static_cast<char>('a' + i % 26));
  }
  return s;
}

void BM_EditorPaste(benchmark::State& state) {
  test::FakeMeasurer m;
  test::FakeClipboard clip;
  for (auto _ : state) {
    std::unique_ptr<LumoTextEdit2Model> e;
    auto paste = [&](std::size_t n) {
      clip.content = GbkText(n);
      return bench::Best(3, [&] { e = std::make_unique<LumoTextEdit2Model>(m, &clip, nullptr, Size{300, 200}); },
                         [&] { e->OnChar(22, 0); });
    };
    double small = paste(1000) / 1000;
    double large = paste(100000) / 100000;
    std::size_t sink = 0;
    auto draw = [&](std::size_t n) {
      clip.content = GbkText(n);
      e = std::make_unique<LumoTextEdit2Model>(m, &clip, nullptr, Size{300, 200});
      e->OnChar(22, 0);
      return bench::Best(20, [] {}, [&] { e->Draw([&](char16_t c, const Rect& r, bool) { sink += c + r.top; }); });
    };
    double d1 = draw(1000);
    double d100 = draw(100000);
    // Arg 0: pasting, per character, 100,000 against 1,000; 1: a redraw at 100,000 against 1,000.
    if (state.range(0) == 0) {
      state.counters["ours"] = large;
      state.counters["anchor"] = small;
      state.SetLabel("s/char; pasting 1,000; <= 1.5");
    } else {
      state.counters["ours"] = d100;
      state.counters["anchor"] = d1;
      state.SetLabel("s/redraw; at 1,000 characters; <= 1.5");
    }
    benchmark::DoNotOptimize(sink);
  }
}
BENCHMARK(BM_EditorPaste)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rk::e2d

