// SoundPlayer.dll: a player of pushed streams. Its thread decodes what was pushed (WAV PCM; MP3 through
// the system's ACM codec), asks for more data through the callback when little is left, applies the
// volume and writes to waveOut. Without a wave device the output is a null sink at the real rate;
// RK_SOUNDPLAYER_CAPTURE=<file.wav> writes the output into a WAV file instead (also paced).
#include <windows.h>
#include <mmreg.h>
#include <msacm.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine2d/AudioFraming.h"
#include "engine2d/PlayerStream.h"
#include "engine2d/include/SoundPlayerInf.h"

namespace {

using rk::e2d::DetectAudioFormat;

// At 44100 Hz, 16-bit stereo (176400 bytes a second) this is about 186 ms of sound, the time a
// callback has to deliver before the output runs dry.
constexpr std::size_t kLowWater = 0x8000;   // ask for more below this much decoded PCM
constexpr DWORD kChunkMs = 50;               // output granularity
// With chunks of 50 ms, four buffers let waveOut hold about 200 ms ahead of what is heard.
constexpr int kOutBuffers = 4;

// Where the PCM goes: waveOut, a WAV file, or nowhere at the real rate.
class Output {
 public:
  virtual ~Output() = default;
  // Blocks until the bytes are accepted (paced at the real rate).
  virtual void Write(const std::uint8_t* data, std::size_t size) = 0;
  virtual void Reset() {}
};

class NullOutput : public Output {
 public:
  // A byte rate of 0 becomes 1, since Write divides by it. A chunk of 8820 bytes at 176400 bytes a
  // second sleeps 50 ms.
  explicit NullOutput(DWORD byteRate) : rate_(byteRate ? byteRate : 1) {}
  void Write(const std::uint8_t*, std::size_t size) override { Sleep(static_cast<DWORD>(size * 1000 / rate_)); }

 private:
  DWORD rate_;
};

class CaptureOutput : public Output {
 public:
  CaptureOutput(const std::string& path, const WAVEFORMATEX& f) : rate_(f.nAvgBytesPerSec ? f.nAvgBytesPerSec : 1) {
    file_ = std::fopen(path.c_str(), "wb");
    // Without a file the object still works as a paced sink: Write then skips the file part and
    // sleeps.
    if (!file_) return;
    std::uint8_t h[44] = {};
    std::memcpy(h, "RIFF", 4);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    Put32(h + 16, 16);
    Put16(h + 20, 1);
    Put16(h + 22, f.nChannels);
    Put32(h + 24, f.nSamplesPerSec);
    Put32(h + 28, f.nAvgBytesPerSec);
    Put16(h + 32, f.nBlockAlign);
    Put16(h + 34, f.wBitsPerSample);
    std::memcpy(h + 36, "data", 4);
    std::fwrite(h, 1, sizeof h, file_);
    Sizes();
  }
  ~CaptureOutput() override {
    if (file_) std::fclose(file_);
  }
  void Write(const std::uint8_t* data, std::size_t size) override {
    // Sizes leaves the file position just behind the header, so the seek to the end has to come
    // first or the samples would overwrite earlier ones.
    if (file_) {
      std::fseek(file_, 0, SEEK_END);
      std::fwrite(data, 1, size, file_);
      bytes_ += static_cast<std::uint32_t>(size);
      Sizes();
    }
    Sleep(static_cast<DWORD>(size * 1000 / rate_));
  }

