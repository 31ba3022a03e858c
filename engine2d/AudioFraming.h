// Framing of the sound player's streams: the format of a file by its content, the blocks that
// restart a decoder (a loop starting over), the WAV header and MPEG audio frame headers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace rk::e2d {

// 0 unknown, 1 MP3, 2 OGG Vorbis, 3 WAV (the player's format codes).
int DetectAudioFormat(std::string_view head);
// A block that begins with its format's signature (RIFF, ID3 or an MPEG sync, "OggS" with the
// beginning-of-stream flag) starts the stream over.
bool StartsStream(int format, std::string_view block);

struct WavInfo {
  std::uint16_t formatTag = 0, channels = 0, bitsPerSample = 0, blockAlign = 0;
  std::uint32_t sampleRate = 0, byteRate = 0;
  std::uint64_t dataOffset = 0, dataSize = 0;  // dataSize clipped to the bytes present
};
// Parses RIFF/WAVE up to the start of "data"; null when malformed.
std::optional<WavInfo> ParseWavHeader(std::string_view bytes);

struct MpegFrame {
  int version = 0;  // 1, 2 or 25 (2.5)
  int layer = 0;    // 1..3
  std::uint32_t bitrate = 0;     // bits per second
  std::uint32_t sampleRate = 0;
  int channels = 0;
  std::uint32_t length = 0;      // bytes of the frame
  std::uint32_t samples = 0;     // samples per channel in the frame
};
std::optional<MpegFrame> ParseMpegFrame(std::string_view bytes);
// Size of an ID3v2 tag at the start (0 when none, or when its size is malformed).
std::size_t Id3v2Size(std::string_view bytes);
// Offset of the first frame followed by another frame of the same stream, or ending exactly at the
// end of the data; npos when there is none.
std::size_t FindMpegSync(std::string_view bytes, std::size_t from = 0);

}  // namespace rk::e2d
