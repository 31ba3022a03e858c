// Appending chat lines as the chat view does: 150 lines, then a clear and the last five again.
// Per-line time and the document's size must stay flat however many lines went before.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "htmlview/HtmlDocument.h"

namespace {

using namespace rk::html;

class Pictures : public IPictureSizer {
 public:
  bool PictureSize(const std::u16string&, int& w, int& h) override {
    w = h = 24;
    return true;
  }
};

std::string Line(int i) {
  return "<a href=\"id:" + std::to_string(1000 + i % 50) + ":小明\" class=\"nickrgb\">小明(" +
         std::to_string(1000 + i % 50) + ")</a><FONT class=\"nickrgb\"> 对 </FONT><FONT class=\"nickrgb\">大家"
         "</FONT><FONT class=\"nickrgb\"> 说: </FONT><FONT STYLE=\"font: 10pt 宋体; color=#FF0000\">今天天气不错 "
         "hello world<img src=\"C:\\Prog\\\\Emotions\\5.gif\"><img src=\"C:\\Prog\\\\Emotions\\12.gif\"></FONT>"
         " (12:30:45)<BR>";
}

const char* kTemplate =
    "<HTML><HEAD><STYLE>body{margin:4px; font:9pt 宋体} .nickrgb{color:#0000FF} .red{color:red}</STYLE></HEAD>"
    "<BODY></BODY></HTML>";

// state.range(0) lines in all; the counter reports the cost per line.
void BM_AppendChatLines(benchmark::State& state) {
  const int total = static_cast<int>(state.range(0));
  std::vector<std::string> lines;
  for (int i = 0; i < 200; ++i) lines.push_back(Line(i));
  // What the page holds at most: flat however many lines went before.
  size_t maxTexts = 0, maxNodes = 0;
  for (auto _ : state) {
    FixedTextMeasurer measurer;
    Pictures pictures;
    HtmlDocument doc(measurer, &pictures, u"C:\\Prog\\");
    doc.LoadPage(kTemplate);
    doc.SetViewport(500, 400);
    int counter = 0;
    std::vector<const std::string*> kept;
    for (int i = 0; i < total; ++i) {
      const std::string& line = lines[static_cast<size_t>(i % 200)];
      if (counter >= 150) {
        doc.ClearBody();
        for (const auto* k : kept) doc.AppendFragment(*k);
        counter = 0;
      }
      ++counter;
      kept.push_back(&line);
      if (kept.size() > 5) kept.erase(kept.begin());
      doc.AppendFragment(line);
      benchmark::DoNotOptimize(doc.ScrollHeight());
      maxTexts = std::max(maxTexts, doc.layout().texts().size());
      maxNodes = std::max(maxNodes, doc.body().children().size());
    }
  }
  state.counters["per_line"] = benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["ours"] = state.counters["per_line"];
  state.SetLabel("s/line; flat; <= 1.5");
  state.counters["max_text_boxes"] = static_cast<double>(maxTexts);
  state.counters["max_body_children"] = static_cast<double>(maxNodes);
}
BENCHMARK(BM_AppendChatLines)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