 private:
  static void Put16(std::uint8_t* p, std::uint32_t v) { p[0] = v & 0xFF, p[1] = (v >> 8) & 0xFF; }
  static void Put32(std::uint8_t* p, std::uint32_t v) { Put16(p, v), Put16(p + 2, v >> 16); }
  // The header's sizes follow every write, so that the file is whole at any time.
  void Sizes() {
    std::uint8_t b[4];
    // The RIFF size counts what follows its own field: 36 header bytes plus the samples. After
    // 8820 bytes of PCM it is 8856, and the data size at offset 40 is 8820.
    Put32(b, 36 + bytes_);
    std::fseek(file_, 4, SEEK_SET);
    std::fwrite(b, 1, 4, file_);
    Put32(b, bytes_);
    std::fseek(file_, 40, SEEK_SET);
    std::fwrite(b, 1, 4, file_);
    std::fflush(file_);
  }
  std::FILE* file_ = nullptr;
  std::uint32_t bytes_ = 0;
  DWORD rate_;
};

class WaveOutput : public Output {
 public:
  // Returns null when the event or the device can't be had, and MakeOutput then falls back. The
  // half-built object cleans up after itself: wave_ is set to null so that the destructor closes
  // just the event.
  static std::unique_ptr<WaveOutput> Open(const WAVEFORMATEX& f) {
    auto out = std::unique_ptr<WaveOutput>(new WaveOutput);
    out->event_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (!out->event_ || waveOutOpen(&out->wave_, WAVE_MAPPER, &f, reinterpret_cast<DWORD_PTR>(out->event_), 0,
                                    CALLBACK_EVENT) != MMSYSERR_NOERROR) {
      out->wave_ = nullptr;
      return nullptr;
    }
    return out;
  }
  ~WaveOutput() override {
    if (wave_) {
      // The reset hands back the buffers still queued. Headers can't be unprepared while the
      // device owns them, nor can the device be closed, so the order is reset, unprepare, close.
      waveOutReset(wave_);
      for (auto& b : buffers_) {
        if (b.header.dwFlags & WHDR_PREPARED) waveOutUnprepareHeader(wave_, &b.header, sizeof b.header);
      }
      waveOutClose(wave_);
    }
    if (event_) CloseHandle(event_);
  }
  // Takes the first buffer that was never queued or that the device has finished with. When all
  // are queued it waits for the device, which is what paces the caller.
  void Write(const std::uint8_t* data, std::size_t size) override {
    for (;;) {
      for (auto& b : buffers_) {
        if ((b.header.dwFlags & WHDR_PREPARED) && !(b.header.dwFlags & WHDR_DONE)) continue;
        if (b.header.dwFlags & WHDR_PREPARED) waveOutUnprepareHeader(wave_, &b.header, sizeof b.header);
        // The device reads the samples after Write has returned, so they are copied into storage
        // that lives as long as the header.
        b.bytes.assign(data, data + size);
        b.header = {};
        b.header.lpData = reinterpret_cast<LPSTR>(b.bytes.data());
        b.header.dwBufferLength = static_cast<DWORD>(size);
        waveOutPrepareHeader(wave_, &b.header, sizeof b.header);
        waveOutWrite(wave_, &b.header, sizeof b.header);
        return;
      }
      // The event resets itself and several finished buffers may leave a single signal, so a
      // wake-up proves nothing about one buffer: the loop looks at all of them again. The timeout
      // makes it look even without a signal.
      WaitForSingleObject(event_, 200);
    }
  }
  void Reset() override { waveOutReset(wave_); }

 private:
  WaveOutput() = default;
  struct Buffer {
    WAVEHDR header{};
    std::vector<std::uint8_t> bytes;
  };
  HWAVEOUT wave_ = nullptr;
  HANDLE event_ = nullptr;
  Buffer buffers_[kOutBuffers];
};

// MP3 frames to PCM through the ACM codec.
class Mp3Decoder {
 public:
  ~Mp3Decoder() { Close(); }
  // Builds the codec's input format from the first frame and asks for 16-bit PCM at the same rate
  // and channel count. For 128 kbps, 44100 Hz stereo that is 16000 bytes a second in and 176400
  // out, in blocks of 4. After a failure no stream is open and Decode does nothing.
  bool Open(const rk::e2d::MpegFrame& f) {
    Close();
    MPEGLAYER3WAVEFORMAT in{};
    in.wfx.wFormatTag = WAVE_FORMAT_MPEGLAYER3;
    in.wfx.nChannels = static_cast<WORD>(f.channels);
    in.wfx.nSamplesPerSec = f.sampleRate;
    in.wfx.nAvgBytesPerSec = f.bitrate / 8;
    in.wfx.nBlockAlign = 1;
    in.wfx.cbSize = MPEGLAYER3_WFX_EXTRA_BYTES;
    in.wID = MPEGLAYER3_ID_MPEG;
    in.fdwFlags = MPEGLAYER3_FLAG_PADDING_OFF;
    in.nBlockSize = static_cast<WORD>(f.length);
    in.nFramesPerBlock = 1;
    pcm_ = {};
    pcm_.wFormatTag = WAVE_FORMAT_PCM;
    pcm_.nChannels = static_cast<WORD>(f.channels);
    pcm_.nSamplesPerSec = f.sampleRate;
    pcm_.wBitsPerSample = 16;
    pcm_.nBlockAlign = static_cast<WORD>(2 * f.channels);
    pcm_.nAvgBytesPerSec = pcm_.nBlockAlign * f.sampleRate;
    if (acmStreamOpen(&stream_, nullptr, reinterpret_cast<WAVEFORMATEX*>(&in), &pcm_, nullptr, 0, 0, 0) != 0) {
      stream_ = nullptr;
      return false;
    }
    return true;
  }
  const WAVEFORMATEX& pcm() const { return pcm_; }
  // One whole frame to PCM.
  void Decode(const std::string& frame, std::vector<std::uint8_t>& out) {
    if (!stream_ || frame.empty()) return;
    // An MPEG-1 layer III frame gives 1152 samples, in 16-bit stereo 4608 bytes, so 0x4000 leaves
    // ample room.
    std::vector<std::uint8_t> pcm(0x4000);
    ACMSTREAMHEADER h{};
    h.cbStruct = sizeof h;
    h.pbSrc = reinterpret_cast<LPBYTE>(const_cast<char*>(frame.data()));
    h.cbSrcLength = static_cast<DWORD>(frame.size());
    h.pbDst = pcm.data();
    h.cbDstLength = static_cast<DWORD>(pcm.size());
    if (acmStreamPrepareHeader(stream_, &h, 0) != 0) return;
    if (acmStreamConvert(stream_, &h, ACM_STREAMCONVERTF_BLOCKALIGN) == 0) {
      // Only the bytes the codec reports as written are appended; a frame whose conversion fails
      // adds nothing.
      out.insert(out.end(), pcm.data(), pcm.data() + h.cbDstLengthUsed);
    }
    acmStreamUnprepareHeader(stream_, &h, 0);
  }
  void Close() {
    if (stream_) acmStreamClose(stream_, 0);
    stream_ = nullptr;
  }

