// FormatChatLine on a body with emoticon codes (one per ~16 bytes) and two level icons; the time per
// byte must stay flat as the body grows.
#include <benchmark/benchmark.h>

#include <set>

#include "shared/FormatInfo.h"

namespace {
struct Clock : rk::IClock {
  std::uint32_t TickCount() override { return 0; }
  rk::LocalTime Now() override { return {2026, 1, 1, 12, 0, 0, 0}; }
};
struct Files : rk::IFileSystem {
  bool FileExists(const std::string&) override { return true; }
  bool ReadFile(const std::string&, std::string&) override { return false; }
  bool WriteFile(const std::string&, std::string_view) override { return false; }
};

std::string Body(std::size_t bytes) {
  // 60 codes per 1,000 bytes: "\e1NN" plus 11 bytes of text (GBK and ASCII mixed).
  std::string body = "<FONT STYLE=\"font:10pt 宋体; color:#000000\">";
  const std::size_t wrap = body.size() + 7;
  int n = 0;
  while (body.size() + wrap < bytes) {
    body += "\\e1" + std::to_string(10 + n % 90) + "中文abcdefg";
    ++n;
  }
  body.resize(bytes - 7, 'x');
  return body + "</FONT>";
}

void BM_FormatChatLine(benchmark::State& state) {
  Clock clock;
  Files files;
  rk::FormatContext ctx("C:\\Program Files\\Room\\", clock, files);
  rk::ChatLineInfo line;
  line.fromNick = "发送者";
  line.toNick = "接收者";
  line.fromId = 1001;
  line.toId = 1002;
  line.ownId = 7;
  line.senderRole = 50;
  line.receiverRole = 1;
  line.receiverVip = 1050;
  line.text = Body(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(rk::FormatChatLine(ctx, line));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
  state.SetComplexityN(state.range(0));
  state.counters["ours"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                              benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetLabel("s/byte; flat; <= 1.5");
}
BENCHMARK(BM_FormatChatLine)->Arg(250)->Arg(1000)->Arg(4000)->Arg(16000)->Arg(64000)->Complexity(benchmark::oN);

}  // namespace
