// The sound card operations of the room's control bar and the advanced settings, in the program's
// terms: five volumes, three mutes, the microphone boost, three audio modes and the recording source
// menu. Everything goes straight to the mixer; each lookup re-reads the lines it passes through.
// A missing line or control makes its operations do nothing and its queries answer 0.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "client/MsMixer.h"

namespace rk {

class TAudioSet {
 public:
  // Volume kinds: master, microphone recording, microphone playback, wave playback, stereo-mix recording.
  enum VolumeKind : int { kMaster = 0, kMicIn = 1, kMicOut = 2, kWave = 3, kStereoIn = 4 };
  // Source list kinds.
  enum LineKind : int { kSpeakersLines = 3, kWaveInLines = 5 };

  explicit TAudioSet(MixerApi& api);
  TAudioSet(const TAudioSet&) = delete;
  TAudioSet& operator=(const TAudioSet&) = delete;

  bool HasSpeakers() const { return speakers_ != nullptr; }
  bool HasWaveIn() const { return waveIn_ != nullptr; }

  std::uint32_t GetVolume(int kind);
  void SetVolume(int kind, std::uint32_t value);
  void SetMute(int kind, bool on);
  // What SetMute sets, read back: the mute's channel 0, or for a source behind a MUX, that its item
  // is not selected. False without the line or control, and for the other kinds.
  bool GetMute(int kind);
  void SetMusicMode();
  void SetSpeakMode();
  void SetKaraokeMode();
  bool GetMicBoost();
  void SetMicBoost(bool on);
  void ListSources(int kind, std::vector<std::u16string>& list);
  bool IsSourceMuted(int kind, int position);
  void SelectSource(int kind, int position, bool checked);

  // True when a line name contains one of the stereo-mix words (ASCII letters compared lower-case).
  static bool IsStereoMixName(const std::u16string& name);

 private:
  tMsMixerLine* FindSource(tMsMixerLine* destination, std::uint32_t componentType);
  tMsMixerControl* FindControl(tMsMixerLine* line, std::uint32_t controlType);
  tMsMixerControl* VolumeControl(int kind);
  void SetSourceMute(tMsMixerLine* destination, std::uint32_t sourceType, bool on);
  bool IsSourceMuteOn(tMsMixerLine* destination, std::uint32_t sourceType);
  tMsMixerLine* Lines(int kind);
  tMsMixerControl* MuxItemOf(tMsMixerLine* destination, tMsMixerLine* source, std::uint32_t& item);

  tMsMixerSystem system_;
  tMsMixerLine* speakers_ = nullptr;
  tMsMixerLine* waveIn_ = nullptr;
};

}  // namespace rk
