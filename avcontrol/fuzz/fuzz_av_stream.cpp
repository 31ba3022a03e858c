// Any bytes through the viewer's stream decoder, whole and in chunks whose sizes the input picks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "avcontrol/StreamCodec.h"

namespace {
struct Sink : rk::av::IStreamSink {
  std::uint64_t sum = 0;
  void OnHello(std::uint8_t v) override { sum += v; }
  void OnVideo(std::uint32_t n, int w, int h, const std::uint8_t* p) override {
    if (w < 1 || h < 1 || w > rk::av::kMaxStreamWidth || h > rk::av::kMaxStreamHeight) std::abort();
    sum += n + p[0] + p[std::size_t(w) * h * 4 - 1];
  }
  void OnAudio(std::uint32_t b, const std::int16_t* s, std::size_t c) override {
    if (c < 1 || c > rk::av::kMaxAudioSamples) std::abort();
    sum += b + std::uint16_t(s[0]) + std::uint16_t(s[c - 1]);
  }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Sink whole, chunked;
  rk::av::StreamDecoder a, b;
  a.Feed(data, size, whole);
  // The first byte sets the chunk size of the second pass.
  const std::size_t chunk = size ? std::size_t(data[0] % 17) + 1 : 1;
  for (std::size_t at = 0; at < size; at += chunk)
    if (!b.Feed(data + at, size - at < chunk ? size - at : chunk, chunked)) break;
  if (a.Broken() != b.Broken() || whole.sum != chunked.sum || a.Messages() != b.Messages()) std::abort();
  return 0;
}
