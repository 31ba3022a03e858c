/*
 * Turns pushed sound blocks into data a player can use. Undecoded bytes gather in raw_; for WAV,
 * Decode moves them as PCM into ready_, which TakePcm reads through readyPos_, while MP3 bytes
 * stay in raw_ until TakeFrame cuts frames from it. needHeader_ gates both paths: while it is set,
 * the start of the stream has not been found yet. ApplyVolume shares none of this state.
 */
#include "engine2d/PlayerStream.h"

#include <algorithm>

namespace rk::e2d {

void PlayerStream::Push(std::string_view block) {
  if (block.empty() || (format_ != kFmtWav && format_ != kFmtMp3)) return;
  // While a header is still awaited, a block can only continue raw_, so the restart test is left
  // out then.
  if (!needHeader_ && StartsStream(format_, block)) {
    needHeader_ = true;  // what the previous stream left undecoded goes
    raw_.clear();
  }
  raw_.append(block);
  Decode();
}

void PlayerStream::Decode() {
  if (format_ == kFmtWav) {
    if (needHeader_) {
      const auto info = ParseWavHeader(raw_);
      if (!info) {
        if (raw_.size() > kMaxPending) raw_.clear();
        return;
      }
      if (info->formatTag != 1 || info->channels == 0 || info->blockAlign == 0 || info->byteRate == 0) {
        raw_.clear();  // not PCM
        return;
      }
      if (!pcm_) {
        pcm_ = PcmFormat{info->channels, info->bitsPerSample, info->blockAlign, info->sampleRate, info->byteRate};
      }
      raw_.erase(0, static_cast<std::size_t>(std::min<std::uint64_t>(info->dataOffset, raw_.size())));
      needHeader_ = false;
    }
    // Whole sample frames of the first stream's layout move on; a partial one waits.
    const std::size_t align = std::max<std::size_t>(1, pcm_->blockAlign);
    // With a blockAlign of 4 and 10 bytes in raw_, 10 - 10 % 4 = 8 bytes move on and 2 wait for
    // the next block.
    const std::size_t whole = raw_.size() - raw_.size() % align;
    if (readyPos_ > 0 && readyPos_ == ready_.size()) {
      ready_.clear();
      readyPos_ = 0;
    }
    ready_.insert(ready_.end(), raw_.begin(), raw_.begin() + static_cast<std::ptrdiff_t>(whole));
    raw_.erase(0, whole);
    return;
  }
  if (needHeader_) {
    const std::size_t tag = Id3v2Size(raw_);
    // A tag longer than the bytes so far has to arrive whole, or its contents could be searched
    // for a sync.
    if (tag > raw_.size()) {
      if (raw_.size() > kMaxPending + tag) raw_.clear();
      return;
    }
    const std::size_t sync = FindMpegSync(raw_, tag);
    if (sync == std::string::npos) {
      if (raw_.size() > kMaxPending + tag) raw_.clear();
      return;
    }
    raw_.erase(0, sync);
    if (!frame_) frame_ = ParseMpegFrame(raw_);
    needHeader_ = false;
  }
}

std::vector<std::uint8_t> PlayerStream::TakePcm(std::size_t max) {
  const std::size_t align = pcm_ ? std::max<std::size_t>(1, pcm_->blockAlign) : 1;
  std::size_t n = std::min(max, ready_.size() - readyPos_);
  n -= n % align;
  std::vector<std::uint8_t> out(ready_.begin() + static_cast<std::ptrdiff_t>(readyPos_),
                                ready_.begin() + static_cast<std::ptrdiff_t>(readyPos_ + n));
  readyPos_ += n;
  if (readyPos_ == ready_.size() || readyPos_ > 0x40000) {
    ready_.erase(ready_.begin(), ready_.begin() + static_cast<std::ptrdiff_t>(readyPos_));
    readyPos_ = 0;
  }
  return out;
}

std::string PlayerStream::TakeFrame() {
  if (format_ != kFmtMp3 || needHeader_) return {};
  for (;;) {
    const auto frame = ParseMpegFrame(raw_);
    if (!frame || frame->length == 0) {
      // Lost sync: look for the next frame (or wait for more bytes).
      const std::size_t next = FindMpegSync(raw_, 1);
      if (next == std::string::npos) {
        if (raw_.size() > kMaxPending) raw_.clear();
        return {};
      }
      // The search began at 1, so the bad front byte goes and the loop advances.
      raw_.erase(0, next);
      continue;
    }
    if (frame->length > raw_.size()) return {};
    std::string out = raw_.substr(0, frame->length);
    raw_.erase(0, frame->length);
    return out;
  }
}

void ApplyVolume(std::vector<std::uint8_t>& b, int bits, int volume) {
  const int v = std::clamp(volume, 0, 100);
  if (v == 100) return;
  if (bits == 16) {
    for (std::size_t i = 0; i + 1 < b.size(); i += 2) {
      const auto s = static_cast<std::int16_t>(b[i] | b[i + 1] << 8);
      // Division rounds toward zero: -1000 at volume 50 becomes -500, stored as 0x0C, 0xFE.
      const auto r = static_cast<std::int16_t>(s * v / 100);
      b[i] = static_cast<std::uint8_t>(r & 0xFF);
      b[i + 1] = static_cast<std::uint8_t>((r >> 8) & 0xFF);
    }
  } else if (bits == 8) {
    // Unsigned 8-bit samples rest at 128, so the distance from 128 is scaled: 200 at volume 50
    // gives 128 + 72 * 50 / 100 = 164.
    for (auto& s : b) s = static_cast<std::uint8_t>(128 + (static_cast<int>(s) - 128) * v / 100);
  } else if (v == 0) {
    std::fill(b.begin(), b.end(), 0);
  }
}

}  // namespace rk::e2d
