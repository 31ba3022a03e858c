// The sound player's framing on arbitrary bytes: format detection, the WAV header, the MPEG sync
// search and frame headers; every reported range lies inside the input.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine2d/AudioFraming.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const int format = rk::e2d::DetectAudioFormat(bytes);
  if (format < 0 || format > 3) std::abort();
  rk::e2d::StartsStream(format, bytes);
  if (auto wav = rk::e2d::ParseWavHeader(bytes)) {
    if (wav->dataOffset > size || wav->dataSize > size - wav->dataOffset) std::abort();
  }
  std::size_t pos = rk::e2d::Id3v2Size(bytes);
  for (int frames = 0; frames < 64 && pos < size; ++frames) {
    pos = rk::e2d::FindMpegSync(bytes, pos);
    if (pos == std::string_view::npos) break;
    auto f = rk::e2d::ParseMpegFrame(bytes.substr(pos));
    if (!f || f->length < 4) std::abort();
    pos += f->length;
  }
  return 0;
}
