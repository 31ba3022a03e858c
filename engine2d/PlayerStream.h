// The sound player's pushed stream before the output: WAV blocks become PCM (headers stripped, a
// block starting with "RIFF" starts the stream over), MP3 blocks become whole frames for the
// decoder (ID3 tags skipped, a block starting with a tag or a frame sync starts over). Bounded:
// bytes that never show a header are dropped after 64 KiB.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine2d/AudioFraming.h"
#include "engine2d/SoundService.h"

namespace rk::e2d {

struct PcmFormat {
  std::uint16_t channels = 0, bitsPerSample = 0, blockAlign = 0;
  std::uint32_t sampleRate = 0, byteRate = 0;
};

class PlayerStream {
 public:
  // format: 3 WAV or 1 MP3 (others accept nothing).
  explicit PlayerStream(int format) : format_(format) {}

  void Push(std::string_view block);
  int format() const { return format_; }
  // The format of the first stream (WAV: from its header; MP3: from its first frame).
  const std::optional<PcmFormat>& pcmFormat() const { return pcm_; }
  const std::optional<MpegFrame>& firstFrame() const { return frame_; }

  // WAV: the PCM ready to play, whole sample frames only.
  std::size_t PcmAvailable() const { return ready_.size(); }
  std::vector<std::uint8_t> TakePcm(std::size_t max);
  // MP3: the next whole frame, or empty.
  std::string TakeFrame();

  static constexpr std::size_t kMaxPending = 0x10000;

 private:
  void Decode();
  int format_;
  bool needHeader_ = true;
  std::string raw_;
  std::vector<std::uint8_t> ready_;
  std::size_t readyPos_ = 0;
  std::optional<PcmFormat> pcm_;
  std::optional<MpegFrame> frame_;
};

// Scales PCM samples (8- or 16-bit) to volume 0..100; other sample sizes are silenced at 0.
void ApplyVolume(std::vector<std::uint8_t>& pcm, int bitsPerSample, int volume);

}  // namespace rk::e2d
