/*
 * Records and plays PCM sound through the waveIn and waveOut functions, with notices arriving as
 * window messages. Each recorder or player owns a hidden window whose procedure passes finished
 * buffers to Done, so the thread that created the object has to pump messages. The recorder queues
 * its buffers at the start and puts each back after OnData has seen it; the player copies each
 * block into a free buffer and drops it when the queue is full. Stop on both sides resets the
 * device, closes it and removes leftover notices before the buffers are freed.
 */
#include "shared/win/WaveIo.h"

#include <algorithm>
#include <cstring>

#include "shared/Debug.h"
#include "shared/TextCodec.h"

namespace rk::win {

WAVEFORMATEX WaveIoFormat::ToWaveFormat() const {
  WAVEFORMATEX f = {};
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = channels;
  f.nSamplesPerSec = samplesPerSec;
  f.wBitsPerSample = bitsPerSample;
  // Mono 16-bit sound at 8000 samples a second gives 1 * 2 = 2 bytes a frame and 16000 bytes a
  // second.
  f.nBlockAlign = WORD(channels * (bitsPerSample / 8));
  f.nAvgBytesPerSec = samplesPerSec * f.nBlockAlign;
  return f;
}

namespace {

// Never returns 0, since callers divide by it; a format with no channels or fewer than 8 bits
// counts as 1 byte.
std::size_t FrameBytes(const WaveIoFormat& f) {
  const std::size_t n = std::size_t(f.channels) * (f.bitsPerSample / 8);
  return n == 0 ? 1 : n;
}

std::string NameOf(const WCHAR* name, std::size_t cap) {
  std::size_t n = 0;
  while (n < cap && name[n]) ++n;
  return Utf16ToGbk(std::u16string(reinterpret_cast<const char16_t*>(name), n));
}

HINSTANCE ThisModule() {
  HMODULE m = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ThisModule), &m);
  return m;
}

constexpr wchar_t kWaveIoClass[] = L"RkWaveIo";

}  // namespace

bool WaveInName(std::uint32_t device, std::string& name) {
  WAVEINCAPSW caps = {};
  if (waveInGetDevCapsW(UINT_PTR(device), &caps, sizeof caps) != MMSYSERR_NOERROR) return false;
  name = NameOf(caps.szPname, MAXPNAMELEN);
  return true;
}

bool WaveOutName(std::uint32_t device, std::string& name) {
  WAVEOUTCAPSW caps = {};
  if (waveOutGetDevCapsW(UINT_PTR(device), &caps, sizeof caps) != MMSYSERR_NOERROR) return false;
  name = NameOf(caps.szPname, MAXPNAMELEN);
  return true;
}

// The hidden receiver of one device's notices; it hands MM_WIM_DATA and MM_WOM_DONE to its owner.
class WaveIoWindow {
 public:
  WaveIoWindow(WaveInRecorder* in, WaveOutPlayer* out) : in_(in), out_(out) {
    static const bool registered = [] {
      WNDCLASSW wc = {};
      wc.lpfnWndProc = &WaveIoWindow::Proc;
      wc.hInstance = ThisModule();
      wc.lpszClassName = kWaveIoClass;
      return RegisterClassW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }();
    (void)registered;
    hwnd_ = CreateWindowExW(0, kWaveIoClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, ThisModule(), nullptr);
    // Messages sent during creation find no pointer here and go to DefWindowProcW.
    if (hwnd_) SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~WaveIoWindow() {
    if (hwnd_) {
      SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
      DestroyWindow(hwnd_);
    }
  }
  WaveIoWindow(const WaveIoWindow&) = delete;
  WaveIoWindow& operator=(const WaveIoWindow&) = delete;
  HWND hwnd() const { return hwnd_; }

  // Removes notices still queued for this window (after the device was closed).
  void Drain() {
    if (!hwnd_) return;
    MSG m;
    // The range covers the six messages from MM_WOM_OPEN to MM_WIM_DATA, output and input alike.
    while (PeekMessageW(&m, hwnd_, MM_WOM_OPEN, MM_WIM_DATA, PM_REMOVE)) {
    }
  }

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<WaveIoWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self && (msg == MM_WIM_DATA || msg == MM_WOM_DONE)) {
      // No C++ exception may travel through the system's message dispatch, so one thrown by OnData
      // is logged here.
      try {
        if (msg == MM_WIM_DATA && self->in_) self->in_->Done(reinterpret_cast<HWAVEIN>(wp), reinterpret_cast<WAVEHDR*>(lp));
        if (msg == MM_WOM_DONE && self->out_)
          self->out_->Done(reinterpret_cast<HWAVEOUT>(wp), reinterpret_cast<WAVEHDR*>(lp));
      } catch (const std::exception& e) {
        WriteLog(std::string("WaveIo: ") + e.what());
      } catch (...) {
        WriteLog("WaveIo: unknown error");
      }
      return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
  }
  HWND hwnd_ = nullptr;
  WaveInRecorder* in_;
  WaveOutPlayer* out_;
};

