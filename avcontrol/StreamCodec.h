// The messages a publishing control sends to its viewers over TCP. Each message is a u32
// little-endian length (of what follows), a kind byte and a payload:
//   1 hello  "RKAV", version byte 1 (always first, once)
//   2 video  u32 n, u16 width, u16 height, width * height BGRX pixels (top row first)
//   3 audio  u32 block number, u16 count, count signed 16-bit samples (8 kHz mono)
// Sizes are checked in 64-bit arithmetic; a length over 1 MiB, a picture over 640 x 480, more than
// 8000 samples, a payload of any other size, an unknown kind or a missing or repeated hello breaks
// the stream, and the connection is closed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace rk::av {

enum class StreamKind : std::uint8_t { Hello = 1, Video = 2, Audio = 3 };

inline constexpr std::uint32_t kMaxMessageBytes = 1u << 20;
inline constexpr int kMaxStreamWidth = 640;
inline constexpr int kMaxStreamHeight = 480;
inline constexpr std::size_t kMaxAudioSamples = 8000;
inline constexpr std::uint8_t kStreamVersion = 1;

// Each appends one message to out; false (out unchanged) when the message would break the limits.
void EncodeHello(std::vector<std::uint8_t>& out);
bool EncodeVideo(std::uint32_t n, int width, int height, const std::uint8_t* bgrx, std::vector<std::uint8_t>& out);
bool EncodeAudio(std::uint32_t block, const std::int16_t* samples, std::size_t count, std::vector<std::uint8_t>& out);

class IStreamSink {
 public:
  virtual ~IStreamSink() = default;
  virtual void OnHello(std::uint8_t version) = 0;
  // bgrx holds width * height * 4 bytes, valid during the call.
  virtual void OnVideo(std::uint32_t n, int width, int height, const std::uint8_t* bgrx) = 0;
  // samples valid during the call.
  virtual void OnAudio(std::uint32_t block, const std::int16_t* samples, std::size_t count) = 0;
};

// The viewer's side: bytes of one connection in, whole messages out. It keeps at most one message.
class StreamDecoder {
 public:
  // Takes the next bytes of the connection and reports every message they complete. False once
  // the stream is broken; from then on it takes nothing.
  bool Feed(const std::uint8_t* data, std::size_t size, IStreamSink& sink);
  bool Broken() const { return !error_.empty(); }
  const std::string& Error() const { return error_; }  // why it broke; "" while sound
  std::uint64_t Messages() const { return messages_; }
  void Reset();

 private:
  bool CheckHeader(const std::uint8_t* msg, std::size_t have);
  bool Dispatch(const std::uint8_t* body, std::uint32_t length, IStreamSink& sink);
  bool Fail(const char* why);

  std::vector<std::uint8_t> pending_;  // a message in pieces: its first have_ bytes
  std::size_t have_ = 0;
  std::vector<std::int16_t> samples_;
  std::string error_;
  bool hello_ = false;
  std::uint64_t messages_ = 0;
};

}  // namespace rk::av
