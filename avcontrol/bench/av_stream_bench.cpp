// Encoding and decoding one 320 x 240 video message, each against memcpy of the same bytes in the
// same run (the anchor): the codec should cost little more than the copy it must make.
#include <benchmark/benchmark.h>

#include <cstring>

#include "avcontrol/StreamCodec.h"
#include "avcontrol/TestPattern.h"
#include "tests/support/BenchTiming.h"

namespace {

const std::vector<std::uint8_t>& Picture() {
  static const auto pic = rk::av::MakePattern(6000, 7);
  return pic;
}

std::vector<std::uint8_t> Message() {
  std::vector<std::uint8_t> m;
  rk::av::EncodeVideo(7, rk::av::kPictureWidth, rk::av::kPictureHeight, Picture().data(), m);
  return m;
}

// The anchor: memcpy of the message's bytes, timed in the same iteration.
double CopySeconds(const std::vector<std::uint8_t>& msg, std::vector<std::uint8_t>& dst) {
  return rk::bench::SecondsOf([&] {
    std::memcpy(dst.data(), msg.data(), msg.size());
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  });
}

void BM_EncodeVideo(benchmark::State& state) {
  std::vector<std::uint8_t> out;
  out.reserve(Message().size());
  const auto msg = Message();
  std::vector<std::uint8_t> dst(msg.size());
  double ours = 0, anchor = 0;
  for (auto _ : state) {
    ours += rk::bench::SecondsOf([&] {
      out.clear();
      rk::av::EncodeVideo(7, rk::av::kPictureWidth, rk::av::kPictureHeight, Picture().data(), out);
      benchmark::DoNotOptimize(out.data());
      benchmark::ClobberMemory();
    });
    anchor += CopySeconds(msg, dst);
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(out.size()));
  state.counters["ours"] = ours / static_cast<double>(state.iterations());
  state.counters["anchor"] = anchor / static_cast<double>(state.iterations());
  state.SetLabel("s/message; memcpy; <= 3");
}
BENCHMARK(BM_EncodeVideo);

struct CopySink : rk::av::IStreamSink {
  std::vector<std::uint8_t> picture = std::vector<std::uint8_t>(rk::av::kPictureBytes);
  void OnHello(std::uint8_t) override {}
  void OnVideo(std::uint32_t, int w, int h, const std::uint8_t* p) override {
    std::memcpy(picture.data(), p, std::size_t(w) * h * 4);  // a viewer keeps the last picture
  }
  void OnAudio(std::uint32_t, const std::int16_t*, std::size_t) override {}
};

void BM_DecodeVideo(benchmark::State& state) {
  std::vector<std::uint8_t> hello;
  rk::av::EncodeHello(hello);
  const auto msg = Message();
  rk::av::StreamDecoder decoder;
  CopySink sink;
  decoder.Feed(hello.data(), hello.size(), sink);
  // A connection delivers a message in pieces; 64 KiB reads, as the socket hands them over.
  const std::size_t chunk = 65536;
  std::vector<std::uint8_t> dst(msg.size());
  double ours = 0, anchor = 0;
  for (auto _ : state) {
    ours += rk::bench::SecondsOf([&] {
      for (std::size_t at = 0; at < msg.size(); at += chunk)
        decoder.Feed(msg.data() + at, std::min(chunk, msg.size() - at), sink);
      benchmark::DoNotOptimize(sink.picture.data());
      benchmark::ClobberMemory();
    });
    anchor += CopySeconds(msg, dst);
  }
  if (decoder.Broken()) state.SkipWithError("decoder broke");
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(msg.size()));
  state.counters["ours"] = ours / static_cast<double>(state.iterations());
  state.counters["anchor"] = anchor / static_cast<double>(state.iterations());
  state.SetLabel("s/message; memcpy; <= 3");
}
BENCHMARK(BM_DecodeVideo);

}  // namespace

