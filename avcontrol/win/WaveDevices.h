// The control's sound devices: 8 kHz mono 16-bit wave-out and wave-in through winmm, polled from
// the control's timer (CALLBACK_NULL, no threads). Nothing here waits: a player whose buffers are
// all queued drops what it is given, and a device that does not open leaves the object closed (the
// caller notes it and plays nothing, or sends the tone).
#pragma once
#include <winsock2.h>
#include <windows.h>
#include <mmsystem.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace rk::av::win {

class WavePlayer {
 public:
  WavePlayer() = default;
  ~WavePlayer() { Close(); }
  WavePlayer(const WavePlayer&) = delete;
  WavePlayer& operator=(const WavePlayer&) = delete;

  // device: none for the default; the winmm result (MMSYSERR_NOERROR when open).
  MMRESULT Open(std::optional<std::uint32_t> device);
  void Close();
  bool IsOpen() const { return out_ != nullptr; }
  void Play(const std::int16_t* samples, std::size_t count);
  // Drops what is queued (audio switched off): nothing more is heard.
  void Silence();

 private:
  static constexpr std::size_t kBuffers = 8;
  static constexpr std::size_t kBufferSamples = 1600;  // 200 ms
  struct Buffer {
    WAVEHDR header{};
    std::vector<std::int16_t> samples;
    bool queued = false;
  };
  HWAVEOUT out_ = nullptr;
  std::array<Buffer, kBuffers> buffers_;
};

class WaveRecorder {
 public:
  WaveRecorder() = default;
  ~WaveRecorder() { Close(); }
  WaveRecorder(const WaveRecorder&) = delete;
  WaveRecorder& operator=(const WaveRecorder&) = delete;

  MMRESULT Open(std::optional<std::uint32_t> device);
  void Close();
  bool IsOpen() const { return in_ != nullptr; }
  // Appends what the device has recorded since the last call (whole 20 ms blocks) and requeues.
  void Take(std::vector<std::int16_t>& out);

 private:
  static constexpr std::size_t kBuffers = 8;
  static constexpr std::size_t kBufferSamples = 160;
  struct Buffer {
    WAVEHDR header{};
    std::vector<std::int16_t> samples;
  };
  HWAVEIN in_ = nullptr;
  std::array<Buffer, kBuffers> buffers_;
  DWORD_PTR sequence_ = 0;  // each added buffer's number, in dwUser
};

}  // namespace rk::av::win