// The device keeps the header's address while it is queued, so buffers are held by pointer and
// don't move when the vector grows.
struct WaveInRecorder::Buffer {
  WAVEHDR header{};
  std::vector<std::uint8_t> bytes;
};

struct WaveOutPlayer::Buffer {
  WAVEHDR header{};
  std::vector<std::uint8_t> bytes;
  bool queued = false;
};

WaveInRecorder::WaveInRecorder() : window_(std::make_unique<WaveIoWindow>(this, nullptr)) {}

WaveInRecorder::~WaveInRecorder() { Stop(); }

// Rounds down to whole frames, with one frame as the least: 161 bytes of 2-byte frames become 160.
// The count is held between 2 and 64.
void WaveInRecorder::SetBuffers(std::size_t blockBytes, std::size_t count) {
  const std::size_t frame = FrameBytes(format_);
  blockBytes = std::min<std::size_t>(blockBytes, 1u << 20);
  blockBytes_ = std::max(frame, blockBytes / frame * frame);
  count_ = std::clamp<std::size_t>(count, 2, 64);
}

MMRESULT WaveInRecorder::Start(std::uint32_t device) {
  Stop();
  if (!window_->hwnd()) return MMSYSERR_ERROR;
  WAVEFORMATEX wf = format_.ToWaveFormat();
  HWAVEIN h = nullptr;
  MMRESULT r = waveInOpen(&h, UINT(device), &wf, reinterpret_cast<DWORD_PTR>(window_->hwnd()), 0, CALLBACK_WINDOW);
  if (r != MMSYSERR_NOERROR) return r;
  in_ = h;
  device_ = device;
  stopping_ = false;
  // The new number goes into each header's dwUser and lets Done tell buffers of this run from
  // those of an earlier one.
  ++generation_;
  const std::size_t frame = FrameBytes(format_);
  // Rounded again because the format may have changed since SetBuffers.
  const std::size_t block = std::max(frame, blockBytes_ / frame * frame);
  for (std::size_t i = 0; i < count_; ++i) {
    auto b = std::make_unique<Buffer>();
    b->bytes.assign(block, 0);
    b->header.lpData = reinterpret_cast<LPSTR>(b->bytes.data());
    b->header.dwBufferLength = DWORD(block);
    b->header.dwUser = generation_;
    buffers_.push_back(std::move(b));
    WAVEHDR& hdr = buffers_.back()->header;
    if ((r = waveInPrepareHeader(in_, &hdr, sizeof hdr)) != MMSYSERR_NOERROR ||
        (r = waveInAddBuffer(in_, &hdr, sizeof hdr)) != MMSYSERR_NOERROR) {
      Stop();
      return r;
    }
  }
  if ((r = waveInStart(in_)) != MMSYSERR_NOERROR) Stop();
  return r;
}

// waveInReset gives all queued buffers back, which unpreparing and closing depend on. Draining
// comes before the buffers are freed because waiting notices carry pointers to their headers.
// While stopping_ is set, Done ignores notices.
void WaveInRecorder::Stop() {
  if (!in_) return;
  stopping_ = true;
  waveInReset(in_);
  for (auto& b : buffers_)
    if (b->header.dwFlags & WHDR_PREPARED) waveInUnprepareHeader(in_, &b->header, sizeof b->header);
  waveInClose(in_);
  in_ = nullptr;
  window_->Drain();
  buffers_.clear();
  stopping_ = false;
}

// Finds the buffer by comparing addresses, so a stale header pointer is never followed. The data
// passed to OnData lies in that buffer and is gone once the callback itself calls Stop.
void WaveInRecorder::Done(HWAVEIN handle, WAVEHDR* header) {
  if (!in_ || handle != in_ || stopping_) return;
  Buffer* buffer = nullptr;
  for (auto& b : buffers_)
    if (&b->header == header) buffer = b.get();
  if (!buffer || buffer->header.dwUser != generation_ || !(buffer->header.dwFlags & WHDR_DONE)) return;
  const DWORD_PTR generation = generation_;
  const std::size_t n = std::min<std::size_t>(buffer->header.dwBytesRecorded, buffer->bytes.size());
  ++blocks_;
  if (n > 0 && OnData) OnData(buffer->bytes.data(), n);
  // OnData may have stopped or restarted the recorder; then the buffer is gone or no longer ours.
  if (in_ != handle || stopping_ || generation != generation_) return;
  // The header stays prepared; only its result fields are reset before it is queued again.
  buffer->header.dwFlags &= ~DWORD(WHDR_DONE);
  buffer->header.dwBytesRecorded = 0;
  waveInAddBuffer(in_, &buffer->header, sizeof buffer->header);
}

