// Any recorded block through the wizard's peak measurement and its meter: the first byte picks the
// format (channels 0..3, 8 or 16 bits or another depth), the rest is the block.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "client/AVWizard.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const std::uint16_t kBits[4] = {8, 16, 24, 0};
  rk::WaveFormat f;
  f.channels = std::uint16_t(data[0] & 3);
  f.bitsPerSample = kBits[(data[0] >> 2) & 3];
  const rk::PeakLevel p = rk::MeasurePeakLevel(f, data + 1, size - 1);
  if (f.bitsPerSample == 8 && (p.left < 0 || p.left > 255)) std::abort();
  if (f.channels == 1 && p.left != p.right) std::abort();
  const std::int32_t v = rk::MeterValue(p.left);
  if (v < 0 || v > 32768) std::abort();
  if (rk::MeterSegments(v, data[0] & 0x10).size() > 32) std::abort();
  return 0;
}
