// Encoding and decoding one 320 x 240 video message, each against memcpy of the same bytes in the
// same run (the anchor): the codec should cost little more than the copy it must make.
#include <benchmark/benchmark.h>

#include <cstring>

#include "avcontrol/StreamCodec.h"
#include "avcontrol/TestPattern.h"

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

void BM_MemcpyAnchor(benchmark::State& state) {
  const auto msg = Message();
  std::vector<std::uint8_t> dst(msg.size());
  for (auto _ : state) {
    std::memcpy(dst.data(), msg.data(), msg.size());
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(msg.size()));
}
BENCHMARK(BM_MemcpyAnchor);

void BM_EncodeVideo(benchmark::State& state) {
  std::vector<std::uint8_t> out;
  out.reserve(Message().size());
  for (auto _ : state) {
    out.clear();
    rk::av::EncodeVideo(7, rk::av::kPictureWidth, rk::av::kPictureHeight, Picture().data(), out);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(out.size()));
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
  for (auto _ : state) {
    for (std::size_t at = 0; at < msg.size(); at += chunk)
      decoder.Feed(msg.data() + at, std::min(chunk, msg.size() - at), sink);
    benchmark::DoNotOptimize(sink.picture.data());
    benchmark::ClobberMemory();
  }
  if (decoder.Broken()) state.SkipWithError("decoder broke");
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(msg.size()));
}
BENCHMARK(BM_DecodeVideo);

}  // namespace

BENCHMARK_MAIN();
