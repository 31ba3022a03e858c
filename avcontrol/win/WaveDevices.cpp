/*
 * Plays and records 16-bit mono sound through the waveOut and waveIn functions, each with a fixed
 * set of buffers. No callback is used: Play and Take look for WHDR_DONE in the headers to find
 * buffers the driver has finished with, so both depend on being called regularly. Opening either
 * one closes it first, and closing it twice does nothing.
 */
#include "avcontrol/win/WaveDevices.h"

#include <algorithm>
#include <cstring>

#include "avcontrol/Tone.h"

namespace rk::av::win {
namespace {

WAVEFORMATEX Format() {
  WAVEFORMATEX f = {};
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = 1;
  f.nSamplesPerSec = kSampleRate;
  f.wBitsPerSample = 16;
  // Bytes per sample frame: 1 channel * 16 bits / 8 = 2.
  f.nBlockAlign = 2;
  f.nAvgBytesPerSec = kSampleRate * 2;
  return f;
}

}  // namespace

MMRESULT WavePlayer::Open(std::optional<std::uint32_t> device) {
  Close();
  WAVEFORMATEX f = Format();
  HWAVEOUT out = nullptr;
  const MMRESULT r = waveOutOpen(&out, device ? UINT(*device) : WAVE_MAPPER, &f, 0, 0, CALLBACK_NULL);
  if (r != MMSYSERR_NOERROR) return r;
  out_ = out;
  for (auto& b : buffers_) {
    b.samples.assign(kBufferSamples, 0);
    b.queued = false;
  }
  return r;
}

void WavePlayer::Close() {
  if (!out_) return;
  // A buffer still queued can be neither unprepared nor left behind at close, so the reset hands
  // them all back first.
  waveOutReset(out_);
  for (auto& b : buffers_)
    if (b.header.dwFlags & WHDR_PREPARED) waveOutUnprepareHeader(out_, &b.header, sizeof b.header);
  waveOutClose(out_);
  out_ = nullptr;
  for (auto& b : buffers_) {
    b.header = {};
    b.queued = false;
  }
}

void WavePlayer::Silence() {
  if (out_) waveOutReset(out_);  // every queued buffer comes back done
}

void WavePlayer::Play(const std::int16_t* samples, std::size_t count) {
  if (!out_ || !samples) return;
  while (count > 0) {
    Buffer* free = nullptr;
    for (auto& b : buffers_) {
      // queued says the buffer was given to the driver, WHDR_DONE that it came back. The scan goes
      // on after a free one is found, so each finished buffer is reclaimed.
      if (b.queued && (b.header.dwFlags & WHDR_DONE)) {
        waveOutUnprepareHeader(out_, &b.header, sizeof b.header);
        b.queued = false;
      }
      if (!b.queued && !free) free = &b;
    }
    if (!free) return;  // the device is behind: drop the rest
    // The last piece may be short: if a buffer held 1000 samples, 2500 would go out as 1000, 1000
    // and 500.
    const std::size_t n = std::min(count, kBufferSamples);
    std::memcpy(free->samples.data(), samples, n * 2);
    free->header = {};
    free->header.lpData = reinterpret_cast<LPSTR>(free->samples.data());
    free->header.dwBufferLength = DWORD(n * 2);
    if (waveOutPrepareHeader(out_, &free->header, sizeof free->header) != MMSYSERR_NOERROR) return;
    if (waveOutWrite(out_, &free->header, sizeof free->header) != MMSYSERR_NOERROR) {
      waveOutUnprepareHeader(out_, &free->header, sizeof free->header);
      return;
    }
    free->queued = true;
    samples += n;
    count -= n;
  }
}

MMRESULT WaveRecorder::Open(std::optional<std::uint32_t> device) {
  Close();
  WAVEFORMATEX f = Format();
  HWAVEIN in = nullptr;
  MMRESULT r = waveInOpen(&in, device ? UINT(*device) : WAVE_MAPPER, &f, 0, 0, CALLBACK_NULL);
  if (r != MMSYSERR_NOERROR) return r;
  in_ = in;
  for (auto& b : buffers_) {
    b.samples.assign(kBufferSamples, 0);
    b.header = {};
    b.header.lpData = reinterpret_cast<LPSTR>(b.samples.data());
    b.header.dwBufferLength = DWORD(kBufferSamples * 2);
    // dwUser is left to the application and here holds the order of queueing, which Take sorts by.
    b.header.dwUser = ++sequence_;
    if ((r = waveInPrepareHeader(in_, &b.header, sizeof b.header)) != MMSYSERR_NOERROR ||
        (r = waveInAddBuffer(in_, &b.header, sizeof b.header)) != MMSYSERR_NOERROR) {
      // r already holds the error, and Close unprepares just the buffers whose header has
      // WHDR_PREPARED.
      Close();
      return r;
    }
  }
  if ((r = waveInStart(in_)) != MMSYSERR_NOERROR) Close();
  return r;
}

void WaveRecorder::Close() {
  if (!in_) return;
  waveInReset(in_);
  for (auto& b : buffers_)
    if (b.header.dwFlags & WHDR_PREPARED) waveInUnprepareHeader(in_, &b.header, sizeof b.header);
  waveInClose(in_);
  in_ = nullptr;
  for (auto& b : buffers_) b.header = {};
}

void WaveRecorder::Take(std::vector<std::int16_t>& out) {
  if (!in_) return;
  // Buffers complete in the order they were added; take the done ones in that order.
  for (int round = 0; round < int(kBuffers); ++round) {
    Buffer* oldest = nullptr;
    for (auto& b : buffers_)
      if ((b.header.dwFlags & WHDR_DONE) && (!oldest || b.header.dwUser < oldest->header.dwUser)) oldest = &b;
    if (!oldest) return;
    const std::size_t n = std::min<std::size_t>(oldest->header.dwBytesRecorded / 2, kBufferSamples);
    out.insert(out.end(), oldest->samples.begin(), oldest->samples.begin() + std::ptrdiff_t(n));
    // Cleared before the buffer is queued again, so that samples already copied are not taken
    // twice if waveInAddBuffer fails. The header stays prepared and can be reused as it is.
    oldest->header.dwFlags &= ~DWORD(WHDR_DONE);
    oldest->header.dwBytesRecorded = 0;
    // A new number puts the buffer last: with buffers 1 to 4, taking 1 renumbers it 5, behind 2, 3
    // and 4.
    oldest->header.dwUser = ++sequence_;
    if (waveInAddBuffer(in_, &oldest->header, sizeof oldest->header) != MMSYSERR_NOERROR) return;
  }
}

}  // namespace rk::av::win
