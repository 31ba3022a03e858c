/*
 * Keeps one stream's state between Open and Close and turns ticks or decoded messages into a
 * picture, queued sound and posted events. A publisher's PublishFrame and PublishAudio encode a
 * message and then hand the same data to Paint and Play; a viewer reaches those two through
 * OnVideo and OnAudio. self_ picks the side, so calls meant for the other side do nothing.
 */
#include "avcontrol/AvSession.h"

#include <algorithm>

#include "avcontrol/BmpFile.h"
#include "avcontrol/TestPattern.h"

namespace rk::av {

namespace {
constexpr std::size_t kMaxPlayback = kSampleRate;  // one second waits at most
}

SoundPlan PlanSound(std::optional<std::int32_t> audioIn, std::optional<std::int32_t> audioOut) {
  SoundPlan plan;
  // Every negative number turns the device off, not just -1. For example, 2 selects device 2,
  // while a missing key leaves recordDevice empty.
  if (!audioIn || *audioIn >= 0) {
    plan.recordFromDevice = true;
    if (audioIn) plan.recordDevice = std::uint32_t(*audioIn);
  }
  if (!audioOut || *audioOut >= 0) {
    plan.play = true;
    if (audioOut) plan.playDevice = std::uint32_t(*audioOut);
  }
  return plan;
}

std::uint32_t BlockPeak(const std::int16_t* samples, std::size_t count) {
  std::uint32_t peak = 0;
  for (std::size_t i = 0; samples && i < count; ++i) {
    // Widened before the sign flips, since 32768 does not fit 16 bits; the final min then brings
    // it to 32767.
    const std::int32_t s = samples[i];
    peak = std::max<std::uint32_t>(peak, std::uint32_t(s < 0 ? -s : s));
  }
  return std::min<std::uint32_t>(peak, 32767);
}

void AvSession::Open(std::uint16_t port, bool isSelf) {
  gate_.NewGeneration(true);
  self_ = isSelf;
  port_ = port;
  // Both switches come back on with each Open, whatever the last stream left them at.
  video_ = audio_ = true;
  n_ = block_ = painted_ = sent_ = 0;
  picture_.clear();
  width_ = height_ = 0;
  tone_.emplace(port);
  spectrum_.Clear();
  playback_.clear();
}

void AvSession::Close() {
  gate_.NewGeneration(false);
  picture_.clear();
  width_ = height_ = 0;
  tone_.reset();
  spectrum_.Clear();
  playback_.clear();
}

void AvSession::Paint(const std::uint8_t* bgrx, int width, int height) {
  picture_.assign(bgrx, bgrx + std::size_t(width) * std::size_t(height) * 4);
  width_ = width;
  height_ = height;
  // Open resets painted_, so the event is raised once per stream, by its first picture.
  if (painted_++ == 0) gate_.Post(Ev(kEventVideoOut));
}

void AvSession::PublishFrame(std::vector<std::uint8_t>& out, const std::uint8_t* camera) {
  if (!IsOpen() || !self_) return;
  // Declared outside the branch because camera may point into it until Paint has copied the
  // pixels.
  std::vector<std::uint8_t> pattern;
  if (!camera) {
    pattern = MakePattern(port_, n_);
    camera = pattern.data();
  }
  if (EncodeVideo(n_, kPictureWidth, kPictureHeight, camera, out)) ++sent_;
  ++n_;
  Paint(camera, kPictureWidth, kPictureHeight);
}

void AvSession::PublishAudio(std::vector<std::uint8_t>& out, const std::int16_t* recorded, std::size_t count) {
  if (!IsOpen() || !self_) return;
  std::int16_t tone[kBlockSamples];
  if (!recorded || count == 0) {
    // tone_ holds a value only between Open and Close, so the IsOpen test above must come first.
    tone_->Fill(tone, kBlockSamples);
    recorded = tone;
    count = kBlockSamples;
  }
  // EncodeAudio refuses a longer block outright, so the excess samples are cut off here.
  count = std::min(count, kMaxAudioSamples);
  EncodeAudio(block_++, recorded, count, out);
  Play(recorded, count);
}

void AvSession::Play(const std::int16_t* samples, std::size_t count) {
  // With audio off the block has already been encoded for the viewers; only local sound, spectrum
  // and volume event stop.
  if (!audio_) return;
  spectrum_.Push(samples, count);
  playback_.insert(playback_.end(), samples, samples + count);
  if (playback_.size() > kMaxPlayback)
    playback_.erase(playback_.begin(), playback_.begin() + std::ptrdiff_t(playback_.size() - kMaxPlayback));
  AvEvent e = Ev(kEventVolumeOut);
  e.volume = BlockPeak(samples, count);
  gate_.Post(e);
}

void AvSession::SpectrumTick() {
  if (!IsOpen() || !audio_) return;
  AvEvent e = Ev(kEventFftOut);
  e.fft = spectrum_.Compute();
  gate_.Post(e);
}

const std::vector<std::uint8_t>* AvSession::Shown(int& width, int& height) const {
  if (!IsOpen() || picture_.empty()) return nullptr;
  width = width_;
  height = height_;
  if (video_) return &picture_;
  // Rebuilt on every call to match the picture's size; the pointer refers to a member, so use it
  // before the session changes.
  black_.assign(picture_.size(), 0);
  return &black_;
}

std::string AvSession::CaptureBmp() const {
  if (!IsOpen() || !video_ || picture_.empty()) return {};
  return EncodeBmp24(picture_.data(), width_, height_);
}

std::vector<std::int16_t> AvSession::TakePlayback() {
  std::vector<std::int16_t> out;
  out.swap(playback_);
  return out;
}

void AvSession::OnVideo(std::uint32_t, int width, int height, const std::uint8_t* bgrx) {
  if (!IsOpen() || self_) return;
  Paint(bgrx, width, height);
}

void AvSession::OnAudio(std::uint32_t, const std::int16_t* samples, std::size_t count) {
  if (!IsOpen() || self_) return;
  Play(samples, count);
}

}  // namespace rk::av
