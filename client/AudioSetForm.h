// The rules of the audio set window (TfrmAudioSet): the sound card's five volumes, three mutes,
// the microphone boost, the three audio modes and the recording sources, all over its own
// TAudioSet. Showing reads everything from the mixer into the view; those are program updates and
// are never written back. Every user change goes to the mixer at once.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client/AudioSet.h"

namespace rk {

class TfrmAudioSetModel {
 public:
  enum class Mode { Music, Karaoke, Speak };  // "放歌", "卡拉OK", "语音"
  struct SourceItem {
    std::u16string caption;
    bool checked = false;  // heard: not muted, or selected on a MUX
  };
  // The view's setters; what they raise meanwhile is a program update.
  struct View {
    std::function<void(int kind, std::uint32_t value)> setSlider;
    std::function<void(int kind, bool on)> setMute;  // kinds 0, 1, 2
    std::function<void(bool on)> setBoost;
    std::function<void(const std::vector<SourceItem>&)> setSources;
  };
  static constexpr int kMuteKinds[3] = {TAudioSet::kMaster, TAudioSet::kMicIn, TAudioSet::kMicOut};

  TfrmAudioSetModel(MixerApi& api, View view) : audio_(api), view_(std::move(view)) {}

  void Shown();  // volumes 0, 3, 2, 4, 1, the mutes, the boost and the sources, from the mixer
  void SliderChanged(int kind, std::uint32_t value);
  void MuteClicked(int kind, bool checkedAfterClick);
  // BN_CLICKED follows the toggle: a box applies the state it shows after the click.
  void BoostClicked(bool checkedAfterClick);
  void ModeClicked(Mode mode, bool checked);
  // A source's box toggled by the user: checked is heard. The list is read again afterwards (on a
  // MUX, selecting one source deselects the others).
  void SourceClicked(int position, bool checkedAfterClick);

  Mode mode() const { return mode_; }
  const std::vector<SourceItem>& sources() const { return sources_; }
  bool updating() const { return updating_; }
  TAudioSet& audio() { return audio_; }

 private:
  void ReadSources();
  template <class F>
  void Update(F f) {
    const bool was = updating_;
    updating_ = true;
    f();
    updating_ = was;
  }
  TAudioSet audio_;
  View view_;
  Mode mode_ = Mode::Music;
  std::vector<SourceItem> sources_;
  bool updating_ = false;
};

}  // namespace rk