 private:
  HACMSTREAM stream_ = nullptr;
  WAVEFORMATEX pcm_{};
};

// Numbers the players from 0, so that captures of several players in one process go to different
// files.
std::atomic<int> g_players{0};

// The caller's threads and the player's own thread share this object. m_ guards the state and is
// held briefly; callbackLock_ is held while the callback runs and writeLock_ while a chunk is
// written out. Where two are held, m_ is taken last. Two references keep the object alive once
// playing began: the caller's, dropped by Release, and the thread's, dropped when Run returns.
class Player final : public ISoundPlayerLib {
 public:
  Player() : id_(g_players++) {}

  int __stdcall GetFileFormat(const char* path) override {
    if (!path) return SOUNDPLAYER_FMT_UNKNOWN;
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return SOUNDPLAYER_FMT_UNKNOWN;
    char head[4096];
    // A file shorter than the buffer is judged by the n bytes it has.
    const std::size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    return DetectAudioFormat(std::string_view(head, n));
  }

  // An unsupported format is refused before Stop, so the current stream plays on. Otherwise the
  // old stream is dropped with its PCM, and the new one stays silent until Play. The first data
  // may come here or by later pushes.
  int __stdcall OpenStream(int, int, const void* data, UINT size, int format) override {
    if (format != SOUNDPLAYER_FMT_WAV && format != SOUNDPLAYER_FMT_MP3) return 0;
    // Stop takes m_ itself, so it has to run before the lock below. It also waits out a chunk
    // being written, which reads wave_ without m_.
    Stop();
    std::lock_guard lock(m_);
    format_ = format;
    stream_ = std::make_unique<rk::e2d::PlayerStream>(format);
    pcm_.clear();
    ended_ = false;
    haveFormat_ = false;
    mp3_.Close();
    ++generation_;  // a new stream gets a new output (its format may differ)
    if (data && size) PushLocked(static_cast<const char*>(data), size);
    return 1;
  }

  // A null or empty push marks the end of the stream. Either kind of push clears asked_, which
  // allows the next request for data.
  int __stdcall PushDataToStream(const void* data, UINT size) override {
    std::lock_guard lock(m_);
    if (!data || !size) {
      ended_ = true;
    } else {
      PushLocked(static_cast<const char*>(data), size);
    }
    asked_ = false;
    return 1;
  }

  // Refuses while no stream has been opened. The thread is made by the first Play and kept through
  // later stops and streams.
  int __stdcall Play() override {
    std::lock_guard lock(m_);
    if (format_ == 0) return 0;
    if (!thread_) {
      // The thread's reference is taken before the thread exists, because the thread may run and
      // drop it at once.
      AddRef();
      thread_ = CreateThread(nullptr, 0, &Player::Main, this, 0, nullptr);
      if (!thread_) {
        // A plain decrement is enough: the caller still holds its own reference, so the count
        // can't reach zero here.
        refs_--;
        return 0;
      }
    }
    playing_ = true;
    asked_ = false;
    SetEvent(wake_);
    return 1;
  }

