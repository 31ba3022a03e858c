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
#include "engine2d/include/SoundPlayerInf.h"

namespace {

using rk::e2d::DetectAudioFormat;
using rk::e2d::StartsStream;

constexpr std::size_t kLowWater = 0x8000;   // ask for more below this much decoded PCM
constexpr DWORD kChunkMs = 50;               // output granularity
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
  explicit NullOutput(DWORD byteRate) : rate_(byteRate ? byteRate : 1) {}
  void Write(const std::uint8_t*, std::size_t size) override { Sleep(static_cast<DWORD>(size * 1000 / rate_)); }

 private:
  DWORD rate_;
};

class CaptureOutput : public Output {
 public:
  CaptureOutput(const std::string& path, const WAVEFORMATEX& f) : rate_(f.nAvgBytesPerSec ? f.nAvgBytesPerSec : 1) {
    file_ = std::fopen(path.c_str(), "wb");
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
      waveOutReset(wave_);
      for (auto& b : buffers_) {
        if (b.header.dwFlags & WHDR_PREPARED) waveOutUnprepareHeader(wave_, &b.header, sizeof b.header);
      }
      waveOutClose(wave_);
    }
    if (event_) CloseHandle(event_);
  }
  void Write(const std::uint8_t* data, std::size_t size) override {
    for (;;) {
      for (auto& b : buffers_) {
        if ((b.header.dwFlags & WHDR_PREPARED) && !(b.header.dwFlags & WHDR_DONE)) continue;
        if (b.header.dwFlags & WHDR_PREPARED) waveOutUnprepareHeader(wave_, &b.header, sizeof b.header);
        b.bytes.assign(data, data + size);
        b.header = {};
        b.header.lpData = reinterpret_cast<LPSTR>(b.bytes.data());
        b.header.dwBufferLength = static_cast<DWORD>(size);
        waveOutPrepareHeader(wave_, &b.header, sizeof b.header);
        waveOutWrite(wave_, &b.header, sizeof b.header);
        return;
      }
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
  // Decodes whole frames of in (consumed from its front) into out.
  void Decode(std::string& in, std::vector<std::uint8_t>& out) {
    if (!stream_) return;
    std::size_t pos = rk::e2d::FindMpegSync(in);
    if (pos == std::string::npos) return;
    std::vector<std::uint8_t> pcm(0x10000);
    while (pos < in.size()) {
      const auto frame = rk::e2d::ParseMpegFrame(std::string_view(in).substr(pos));
      if (!frame || frame->length == 0 || pos + frame->length > in.size()) break;
      ACMSTREAMHEADER h{};
      h.cbStruct = sizeof h;
      h.pbSrc = reinterpret_cast<LPBYTE>(in.data() + pos);
      h.cbSrcLength = frame->length;
      h.pbDst = pcm.data();
      h.cbDstLength = static_cast<DWORD>(pcm.size());
      if (acmStreamPrepareHeader(stream_, &h, 0) == 0) {
        if (acmStreamConvert(stream_, &h, ACM_STREAMCONVERTF_BLOCKALIGN) == 0) {
          out.insert(out.end(), pcm.data(), pcm.data() + h.cbDstLengthUsed);
        }
        acmStreamUnprepareHeader(stream_, &h, 0);
      }
      pos += frame->length;
    }
    in.erase(0, pos);
  }
  void Close() {
    if (stream_) acmStreamClose(stream_, 0);
    stream_ = nullptr;
  }

 private:
  HACMSTREAM stream_ = nullptr;
  WAVEFORMATEX pcm_{};
};

std::atomic<int> g_players{0};

class Player final : public ISoundPlayerLib {
 public:
  Player() : id_(g_players++) {}

  int __stdcall GetFileFormat(const char* path) override {
    if (!path) return SOUNDPLAYER_FMT_UNKNOWN;
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return SOUNDPLAYER_FMT_UNKNOWN;
    char head[4096];
    const std::size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    return DetectAudioFormat(std::string_view(head, n));
  }

  int __stdcall OpenStream(int, int, const void* data, UINT size, int format) override {
    if (format != SOUNDPLAYER_FMT_WAV && format != SOUNDPLAYER_FMT_MP3) return 0;
    Stop();
    std::lock_guard lock(m_);
    format_ = format;
    raw_.clear();
    pcm_.clear();
    ended_ = false;
    needHeader_ = true;
    haveFormat_ = false;
    ++generation_;  // a new stream gets a new output (its format may differ)
    if (data && size) PushLocked(static_cast<const char*>(data), size);
    return 1;
  }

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

  int __stdcall Play() override {
    std::lock_guard lock(m_);
    if (format_ == 0) return 0;
    if (!thread_) {
      AddRef();
      thread_ = CreateThread(nullptr, 0, &Player::Main, this, 0, nullptr);
      if (!thread_) {
        refs_--;
        return 0;
      }
    }
    playing_ = true;
    asked_ = false;
    SetEvent(wake_);
    return 1;
  }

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
    volume_ = static_cast<int>(std::min<UINT>(100, std::max(left, right)));
    return 1;
  }

  void __stdcall GetStatus(SoundPlayerStatus* s) override {
    if (!s) return;
    std::lock_guard lock(m_);
    s->playing = playing_ ? 1 : 0;
    s->played = played_;
  }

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
    SetEvent(wake_);
    Unref();
  }

 private:
  ~Player() {
    if (thread_) CloseHandle(thread_);
    CloseHandle(wake_);
  }
  void AddRef() { refs_++; }
  void Unref() {
    if (--refs_ == 0) delete this;
  }

  // Under m_: a block that starts a stream over drops what its predecessor left undecoded.
  void PushLocked(const char* data, std::size_t size) {
    const std::string_view block(data, size);
    if (!needHeader_ && StartsStream(format_, block)) {
      needHeader_ = true;
      raw_.clear();
    }
    raw_.append(block);
    Decode();
  }

  void Decode() {
    if (format_ == SOUNDPLAYER_FMT_WAV) {
      if (needHeader_) {
        const auto info = rk::e2d::ParseWavHeader(raw_);
        if (!info) {
          if (raw_.size() > 0x10000) raw_.clear();  // no header in sight: not a WAV stream
          return;
        }
        if (info->formatTag != WAVE_FORMAT_PCM || info->channels == 0 || info->blockAlign == 0) {
          raw_.clear();
          return;
        }
        if (!haveFormat_) {
          wave_ = {};
          wave_.wFormatTag = WAVE_FORMAT_PCM;
          wave_.nChannels = info->channels;
          wave_.nSamplesPerSec = info->sampleRate;
          wave_.wBitsPerSample = info->bitsPerSample;
          wave_.nBlockAlign = info->blockAlign;
          wave_.nAvgBytesPerSec = info->byteRate;
          haveFormat_ = true;
        }
        raw_.erase(0, static_cast<std::size_t>(info->dataOffset));
        needHeader_ = false;
      }
      pcm_.insert(pcm_.end(), raw_.begin(), raw_.end());
      raw_.clear();
      return;
    }
    // MP3: the first frame opens the codec; later streams restart at their first frame.
    if (needHeader_) {
      const std::size_t tag = rk::e2d::Id3v2Size(raw_);
      const std::size_t sync = rk::e2d::FindMpegSync(raw_, tag);
      if (sync == std::string::npos) return;
      raw_.erase(0, sync);
      const auto frame = rk::e2d::ParseMpegFrame(raw_);
      if (!frame) return;
      if (!haveFormat_) {
        if (!mp3_.Open(*frame)) {
          raw_.clear();
          return;
        }
        wave_ = mp3_.pcm();
        haveFormat_ = true;
      }
      needHeader_ = false;
    }
    std::vector<std::uint8_t> out;
    mp3_.Decode(raw_, out);
    pcm_.insert(pcm_.end(), out.begin(), out.end());
  }

  void ApplyVolume(std::vector<std::uint8_t>& b) const {
    const int v = volume_;
    if (v >= 100) return;
    if (wave_.wBitsPerSample == 16) {
      for (std::size_t i = 0; i + 1 < b.size(); i += 2) {
        const auto s = static_cast<std::int16_t>(b[i] | b[i + 1] << 8);
        const auto r = static_cast<std::int16_t>(s * v / 100);
        b[i] = static_cast<std::uint8_t>(r & 0xFF);
        b[i + 1] = static_cast<std::uint8_t>((r >> 8) & 0xFF);
      }
    } else if (wave_.wBitsPerSample == 8) {
      for (auto& s : b) s = static_cast<std::uint8_t>(128 + (static_cast<int>(s) - 128) * v / 100);
    } else if (v == 0) {
      std::fill(b.begin(), b.end(), 0);
    }
  }

  std::unique_ptr<Output> MakeOutput() {
    char path[MAX_PATH] = {};
    const DWORD n = GetEnvironmentVariableA("RK_SOUNDPLAYER_CAPTURE", path, MAX_PATH);
    if (n > 0 && n < MAX_PATH) {
      std::string file(path);
      if (id_ > 0) file += "." + std::to_string(id_);
      return std::make_unique<CaptureOutput>(file, wave_);
    }
    if (waveOutGetNumDevs() > 0) {
      if (auto w = WaveOutput::Open(wave_)) return w;
    }
    return std::make_unique<NullOutput>(wave_.nAvgBytesPerSec);
  }

  static DWORD WINAPI Main(LPVOID self) {
    static_cast<Player*>(self)->Run();
    static_cast<Player*>(self)->Unref();
    return 0;
  }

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
          if (!ended_ && !asked_ && pcm_.size() < kLowWater) ask = asked_ = true;
          if (haveFormat_ && !pcm_.empty()) {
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
        std::lock_guard writing(writeLock_);
        {
          std::lock_guard lock(m_);
          if (!playing_) continue;  // stopped meanwhile: the chunk is dropped
        }
        ApplyVolume(chunk);
        std::uint32_t generation;
        {
          std::lock_guard lock(m_);
          generation = generation_;
        }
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
      WaitForSingleObject(wake_, ask ? 5 : 20);
    }
  }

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
  std::string raw_;
  std::vector<std::uint8_t> pcm_;
  bool ended_ = false, needHeader_ = true, haveFormat_ = false, asked_ = false;
  bool playing_ = false, quit_ = false;
  UINT64 played_ = 0;
  std::uint32_t generation_ = 0;
  std::atomic<int> volume_{100};
  WAVEFORMATEX wave_{};
  Mp3Decoder mp3_;
  SoundPlayerCallback callback_ = nullptr;
  UINT mask_ = 0;
  void* user_ = nullptr;
};

}  // namespace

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
