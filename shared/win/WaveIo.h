// Wave recording and playback through winmm on the calling (window) thread: a recorder and a player
// per wave device index, each with a hidden message window as its CALLBACK_WINDOW receiver and a
// ring of queued buffers. Recorded blocks arrive as OnData calls from that window's messages; the
// player queues copies of what it is given and drops what does not fit (it never waits).
// Notices that arrive after a Stop or a re-open are recognised and ignored.
#pragma once
#include <winsock2.h>  // before windows.h, for units that also use sockets
#include <windows.h>
#include <mmsystem.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rk::win {

struct WaveIoFormat {
  std::uint16_t channels = 1;
  std::uint32_t samplesPerSec = 8000;
  std::uint16_t bitsPerSample = 16;
  WAVEFORMATEX ToWaveFormat() const;
};

// Device names (GBK) as the device capabilities give them; false when they cannot be read.
bool WaveInName(std::uint32_t device, std::string& name);
bool WaveOutName(std::uint32_t device, std::string& name);

class WaveIoWindow;

class WaveInRecorder {
 public:
  WaveInRecorder();
  ~WaveInRecorder();
  WaveInRecorder(const WaveInRecorder&) = delete;
  WaveInRecorder& operator=(const WaveInRecorder&) = delete;

  void SetFormat(const WaveIoFormat& f) { format_ = f; }
  const WaveIoFormat& format() const { return format_; }
  // Bytes of one recorded block (rounded down to whole frames, at least one frame) and how many
  // blocks are queued at the device.
  void SetBuffers(std::size_t blockBytes, std::size_t count);

  // Opens device and starts recording; the winmm result (MMSYSERR_NOERROR when running).
  MMRESULT Start(std::uint32_t device);
  void Stop();
  bool Active() const { return in_ != nullptr; }
  std::uint32_t device() const { return device_; }
  std::uint64_t BlocksRecorded() const { return blocks_; }

  // A recorded block (the bytes are valid during the call only). The handler may stop or restart
  // the recorder, but must not delete it.
  std::function<void(const std::uint8_t* data, std::size_t bytes)> OnData;

 private:
  friend class WaveIoWindow;
  struct Buffer;
  void Done(HWAVEIN handle, WAVEHDR* header);
  WaveIoFormat format_;
  std::size_t blockBytes_ = 160, count_ = 8;
  std::unique_ptr<WaveIoWindow> window_;
  HWAVEIN in_ = nullptr;
  std::uint32_t device_ = 0;
  std::vector<std::unique_ptr<Buffer>> buffers_;
  DWORD_PTR generation_ = 0;
  std::uint64_t blocks_ = 0;
  bool stopping_ = false;
};

class WaveOutPlayer {
 public:
  WaveOutPlayer();
  ~WaveOutPlayer();
  WaveOutPlayer(const WaveOutPlayer&) = delete;
  WaveOutPlayer& operator=(const WaveOutPlayer&) = delete;

  void SetFormat(const WaveIoFormat& f) { format_ = f; }
  const WaveIoFormat& format() const { return format_; }
  // How many buffers may be queued at the device at once (what comes beyond is dropped).
  void SetMaxQueued(std::size_t n) { maxQueued_ = n == 0 ? 1 : n; }

  MMRESULT Start(std::uint32_t device);
  void Stop();
  bool Active() const { return out_ != nullptr; }
  std::uint32_t device() const { return device_; }
  // Queues a copy of the bytes (whole frames); false when dropped (not open, queue full, refused).
  bool Write(const std::uint8_t* data, std::size_t bytes);
  std::size_t Queued() const;
  std::uint64_t BlocksPlayed() const { return played_; }
  std::uint64_t BlocksDropped() const { return dropped_; }

 private:
  friend class WaveIoWindow;
  struct Buffer;
  void Done(HWAVEOUT handle, WAVEHDR* header);
  WaveIoFormat format_;
  std::size_t maxQueued_ = 16;
  std::unique_ptr<WaveIoWindow> window_;
  HWAVEOUT out_ = nullptr;
  std::uint32_t device_ = 0;
  std::vector<std::unique_ptr<Buffer>> buffers_;
  DWORD_PTR generation_ = 0;
  std::uint64_t played_ = 0, dropped_ = 0;
};

}  // namespace rk::win
