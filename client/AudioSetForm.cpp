/*
 * Carries values between the audio window and TAudioSet in both directions. Shown and ReadSources
 * push the mixer's state into the view inside Update, which sets updating_; the user handlers test
 * that flag and so ignore events raised by the setters. A new mode or source selection ends with
 * ReadSources, because it can change the state of other sources too.
 */
#include "client/AudioSetForm.h"

namespace rk {

void TfrmAudioSetModel::Shown() {
  Update([this] {
    for (int kind : {TAudioSet::kMaster, TAudioSet::kWave, TAudioSet::kMicOut, TAudioSet::kStereoIn, TAudioSet::kMicIn})
      if (view_.setSlider) view_.setSlider(kind, audio_.GetVolume(kind));
    for (int kind : kMuteKinds)
      if (view_.setMute) view_.setMute(kind, audio_.GetMute(kind));
    if (view_.setBoost) view_.setBoost(audio_.GetMicBoost());
  });
  ReadSources();
}

void TfrmAudioSetModel::ReadSources() {
  std::vector<std::u16string> names;
  audio_.ListSources(TAudioSet::kWaveInLines, names);
  sources_.clear();
  // Keeps the mixer's order, so an index in sources_ is also the position passed to SelectSource.
  // A source without a mute or MUX counts as not muted and is shown checked.
  for (std::size_t i = 0; i < names.size(); ++i)
    sources_.push_back({names[i], !audio_.IsSourceMuted(TAudioSet::kWaveInLines, int(i))});
  Update([this] {
    if (view_.setSources) view_.setSources(sources_);
  });
}

void TfrmAudioSetModel::SliderChanged(int kind, std::uint32_t value) {
  if (!updating_) audio_.SetVolume(kind, value);
}

void TfrmAudioSetModel::MuteClicked(int kind, bool checkedAfterClick) {
  if (!updating_) audio_.SetMute(kind, checkedAfterClick);
}

void TfrmAudioSetModel::BoostClicked(bool checkedAfterClick) {
  if (!updating_) audio_.SetMicBoost(checkedAfterClick);
}

void TfrmAudioSetModel::ModeClicked(Mode mode, bool checked) {
  // A report that a mode was unchecked is ignored; only the newly checked one is applied.
  if (updating_ || !checked) return;
  mode_ = mode;
  switch (mode) {
    case Mode::Music:
      audio_.SetMusicMode();
      break;
    case Mode::Karaoke:
      audio_.SetKaraokeMode();
      break;
    case Mode::Speak:
      audio_.SetSpeakMode();
      break;
  }
  ReadSources();
}

void TfrmAudioSetModel::SourceClicked(int position, bool checkedAfterClick) {
  // The position is checked against the list last read, the one the view was given.
  if (updating_ || position < 0 || std::size_t(position) >= sources_.size()) return;
  // SelectSource takes the state before the click: a heard source is muted, another one heard.
  audio_.SelectSource(TAudioSet::kWaveInLines, position, !checkedAfterClick);
  ReadSources();
}

}  // namespace rk
