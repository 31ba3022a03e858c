// Any bytes as a BMP file; a picture read back is written again and must read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "avcontrol/BmpFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> px, again;
  int w = 0, h = 0;
  if (!rk::av::DecodeBmp24(std::string_view(reinterpret_cast<const char*>(data), size), px, w, h)) return 0;
  if (px.size() != std::size_t(w) * std::size_t(h) * 4) std::abort();
  const std::string file = rk::av::EncodeBmp24(px.data(), w, h);
  int w2 = 0, h2 = 0;
  if (!rk::av::DecodeBmp24(file, again, w2, h2) || again != px || w2 != w || h2 != h) std::abort();
  return 0;
}