  // m_ is released before the two waits. Ask and Run take m_ while holding callbackLock_ or
  // writeLock_, so waiting with m_ held would deadlock. As callbackLock_ is not recursive, Stop,
  // and with it OpenStream and Release, must be called from outside the callback.
  int __stdcall Stop() override {
    {
      std::lock_guard lock(m_);
      playing_ = false;
    }
    // A callback that runs now ends before Stop returns, and so does a chunk being written out;
    // neither starts afterwards.
    std::lock_guard wait(callbackLock_);
    std::lock_guard written(writeLock_);
    return 1;
  }

  int __stdcall SetPlayerVolume(UINT left, UINT right) override {
    // One level serves both channels, the louder of the two and at most 100: (30, 70) gives 70,
    // (30, 150) gives 100.
    volume_ = static_cast<int>(std::min<UINT>(100, std::max(left, right)));
    return 1;
  }

  void __stdcall GetStatus(SoundPlayerStatus* s) override {
    if (!s) return;
    std::lock_guard lock(m_);
    s->playing = playing_ ? 1 : 0;
    s->played = played_;
  }

  // Waits for a running callback, so once this returns the old function and its user pointer are
  // no longer used. Set it before Play: a request made without a callback still counts as asked,
  // and the next one follows a push or another Play.
  int __stdcall SetCallbackFunc(SoundPlayerCallback cb, UINT mask, void* user) override {
    std::lock_guard wait(callbackLock_);
    std::lock_guard lock(m_);
    callback_ = cb;
    mask_ = mask;
    user_ = user;
    return 1;
  }

  // The thread keeps the player alive and ends on its own: nothing waits for it.
  void __stdcall Release() override {
    Stop();
    {
      std::lock_guard lock(m_);
      quit_ = true;
      callback_ = nullptr;
    }
    // The event is signalled before Unref, which may delete the object and close the event.
    SetEvent(wake_);
    Unref();
  }

 private:
  // May run on the player's own thread, when that holds the last reference. Closing the handle
  // doesn't end the thread.
  ~Player() {
    if (thread_) CloseHandle(thread_);
    CloseHandle(wake_);
  }
  void AddRef() { refs_++; }
  void Unref() {
    if (--refs_ == 0) delete this;
  }

  // Under m_: the stream's framing, then the first stream's format and, for MP3, the codec.
  void PushLocked(const char* data, std::size_t size) {
    if (!stream_) return;
    stream_->Push(std::string_view(data, size));
    if (!haveFormat_) {
      if (format_ == SOUNDPLAYER_FMT_WAV && stream_->pcmFormat()) {
        const rk::e2d::PcmFormat& f = *stream_->pcmFormat();
        wave_ = {};
        wave_.wFormatTag = WAVE_FORMAT_PCM;
        wave_.nChannels = f.channels;
        wave_.nSamplesPerSec = f.sampleRate;
        wave_.wBitsPerSample = f.bitsPerSample;
        wave_.nBlockAlign = f.blockAlign;
        wave_.nAvgBytesPerSec = f.byteRate;
        haveFormat_ = true;
      } else if (format_ == SOUNDPLAYER_FMT_MP3 && stream_->firstFrame() && mp3_.Open(*stream_->firstFrame())) {
        wave_ = mp3_.pcm();
        haveFormat_ = true;
      }
    }
    if (!haveFormat_) return;
    if (format_ == SOUNDPLAYER_FMT_WAV) {
      const std::vector<std::uint8_t> more = stream_->TakePcm(stream_->PcmAvailable());
      pcm_.insert(pcm_.end(), more.begin(), more.end());
      return;
    }
    for (std::string frame = stream_->TakeFrame(); !frame.empty(); frame = stream_->TakeFrame()) {
      mp3_.Decode(frame, pcm_);
    }
  }

  std::unique_ptr<Output> MakeOutput() {
    char path[MAX_PATH] = {};
    const DWORD n = GetEnvironmentVariableA("RK_SOUNDPLAYER_CAPTURE", path, MAX_PATH);
    // The call returns 0 for a missing variable and the needed size for one that is too long; both
    // are ignored.
    if (n > 0 && n < MAX_PATH) {
      std::string file(path);
      // The first player writes to the path as given, the third to the same name with ".2"
      // appended.
      if (id_ > 0) file.append(1, '.').append(std::to_string(id_));
      return std::make_unique<CaptureOutput>(file, wave_);
    }
    if (waveOutGetNumDevs() > 0) {
      if (auto w = WaveOutput::Open(wave_)) return w;
    }
    return std::make_unique<NullOutput>(wave_.nAvgBytesPerSec);
  }

  static DWORD WINAPI Main(LPVOID self) {
    static_cast<Player*>(self)->Run();
    // This may delete the player, so nothing may touch it afterwards.
    static_cast<Player*>(self)->Unref();
    return 0;
  }

