/*
 * Writes stream messages into a byte buffer and reads them back from arbitrary pieces of a
 * connection. The encoders append a length, a kind and a payload. Feed takes input of any size,
 * uses whole messages in place and collects split ones in pending_. CheckHeader judges a message
 * as its bytes arrive, and Dispatch hands complete ones to the sink. The first error goes through
 * Fail and stops the decoder until Reset.
 */
#include "avcontrol/StreamCodec.h"

#include <algorithm>
#include <cstring>

namespace rk::av {
namespace {

// Counted as the length field counts: the kind byte is included, the four length bytes are not.
constexpr std::size_t kVideoHeader = 1 + 8;  // kind, n, width, height
constexpr std::size_t kAudioHeader = 1 + 6;  // kind, block, count

void Put16(std::uint8_t* p, std::uint16_t v) {
  p[0] = std::uint8_t(v);
  p[1] = std::uint8_t(v >> 8);
}
void Put32(std::uint8_t* p, std::uint32_t v) {
  Put16(p, std::uint16_t(v));
  Put16(p + 2, std::uint16_t(v >> 16));
}
std::uint16_t Get16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }
std::uint32_t Get32(const std::uint8_t* p) { return Get16(p) | std::uint32_t(Get16(p + 2)) << 16; }

// The returned pointer is good only until out grows again, as resizing may move the buffer.
std::uint8_t* Grow(std::vector<std::uint8_t>& out, std::size_t bytes) {
  const std::size_t at = out.size();
  out.resize(at + bytes);
  return out.data() + at;
}

}  // namespace

void EncodeHello(std::vector<std::uint8_t>& out) {
  std::uint8_t* p = Grow(out, 4 + 6);
  Put32(p, 6);
  p[4] = std::uint8_t(StreamKind::Hello);
  std::memcpy(p + 5, "RKAV", 4);
  p[9] = kStreamVersion;
}

bool EncodeVideo(std::uint32_t n, int width, int height, const std::uint8_t* bgrx, std::vector<std::uint8_t>& out) {
  if (!bgrx || width < 1 || height < 1 || width > kMaxStreamWidth || height > kMaxStreamHeight) return false;
  // The side limits alone do not guarantee a fit: 640 x 480 needs 1,228,800 bytes, over the
  // 1,048,576 allowed, while 640 x 400 needs 1,024,000 and passes.
  const std::uint64_t pixels = std::uint64_t(width) * std::uint64_t(height) * 4;
  const std::uint64_t length = kVideoHeader + pixels;
  if (length > kMaxMessageBytes) return false;
  std::uint8_t* p = Grow(out, 4 + std::size_t(length));
  Put32(p, std::uint32_t(length));
  p[4] = std::uint8_t(StreamKind::Video);
  Put32(p + 5, n);
  Put16(p + 9, std::uint16_t(width));
  Put16(p + 11, std::uint16_t(height));
  std::memcpy(p + 13, bgrx, std::size_t(pixels));
  return true;
}

bool EncodeAudio(std::uint32_t block, const std::int16_t* samples, std::size_t count, std::vector<std::uint8_t>& out) {
  if (!samples || count < 1 || count > kMaxAudioSamples) return false;
  const std::size_t length = kAudioHeader + count * 2;
  std::uint8_t* p = Grow(out, 4 + length);
  Put32(p, std::uint32_t(length));
  p[4] = std::uint8_t(StreamKind::Audio);
  Put32(p + 5, block);
  Put16(p + 9, std::uint16_t(count));
  for (std::size_t i = 0; i < count; ++i) Put16(p + 11 + 2 * i, std::uint16_t(samples[i]));
  return true;
}

// Call this before using the decoder for another connection, since a kept error or hello would
// make it refuse the new stream. pending_ keeps its memory; have_ = 0 is enough to forget its
// contents.
void StreamDecoder::Reset() {
  have_ = 0;
  error_.clear();
  hello_ = false;
  messages_ = 0;
}

// Returns false so that callers can return its result directly. It frees pending_, which msg may
// point into, so a caller must not read the message afterwards.
bool StreamDecoder::Fail(const char* why) {
  error_ = why;
  have_ = 0;
  pending_.clear();
  pending_.shrink_to_fit();
  return false;
}

