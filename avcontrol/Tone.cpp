#include "avcontrol/Tone.h"

#include <cmath>
#include <numbers>

namespace rk::av {

int ToneFrequency(std::uint32_t port) { return 250 + 500 * int(port % 8); }

ToneGenerator::ToneGenerator(std::uint32_t port) : frequency_(ToneFrequency(port)) {}

void ToneGenerator::Fill(std::int16_t* out, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i, ++position_) {
    // The phase is taken from the position modulo one second, so it never loses precision.
    const double t = double(position_ % kSampleRate) / kSampleRate;
    out[i] = std::int16_t(std::lround(kToneAmplitude * std::sin(2 * std::numbers::pi * frequency_ * t)));
  }
}

}  // namespace rk::av
