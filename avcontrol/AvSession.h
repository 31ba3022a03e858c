// One control's stream as its window procedure runs it: open or idle, publisher or viewer, the two
// switches, the frame counter, the last painted picture, the sound it plays and the events these
// raise (through the event gate). The Win32 control adds sockets, timers, devices and painting.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "avcontrol/EventGate.h"
#include "avcontrol/Spectrum.h"
#include "avcontrol/StreamCodec.h"
#include "avcontrol/Tone.h"

namespace rk::av {

// Where the sound of an open stream comes from and goes, from "AVSet.ini" (a missing key: the
// default device; -1: none).
struct SoundPlan {
  bool recordFromDevice = false;  // else the tone
  std::optional<std::uint32_t> recordDevice;  // none: the default device
  bool play = false;
  std::optional<std::uint32_t> playDevice;
};
SoundPlan PlanSound(std::optional<std::int32_t> audioIn, std::optional<std::int32_t> audioOut);

// The peak of a block as event 202 reports it: the largest absolute sample, at most 32767.
std::uint32_t BlockPeak(const std::int16_t* samples, std::size_t count);

class AvSession : public IStreamSink {
 public:
  void Open(std::uint16_t port, bool isSelf);
  void Close();
  bool IsOpen() const { return gate_.Open(); }
  bool IsSelf() const { return self_; }
  void EnableVideo(bool on) { video_ = on; }
  void EnableAudio(bool on) { audio_ = on; }
  bool VideoOn() const { return video_; }
  bool AudioOn() const { return audio_; }
  EventGate& Events() { return gate_; }

  // Publisher, every 100 ms: the next picture, painted here and appended to out as a message: the
  // camera's (320 x 240 BGRX) when given, else the pattern.
  void PublishFrame(std::vector<std::uint8_t>& out, const std::uint8_t* camera = nullptr);
  // Publisher, every 20 ms: a block of the tone (or of recorded samples when given) as a message.
  void PublishAudio(std::vector<std::uint8_t>& out, const std::int16_t* recorded = nullptr, std::size_t count = 0);
  // Every 100 ms: event 203 from the last 256 samples played (audio on only).
  void SpectrumTick();
  void Click() { gate_.Post(Ev(kEventClick)); }
  void MouseDown() { gate_.Post(Ev(kEventMouseDown)); }

  // What the window shows: black with video off, nothing before the first picture.
  const std::vector<std::uint8_t>* Shown(int& width, int& height) const;
  // The BMP file of the last painted picture; "" when idle, video off or nothing painted yet.
  std::string CaptureBmp() const;
  std::uint32_t FramesPainted() const { return painted_; }
  std::uint32_t FramesSent() const { return sent_; }
  // Samples this control would play now (audio on), taken by the player.
  std::vector<std::int16_t> TakePlayback();

  // The viewer's decoder output.
  void OnHello(std::uint8_t) override {}
  void OnVideo(std::uint32_t n, int width, int height, const std::uint8_t* bgrx) override;
  void OnAudio(std::uint32_t block, const std::int16_t* samples, std::size_t count) override;

 private:
  static AvEvent Ev(int dispid) {
    AvEvent e;
    e.dispid = dispid;
    return e;
  }
  void Paint(const std::uint8_t* bgrx, int width, int height);
  void Play(const std::int16_t* samples, std::size_t count);

  EventGate gate_;
  bool self_ = false, video_ = true, audio_ = true;
  std::uint16_t port_ = 0;
  std::uint32_t n_ = 0, block_ = 0, painted_ = 0, sent_ = 0;
  std::vector<std::uint8_t> picture_;
  int width_ = 0, height_ = 0;
  mutable std::vector<std::uint8_t> black_;
  std::optional<ToneGenerator> tone_;
  SpectrumWindow spectrum_;
  std::vector<std::int16_t> playback_;
};

}  // namespace rk::av
