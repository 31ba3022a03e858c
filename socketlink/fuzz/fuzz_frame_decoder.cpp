// Arbitrary stream bytes, cut at positions taken from the input itself: the decoder must never
// crash, and every message it yields must fit the cap.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "socketlink/FrameCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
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
  return 0;
}
