// The audio set window (TfrmAudioSet, "音频设置"): the sound card's volumes, mutes, microphone boost,
// audio modes and recording sources over its own TAudioSet, applied at once; "更多音量调节" starts
// the system's volume program when it exists. AudioSetHost makes it once over winmm's mixer and
// shows it without waiting.
#pragma once
#include <winsock2.h>  // before windows.h
#include <windows.h>

#include <memory>
#include <string>

#include "client/AudioSetForm.h"
#include "ui/win/Button.h"
#include "ui/win/CheckBox.h"
#include "ui/win/Form.h"
#include "ui/win/Label.h"
#include "ui/win/ListView.h"
#include "ui/win/Panel.h"
#include "ui/win/TrackBar.h"

namespace rk {

class TfrmAudioSet : public ui::Form {
 public:
  TfrmAudioSet(ui::Form* owner, HWND ownerWindow, MixerApi& api);

  ui::Label* lblMode;
  ui::Panel* pnlModes;
  ui::RadioButton *crbMusic, *crbKaraoke, *crbSpeak;
  ui::Label *lblPlayback, *lblRecording, *lblSources;
  ui::TrackBar* sliders[5];      // by volume kind
  ui::Label* sliderLabels[5];
  ui::CheckBox* mutes[3];        // kinds 0, 1, 2
  ui::CheckBox* crbMicPhoneIncrease;
  ui::ListView* lvSources;
  ui::LinkLabel* lnkMoreVolume;
  ui::Button* btnClose;

  void FormShow();
  void lnkMoreVolumeClick();
  TfrmAudioSetModel& model() { return model_; }
  // The system's volume program, "%s\sndvol32.exe" with the system folder.
  static std::string VolumeProgramPath();

 private:
  TfrmAudioSetModel::View MakeView();
  TfrmAudioSetModel model_;
};

class AudioSetHost {
 public:
  AudioSetHost();
  ~AudioSetHost();
  AudioSetHost(const AudioSetHost&) = delete;
  AudioSetHost& operator=(const AudioSetHost&) = delete;
  // Made on the first call (owned by owner, above ownerWindow), then shown again.
  TfrmAudioSet* Open(ui::Form* owner, HWND ownerWindow);

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
  TfrmAudioSet* form_ = nullptr;
};

}  // namespace rk
