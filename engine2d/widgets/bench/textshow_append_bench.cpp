// Appending to the text show: the per-line cost stays flat as the log grows, memory per line stays
// flat, and a long paragraph costs about what the same bytes as separate lines cost.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>

#include "engine2d/widgets/TextShowModel.h"
#include "engine2d/widgets/bench/BenchSupport.h"
#include "engine2d/widgets/tests/Fakes.h"

namespace {
// Counts the heap bytes in use by replacing the global allocation functions, and measures the text
// show with that count and a timer. The append benchmark feeds one log 100,000 lines and takes
// time and bytes near the start and at the end. The paragraph benchmark gives a fresh log the same
// 100,000 characters, either in one call or in 1,000. Results go to the counters "ours" and
// "anchor".
std::size_t g_live = 0;
}  // namespace

// Live heap bytes, counted through a size header on every allocation.
void* operator new(std::size_t n) {
  // The header takes 16 bytes, more than the size needs, so that the returned pointer keeps a
  // 16-byte alignment from malloc. Only n is counted, not the header.
  auto* p = static_cast<std::size_t*>(std::malloc(n + 16));
  if (!p) throw std::bad_alloc();
  *p = n;
  g_live += n;
  return reinterpret_cast<char*>(p) + 16;
}
void operator delete(void* p) noexcept {
  if (!p) return;
  // Steps back to the header that operator new wrote; a null pointer has none, hence the early
  // return.
  auto* h = reinterpret_cast<std::size_t*>(static_cast<char*>(p) - 16);
  g_live -= *h;
  std::free(h);
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

namespace rk::e2d {
namespace {

constexpr char16_t kLine[] = u"你好 hello/:05 there, a chat line/:12 end\n";

void AppendLines(LumoTextShowModel& show, int n, std::size_t& sink) {
  for (int i = 0; i < n; ++i) {
    show.AppandMixedText(std::u16string_view(kLine), 0xFF000000);
    // Drawing after each append makes the timed cost that of a log redrawn for every new line; the
    // sum in sink keeps the drawing from being optimised away.
    show.Draw([&](const TextSegment&, const Rect& r) { sink += r.top; });
  }
}

void BM_TextShowAppend(benchmark::State& state) {
  test::FakeMeasurer m;
  std::size_t sink = 0;
  for (auto _ : state) {
    LumoTextShowModel show(m, {400, 300}, {24, 24});
    // Taken after the constructor, so the empty log's own memory is left out of the bytes per
    // line.
    std::size_t base = g_live;
    double first = bench::Seconds([&] { AppendLines(show, 1000, sink); });
    double bytes1k = double(g_live - base) / 1000;
    AppendLines(show, 98000, sink);
    double last = bench::Seconds([&] { AppendLines(show, 1000, sink); });
    double bytes100k = double(g_live - base) / 100000;
    state.counters["bytes_per_line"] = bytes100k;
    // Arg 0: the time of the last 1,000 lines against the first; 1: bytes per line.
    if (state.range(0) == 0) {
      state.counters["ours"] = last / 1000;
      state.counters["anchor"] = first / 1000;
      state.SetLabel("s/line; first 1,000 lines; <= 1.2");
    } else {
      state.counters["ours"] = bytes100k;
      state.counters["anchor"] = bytes1k;
      state.SetLabel("B/line; after 1,000 lines; <= 1.2");
    }
  }
  benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_TextShowAppend)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_TextShowParagraph(benchmark::State& state) {
  test::FakeMeasurer m;
  std::u16string para;
  while (para.size() < 100000) para += u"word and more words ";
  para.resize(100000);
  for (auto _ : state) {
    std::unique_ptr<LumoTextShowModel> show;
    auto fresh = [&] { show = std::make_unique<LumoTextShowModel>(m, Size{400, 300}, Size{24, 24}); };
    // Best calls fresh before each of the three runs, outside the timing, so no run appends to an
    // already filled log.
    double whole = bench::Best(3, fresh, [&] { show->AppandText(std::u16string_view(para), 0); });
    double lines = bench::Best(3, fresh, [&] {
      for (int i = 0; i < 1000; ++i) show->AppandText(std::u16string_view(para).substr(i * 100, 100), 0);
    });
    state.counters["ours"] = whole;
    state.counters["anchor"] = lines;
    state.SetLabel("s; the same bytes as 1,000 lines; <= 2");
  }
}
BENCHMARK(BM_TextShowParagraph)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rk::e2d

