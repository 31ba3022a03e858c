// Message framing on a byte stream: each message is a u32 little-endian length and that many bytes.
// A length over the cap is a broken stream: the decoder stops for good and the connection is closed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace rk::link {

inline constexpr std::size_t kFrameHeaderSize = 4;
inline constexpr std::size_t kMaxFrameSize = 1024 * 1024;

// Appends the frame of one message to out. False (nothing appended) when the message is over the cap.
bool AppendFrame(std::string& out, std::string_view message, std::size_t maxSize = kMaxFrameSize);

class FrameDecoder {
 public:
  explicit FrameDecoder(std::size_t maxSize = kMaxFrameSize) : maxSize_(maxSize) {}

  // Takes the next bytes of the stream, in pieces of any size. Whole messages become available in
  // order through Next. False once the stream is broken (a length over the cap); later input is
  // ignored.
  bool Feed(std::string_view bytes);
  // Moves the oldest whole message into message; false when none is waiting.
  bool Next(std::string& message);

  bool Broken() const { return broken_; }
  std::size_t Waiting() const { return ready_.size(); }
  // Bytes of a partial frame held back (header included).
  std::size_t Partial() const { return partial_.size() + (haveHeader_ ? kFrameHeaderSize : 0); }
  // Drops everything; the decoder starts over at a frame boundary.
  void Reset();

 private:
  std::size_t maxSize_;
  std::string partial_;  // header and body bytes of the frame being read
  std::size_t expected_ = 0;  // body size of that frame once its header is complete
  bool haveHeader_ = false;
  bool broken_ = false;
  std::deque<std::string> ready_;
};

}  // namespace rk::link