// Checks what the first have bytes of a message (length included) already tell, so that a peer
// announcing a wrong message is cut off before its body arrives.
bool StreamDecoder::CheckHeader(const std::uint8_t* msg, std::size_t have) {
  // True here means nothing wrong so far; the checks go on as more bytes come in.
  if (have < 4) return true;
  const std::uint32_t length = Get32(msg);
  if (length < 1 || length > kMaxMessageBytes) return Fail("length out of range");
  if (have < 5) return true;
  switch (StreamKind(msg[4])) {
    case StreamKind::Hello:
      if (hello_) return Fail("second hello");
      if (length != 6) return Fail("hello of the wrong size");
      return true;
    case StreamKind::Video: {
      if (!hello_) return Fail("no hello");
      if (length < kVideoHeader) return Fail("video header cut");
      if (have < 4 + kVideoHeader) return true;
      const int w = Get16(msg + 9), h = Get16(msg + 11);
      if (w < 1 || h < 1 || w > kMaxStreamWidth || h > kMaxStreamHeight) return Fail("picture size out of range");
      // The length must match the picture exactly: 320 x 240 needs 9 + 307,200 = 307,209.
      if (std::uint64_t(length) != kVideoHeader + std::uint64_t(w) * std::uint64_t(h) * 4)
        return Fail("video of the wrong size");
      return true;
    }
    case StreamKind::Audio: {
      if (!hello_) return Fail("no hello");
      if (length < kAudioHeader) return Fail("audio header cut");
      if (have < 4 + kAudioHeader) return true;
      const std::size_t count = Get16(msg + 9);
      if (count < 1 || count > kMaxAudioSamples) return Fail("sample count out of range");
      if (std::uint64_t(length) != kAudioHeader + std::uint64_t(count) * 2) return Fail("audio of the wrong size");
      return true;
    }
  }
  return Fail("unknown kind");
}

bool StreamDecoder::Dispatch(const std::uint8_t* msg, std::uint32_t length, IStreamSink& sink) {
  // With the whole message at hand every size check applies, so the fixed offsets read below lie
  // inside it.
  if (!CheckHeader(msg, 4 + std::size_t(length))) return false;
  ++messages_;
  const std::uint8_t* body = msg + 5;
  switch (StreamKind(msg[4])) {
    case StreamKind::Hello:
      if (std::memcmp(body, "RKAV", 4) != 0) return Fail("not a stream");
      if (body[4] != kStreamVersion) return Fail("unknown version");
      // Set only once signature and version match; until then CheckHeader refuses video and audio.
      hello_ = true;
      sink.OnHello(body[4]);
      break;
    case StreamKind::Video:
      sink.OnVideo(Get32(body), Get16(body + 4), Get16(body + 6), body + 8);
      break;
    case StreamKind::Audio: {
      const std::size_t count = Get16(body + 4);
      // Copied out because the bytes in the message need not be aligned for 16-bit reads and are
      // little-endian by definition.
      samples_.resize(count);
      for (std::size_t i = 0; i < count; ++i) samples_[i] = std::int16_t(Get16(body + 6 + 2 * i));
      sink.OnAudio(Get32(body), samples_.data(), count);
      break;
    }
  }
  return true;
}

bool StreamDecoder::Feed(const std::uint8_t* data, std::size_t size, IStreamSink& sink) {
  if (Broken()) return false;
  if (!data) size = 0;
  while (size > 0) {
    if (have_ == 0 && size >= 4) {
      // Whole messages in the input are read where they lie.
      const std::uint32_t length = Get32(data);
      // length is still unchecked here, so it is capped before 4 is added; otherwise the sum could
      // wrap where size_t has 32 bits.
      if (!CheckHeader(data, std::min<std::size_t>(size, 4 + std::size_t(std::min(length, kMaxMessageBytes)))))
        return false;
      if (size - 4 >= length) {
        if (!Dispatch(data, length, sink)) return false;
        data += 4 + std::size_t(length);
        size -= 4 + std::size_t(length);
        continue;
      }
    }
    // A split message is gathered in two steps, first its length and then the rest. If 3 bytes
    // arrive, they wait; the next byte completes the length, and the following round asks for 4 +
    // length bytes in all.
    std::size_t need = 4;
    if (have_ >= 4) need = 4 + std::size_t(Get32(pending_.data()));
    if (pending_.size() < need) pending_.resize(need);  // grows once to the largest message seen
    const std::size_t take = std::min(size, need - have_);
    std::memcpy(pending_.data() + have_, data, take);
    have_ += take;
    data += take;
    size -= take;
    // Must run before the next round, which sizes pending_ by the announced length; a length over
    // the limit ends the stream here.
    if (!CheckHeader(pending_.data(), have_)) return false;
    if (have_ >= 4 && have_ == 4 + std::size_t(Get32(pending_.data()))) {
      // Cleared first so that the next message starts afresh; the bytes themselves stay in
      // pending_ for Dispatch to read.
      have_ = 0;
      if (!Dispatch(pending_.data(), Get32(pending_.data()), sink)) return false;
    }
  }
  return true;
}

}  // namespace rk::av
