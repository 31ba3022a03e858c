// Two checks per input. Arbitrary stream bytes, cut at positions taken from the input itself: the
// decoder must never crash, and every message it yields must fit the cap. Then a round trip: the
// input read as messages (a length byte, then up to that many bytes), framed one after another,
// fed in pieces of sizes drawn from the input, must come back as the same messages in order.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "socketlink/FrameCodec.h"

namespace {

void ArbitraryBytes(const std::uint8_t* data, std::size_t size) {
  const std::size_t piece = 1 + data[0] % 64;
  rk::link::FrameDecoder d(4096);
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string m;
  while (!rest.empty()) {
    d.Feed(rest.substr(0, piece));
    rest.remove_prefix(std::min(piece, rest.size()));
    while (d.Next(m)) {
      if (m.size() > 4096) __builtin_trap();
    }
  }
}

void RoundTrip(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> messages;
  std::string stream;
  for (std::size_t at = 1; at < size;) {
    const std::size_t n = std::min<std::size_t>(data[at++], size - at);
    messages.emplace_back(reinterpret_cast<const char*>(data) + at, n);
    at += n;
    if (!rk::link::AppendFrame(stream, messages.back(), 255)) __builtin_trap();
  }
  rk::link::FrameDecoder d(255);
  std::vector<std::string> got;
  std::string m;
  std::uint32_t state = 0x9E3779B9u ^ data[0];  // piece sizes 1..97, from a generator seeded by the input
  for (std::string_view rest = stream; !rest.empty();) {
    state = state * 1664525u + 1013904223u;
    const std::size_t piece = std::min<std::size_t>(1 + (state >> 24) % 97, rest.size());
    if (!d.Feed(rest.substr(0, piece))) __builtin_trap();
    rest.remove_prefix(piece);
    while (d.Next(m)) got.push_back(m);
  }
  if (got != messages || d.Partial() != 0 || d.Waiting() != 0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  ArbitraryBytes(data, size);
  RoundTrip(data, size);
  return 0;
}
