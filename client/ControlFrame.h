// The model of the room's mic and volume bar (TframeControl): the mic button's look and request
// menu, the send and receive sliders and mutes, and the audio menu with its source items. Setting
// a slider from the mixer is a program update and is never written back (each room would otherwise
// rewrite the microphone volumes).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client/AudioSet.h"

namespace rk {

// "button_mic_state_1".."_4" for kinds 1 to 4, "button_mic_state_-1" otherwise.
std::string MicStateElement(std::int32_t kind);

class TframeControlModel {
 public:
  enum class MicMenuItem { PublicMic, PrivateAll, PrivateVip, PrivateAgree, LeaveMic };
  enum class Slider { Send, Receive };

  // The view's slider setter; a change notice it raises meanwhile is a program update.
  using SliderSetter = std::function<void(Slider, std::uint32_t)>;
  TframeControlModel(MixerApi& api, SliderSetter setSlider);

  std::function<void(std::int32_t)> OnMicRequest;

  void SetMicState(std::int32_t kind) { micElement_ = MicStateElement(kind); }
  const std::string& MicElement() const { return micElement_; }
  void MicMenuChosen(MicMenuItem item);

  void SendSliderChanged(std::uint32_t value);
  void ReceiveSliderChanged(std::uint32_t value);
  void SendMuteClicked(bool down);
  void ReceiveMuteClicked(bool down);

  // The audio menu ("放歌", "卡拉OK", "语音" radio items; "麦克加强"; one "音源" item per source).
  enum class Mode { Music, Karaoke, Speak };
  struct SourceItem {
    std::u16string caption;
    bool checked = false;
  };
  void AudioMenuPopup();  // re-reads the boost and every source item
  void ModeChosen(Mode mode);
  void BoostChosen();     // applies the opposite of the item's check
  void SourceChosen(int position);
  Mode CheckedMode() const { return mode_; }
  bool BoostChecked() const { return boost_; }
  const std::vector<SourceItem>& Sources() const { return sources_; }
  TAudioSet& Audio() { return audio_; }

 private:
  void SetSlider(Slider s, std::uint32_t v);
  TAudioSet audio_;
  SliderSetter setSlider_;
  bool updating_ = false;
  std::string micElement_ = "button_mic_state_-1";
  Mode mode_ = Mode::Music;
  bool boost_ = false;
  std::vector<SourceItem> sources_;
};

// The advanced audio settings (TfrmExpertSettings) over its own TAudioSet.
class TfrmExpertSettingsModel {
 public:
  enum class Radio { Karaoke, Speak, Music };  // crbOK, crbSay, crbSong
  using SliderSetter = std::function<void(int kind, std::uint32_t)>;
  TfrmExpertSettingsModel(MixerApi& api, SliderSetter setSlider, std::function<void(bool)> setBoost);

  void Shown();  // sliders of kinds 0, 3, 2, 4, 1 and the boost box, read from the mixer
  void SliderChanged(int kind, std::uint32_t value);
  void RadioClicked(Radio radio, bool checked);
  // BN_CLICKED follows the toggle: the box applies the state it shows after the click.
  void BoostClicked(bool checkedAfterClick);

 private:
  TAudioSet audio_;
  SliderSetter setSlider_;
  std::function<void(bool)> setBoost_;
  bool updating_ = false;
};

}  // namespace rk
