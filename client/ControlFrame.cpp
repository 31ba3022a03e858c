/*
 * Links sliders, mute buttons and menus to a mixer in both directions. Values read from the mixer
 * are pushed to the view while updating_ is raised, and the slider handlers drop notices that
 * arrive meanwhile. Both models work this way, each with its own TAudioSet and flag. The boost and
 * source checks are snapshots that AudioMenuPopup refreshes, so it should run before a menu choice
 * relies on them.
 */
#include "client/ControlFrame.h"

#include <algorithm>

namespace rk {
namespace {

// Raises flag for the length of a scope.
struct Updating {
  bool& flag;
  bool before;
  explicit Updating(bool& f) : flag(f), before(f) { flag = true; }
  // Restoring the earlier value instead of false keeps an outer guard in force when two are
  // nested.
  ~Updating() { flag = before; }
};

}  // namespace

std::string MicStateElement(std::int32_t kind) {
  if (kind >= 1 && kind <= 4) return "button_mic_state_" + std::to_string(kind);
  return "button_mic_state_-1";
}

// The slider setter is called from this constructor, so whatever it touches in the view must exist
// already.
TframeControlModel::TframeControlModel(MixerApi& api, SliderSetter setSlider)
    : audio_(api), setSlider_(std::move(setSlider)) {
  SetSlider(Slider::Receive, audio_.GetVolume(TAudioSet::kMaster));
  // One slider stands for two microphone volumes and shows the higher: 30 and 70 give 70. Moving
  // it later writes the same value to both.
  SetSlider(Slider::Send, std::max(audio_.GetVolume(TAudioSet::kMicIn), audio_.GetVolume(TAudioSet::kMicOut)));
  std::vector<std::u16string> names;
  audio_.ListSources(TAudioSet::kWaveInLines, names);
  // An entry's position in sources_ is also the number used for it with the mixer, so the order of
  // ListSources must be kept.
  for (std::size_t i = 0; i < names.size(); ++i)
    sources_.push_back({names[i], !audio_.IsSourceMuted(TAudioSet::kWaveInLines, int(i))});
}

void TframeControlModel::SetSlider(Slider s, std::uint32_t v) {
  Updating u(updating_);
  if (setSlider_) setSlider_(s, v);
}

void TframeControlModel::MicMenuChosen(MicMenuItem item) {
  // Indexed by the order of MicMenuItem: PrivateAgree, at position 3, requests 4, and LeaveMic
  // requests 0. Reordering the enum would change the requests.
  static constexpr std::int32_t kModes[] = {1, 2, 3, 4, 0};
  if (OnMicRequest) OnMicRequest(kModes[int(item)]);
}

void TframeControlModel::SendSliderChanged(std::uint32_t value) {
  if (updating_) return;
  audio_.SetVolume(TAudioSet::kMicIn, value);
  audio_.SetVolume(TAudioSet::kMicOut, value);
}

void TframeControlModel::ReceiveSliderChanged(std::uint32_t value) {
  if (updating_) return;
  audio_.SetVolume(TAudioSet::kMaster, value);
}

void TframeControlModel::SendMuteClicked(bool down) {
  audio_.SetMute(TAudioSet::kMicIn, down);
  audio_.SetMute(TAudioSet::kMicOut, down);
}

void TframeControlModel::ReceiveMuteClicked(bool down) { audio_.SetMute(TAudioSet::kMaster, down); }

void TframeControlModel::AudioMenuPopup() {
  boost_ = audio_.GetMicBoost();
  for (std::size_t i = 0; i < sources_.size(); ++i)
    sources_[i].checked = !audio_.IsSourceMuted(TAudioSet::kWaveInLines, int(i));
}

void TframeControlModel::ModeChosen(Mode mode) {
  // The mode is remembered here and not read back from the mixer; AudioMenuPopup leaves it alone.
  mode_ = mode;
  switch (mode) {
    case Mode::Music: audio_.SetMusicMode(); break;
    case Mode::Karaoke: audio_.SetKaraokeMode(); break;
    case Mode::Speak: audio_.SetSpeakMode(); break;
  }
}

// boost_ itself stays as it was until the next AudioMenuPopup, so a second call before that
// applies the same value again.
void TframeControlModel::BoostChosen() { audio_.SetMicBoost(!boost_); }

void TframeControlModel::SourceChosen(int position) {
  if (position < 0 || std::size_t(position) >= sources_.size()) return;
  audio_.SelectSource(TAudioSet::kWaveInLines, position, sources_[std::size_t(position)].checked);
}

TfrmExpertSettingsModel::TfrmExpertSettingsModel(MixerApi& api, SliderSetter setSlider,
                                                 std::function<void(bool)> setBoost)
    : audio_(api), setSlider_(std::move(setSlider)), setBoost_(std::move(setBoost)) {}

void TfrmExpertSettingsModel::Shown() {
  // The guard spans the sliders and the boost box, because the handlers of both test updating_.
  Updating u(updating_);
  for (int kind : {TAudioSet::kMaster, TAudioSet::kWave, TAudioSet::kMicOut, TAudioSet::kStereoIn, TAudioSet::kMicIn}) {
    const std::uint32_t v = audio_.GetVolume(kind);
    if (setSlider_) setSlider_(kind, v);
  }
  const bool boost = audio_.GetMicBoost();
  if (setBoost_) setBoost_(boost);
}

void TfrmExpertSettingsModel::SliderChanged(int kind, std::uint32_t value) {
  if (!updating_) audio_.SetVolume(kind, value);
}

void TfrmExpertSettingsModel::RadioClicked(Radio radio, bool checked) {
  // A notice for a button that is not checked is ignored, so it sets no mode.
  if (!checked || updating_) return;
  switch (radio) {
    case Radio::Karaoke: audio_.SetKaraokeMode(); break;
    case Radio::Speak: audio_.SetSpeakMode(); break;
    case Radio::Music: audio_.SetMusicMode(); break;
  }
}

void TfrmExpertSettingsModel::BoostClicked(bool checkedAfterClick) {
  if (!updating_) audio_.SetMicBoost(checkedAfterClick);
}

}  // namespace rk
