/*
 * Turns messages into length-prefixed frames and rebuilds them from a stream cut at any point.
 * Feed gathers first the header and then the body in the same partial_ buffer, with haveHeader_
 * telling which, and queues finished bodies in ready_ for Next to hand out in order. An oversize
 * length sets broken_, which only Reset clears.
 */
#include "socketlink/FrameCodec.h"

#include <algorithm>

namespace rk::link {

bool AppendFrame(std::string& out, std::string_view message, std::size_t maxSize) {
  if (message.size() > maxSize || message.size() > 0xFFFFFFFFu) return false;
  const auto n = static_cast<std::uint32_t>(message.size());
  const char header[kFrameHeaderSize] = {static_cast<char>(n & 0xFF), static_cast<char>((n >> 8) & 0xFF),
                                         static_cast<char>((n >> 16) & 0xFF), static_cast<char>((n >> 24) & 0xFF)};
  out.append(header, kFrameHeaderSize);
  out.append(message);
  return true;
}

bool FrameDecoder::Feed(std::string_view bytes) {
  while (!broken_ && !bytes.empty()) {
    if (!haveHeader_) {
      const std::size_t take = std::min(kFrameHeaderSize - partial_.size(), bytes.size());
      partial_.append(bytes.substr(0, take));
      bytes.remove_prefix(take);
      if (partial_.size() < kFrameHeaderSize) break;
      // Read as unsigned: a plain char of 0x80 or more could sign-extend into the higher length
      // bytes.
      const auto* h = reinterpret_cast<const unsigned char*>(partial_.data());
      const std::uint64_t n = std::uint64_t{h[0]} | (std::uint64_t{h[1]} << 8) | (std::uint64_t{h[2]} << 16) |
                              (std::uint64_t{h[3]} << 24);
      // Tested before the reserve below, so a length over the cap never leads to an allocation.
      if (n > maxSize_) {
        broken_ = true;
        partial_.clear();
        break;
      }
      expected_ = static_cast<std::size_t>(n);
      haveHeader_ = true;
      partial_.clear();
      partial_.reserve(expected_);
    }
    // Runs in the same pass as the header: for length 0, take is 0 and the empty message is queued
    // even when no input is left.
    const std::size_t take = std::min(expected_ - partial_.size(), bytes.size());
    partial_.append(bytes.substr(0, take));
    bytes.remove_prefix(take);
    if (partial_.size() == expected_) {
      ready_.push_back(std::move(partial_));
      partial_.clear();
      haveHeader_ = false;
      expected_ = 0;
    }
  }
  return !broken_;
}

bool FrameDecoder::Next(std::string& message) {
  if (ready_.empty()) return false;
  message = std::move(ready_.front());
  ready_.pop_front();
  return true;
}

void FrameDecoder::Reset() {
  partial_.clear();
  expected_ = 0;
  haveHeader_ = false;
  broken_ = false;
  ready_.clear();
}

}  // namespace rk::link
