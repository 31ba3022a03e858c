// The sound player's stream on arbitrary bytes cut into blocks of the sizes the first bytes give:
// whole sample frames and whole MPEG frames come out, never more bytes than went in.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine2d/PlayerStream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int format = data[0] & 1 ? rk::e2d::kFmtWav : rk::e2d::kFmtMp3;
  const std::size_t block = 1 + data[1] * 67u;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
  rk::e2d::PlayerStream s(format);
  std::size_t in = 0, out = 0;
  for (std::size_t i = 0; i < bytes.size(); i += block) {
    const std::string_view b = bytes.substr(i, block);
    s.Push(b);
    in += b.size();
    const auto pcm = s.TakePcm(1 + (i % 5000));
    if (s.pcmFormat() && pcm.size() % s.pcmFormat()->blockAlign != 0) std::abort();
    out += pcm.size();
    for (std::string f = s.TakeFrame(); !f.empty(); f = s.TakeFrame()) {
      if (!rk::e2d::ParseMpegFrame(f) || rk::e2d::ParseMpegFrame(f)->length != f.size()) std::abort();
      out += f.size();
    }
    if (out > in) std::abort();
  }
  return 0;
}