  // Each pass decides under m_ what to do, then calls back and writes without it, so that pushes
  // and status queries needn't wait for the output. out belongs to this thread alone.
  void Run() {
    std::unique_ptr<Output> out;
    std::uint32_t outGeneration = 0;
    for (;;) {
      bool ask = false, finished = false;
      std::vector<std::uint8_t> chunk;
      {
        std::lock_guard lock(m_);
        if (quit_) return;
        if (playing_) {
          // asked_ keeps a slow supplier from being asked again on every pass.
          if (!ended_ && !asked_ && pcm_.size() < kLowWater) ask = asked_ = true;
          if (haveFormat_ && !pcm_.empty()) {
            // About 50 ms, but at least one block and cut to whole blocks, so that no sample is
            // split. At 22050 Hz, 16-bit mono: 44100 * 50 / 1000 = 2205, cut to 2204.
            std::size_t want = std::max<std::size_t>(wave_.nAvgBytesPerSec * kChunkMs / 1000, wave_.nBlockAlign);
            want -= want % std::max<WORD>(1, wave_.nBlockAlign);
            const std::size_t n = std::min(want, pcm_.size());
            chunk.assign(pcm_.begin(), pcm_.begin() + static_cast<std::ptrdiff_t>(n));
            pcm_.erase(pcm_.begin(), pcm_.begin() + static_cast<std::ptrdiff_t>(n));
          } else if (ended_) {
            finished = true;  // the stream ended and everything was played: stopped by itself
            playing_ = false;
          }
        }
      }
      if (ask) Ask();
      if (!chunk.empty()) {
        // Taken before playing_ is checked again. The other way round, Stop could return between
        // the check and the write, and the chunk would still be heard.
        std::lock_guard writing(writeLock_);
        {
          std::lock_guard lock(m_);
          if (!playing_) continue;  // stopped meanwhile: the chunk is dropped
        }
        // The volume is applied just before output, so a change is heard from the next chunk on;
        // buffers already queued keep their level.
        rk::e2d::ApplyVolume(chunk, wave_.wBitsPerSample, volume_);
        std::uint32_t generation;
        {
          std::lock_guard lock(m_);
          generation = generation_;
        }
        // The old output is destroyed before the new one is made, which closes the device or the
        // capture file first.
        if (out && outGeneration != generation) out.reset();
        if (!out) {
          out = MakeOutput();
          outGeneration = generation;
        }
        out->Write(chunk.data(), chunk.size());
        std::lock_guard lock(m_);
        played_ += chunk.size();
        continue;
      }
      if (finished && out) out.reset();
      // After a request the wait is short, since the callback has probably pushed data. Play and
      // Release cut it short through the event.
      WaitForSingleObject(wake_, ask ? 5 : 20);
    }
  }

  // Holds callbackLock_ through the call, but not m_, so the callback can push data from inside
  // it. playing_ is checked under both locks, which is why no callback starts after Stop.
  void Ask() {
    std::lock_guard hold(callbackLock_);
    SoundPlayerCallback cb;
    void* user;
    {
      std::lock_guard lock(m_);
      if (!playing_ || !callback_ || !(mask_ & SOUNDPLAYER_MSG_NEED_DATA)) return;
      cb = callback_;
      user = user_;
    }
    cb(this, user, SOUNDPLAYER_MSG_NEED_DATA, 0, 0);
  }

  const int id_;
  std::atomic<int> refs_{1};
  std::mutex m_;
  std::mutex callbackLock_;
  std::mutex writeLock_;
  HANDLE wake_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  HANDLE thread_ = nullptr;
  int format_ = 0;
  std::unique_ptr<rk::e2d::PlayerStream> stream_;
  std::vector<std::uint8_t> pcm_;
  bool ended_ = false, haveFormat_ = false, asked_ = false;
  bool playing_ = false, quit_ = false;
  // Bytes handed to the output, counted after each write and carried on from one stream to the
  // next.
  UINT64 played_ = 0;
  std::uint32_t generation_ = 0;
  std::atomic<int> volume_{100};
  // The format of the samples in pcm_, meaningful once haveFormat_ is set.
  WAVEFORMATEX wave_{};
  Mp3Decoder mp3_;
  SoundPlayerCallback callback_ = nullptr;
  UINT mask_ = 0;
  void* user_ = nullptr;
};

}  // namespace

// The caller gets the first reference and gives it back with Release. Exceptions are turned into
// null because they must not cross the C interface.
extern "C" ISoundPlayerLib* __stdcall CreateSoundPlayer() {
  try {
    return new Player;
  } catch (...) {
    return nullptr;
  }
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(instance);
  return TRUE;
}