WaveOutPlayer::WaveOutPlayer() : window_(std::make_unique<WaveIoWindow>(nullptr, this)) {}

WaveOutPlayer::~WaveOutPlayer() { Stop(); }

MMRESULT WaveOutPlayer::Start(std::uint32_t device) {
  Stop();
  if (!window_->hwnd()) return MMSYSERR_ERROR;
  WAVEFORMATEX wf = format_.ToWaveFormat();
  HWAVEOUT h = nullptr;
  const MMRESULT r =
      waveOutOpen(&h, UINT(device), &wf, reinterpret_cast<DWORD_PTR>(window_->hwnd()), 0, CALLBACK_WINDOW);
  if (r != MMSYSERR_NOERROR) return r;
  out_ = h;
  device_ = device;
  ++generation_;
  return r;
}

void WaveOutPlayer::Stop() {
  if (!out_) return;
  waveOutReset(out_);
  for (auto& b : buffers_)
    if (b->header.dwFlags & WHDR_PREPARED) waveOutUnprepareHeader(out_, &b->header, sizeof b->header);
  waveOutClose(out_);
  out_ = nullptr;
  window_->Drain();
  buffers_.clear();
}

std::size_t WaveOutPlayer::Queued() const {
  std::size_t n = 0;
  for (const auto& b : buffers_) n += b->queued;
  return n;
}

// Takes a copy, so the caller may reuse data at once. Each refusal adds one to dropped_: with room
// for 4 blocks, 6 quick writes queue 4 and drop 2.
bool WaveOutPlayer::Write(const std::uint8_t* data, std::size_t bytes) {
  const std::size_t frame = FrameBytes(format_);
  bytes = bytes / frame * frame;
  if (!out_ || !data || bytes == 0 || bytes > (1u << 24)) {
    ++dropped_;
    return false;
  }
  Buffer* free = nullptr;
  for (auto& b : buffers_) {
    // A buffer the device is done with may still wait for its notice: take it back now.
    if (b->queued && (b->header.dwFlags & WHDR_DONE)) {
      waveOutUnprepareHeader(out_, &b->header, sizeof b->header);
      b->queued = false;
      ++played_;
    }
    if (!b->queued && !free) free = b.get();
  }
  if (!free && buffers_.size() < maxQueued_) {
    buffers_.push_back(std::make_unique<Buffer>());
    free = buffers_.back().get();
  }
  if (!free) {
    ++dropped_;
    return false;
  }
  free->bytes.assign(data, data + bytes);
  // Clearing the header also clears WHDR_DONE from the last use, so a late notice for that use
  // does not end the new block while it is still playing.
  free->header = {};
  free->header.lpData = reinterpret_cast<LPSTR>(free->bytes.data());
  free->header.dwBufferLength = DWORD(bytes);
  free->header.dwUser = generation_;
  // A buffer that fails here stays unqueued in buffers_ and can serve a later Write.
  if (waveOutPrepareHeader(out_, &free->header, sizeof free->header) != MMSYSERR_NOERROR) {
    ++dropped_;
    return false;
  }
  if (waveOutWrite(out_, &free->header, sizeof free->header) != MMSYSERR_NOERROR) {
    waveOutUnprepareHeader(out_, &free->header, sizeof free->header);
    ++dropped_;
    return false;
  }
  free->queued = true;
  return true;
}

// Write may already have taken the buffer back; the queued and WHDR_DONE checks then end the call,
// so a block is counted once in played_.
void WaveOutPlayer::Done(HWAVEOUT handle, WAVEHDR* header) {
  if (!out_ || handle != out_) return;
  for (auto& b : buffers_) {
    if (&b->header != header) continue;
    if (!b->queued || b->header.dwUser != generation_ || !(b->header.dwFlags & WHDR_DONE)) return;
    waveOutUnprepareHeader(out_, &b->header, sizeof b->header);
    b->queued = false;
    ++played_;
    return;
  }
}

}  // namespace rk::win
