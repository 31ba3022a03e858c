// The tone a publisher sends without a microphone: 8 kHz mono 16-bit, 250 + 500 * (port mod 8) Hz at
// amplitude 16000, continuous across blocks. Each frequency makes a whole number of cycles in 256
// samples, so the spectrum of port P lights pair P mod 8 alone.
#pragma once
#include <cstddef>
#include <cstdint>

namespace rk::av {

inline constexpr int kSampleRate = 8000;
inline constexpr std::size_t kBlockSamples = 160;  // 20 ms
inline constexpr int kToneAmplitude = 16000;

int ToneFrequency(std::uint32_t port);

class ToneGenerator {
 public:
  explicit ToneGenerator(std::uint32_t port);
  void Fill(std::int16_t* out, std::size_t count);
  std::uint64_t SamplesMade() const { return position_; }

 private:
  int frequency_;
  std::uint64_t position_ = 0;
};

}  // namespace rk::av
