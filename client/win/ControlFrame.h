// TframeControl: the room's mic and volume bar below the public video column (235 x 62): the mic
// button and its request menu, the send and receive sliders with their mute buttons, and the
// buttons of the advanced audio settings and of the private-mic viewers, which the room binds. Its
// rules are TframeControlModel's over a TAudioSet of its own; popAudioSet is built and kept up to
// date but nothing opens it (btnAudiosetClick is bound to no control).
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "client/ControlFrame.h"
#include "client/win/SkinButton.h"
#include "ui/win/Panel.h"
#include "ui/win/PopupMenu.h"
#include "ui/win/TrackBar.h"

namespace rk {

class TframeControl : public ui::Panel {
 public:
  // mixer: the Windows mixer when null (winmm).
  explicit TframeControl(ui::Control* parent, MixerApi* mixer = nullptr);
  ~TframeControl() override;

  // The room's mic handler: 1 to 4 request that mic type, 0 leaves the mic.
  std::function<void(std::int32_t)> OnMicRequest;
  // The mic button's look for the own stream's mic type (-1 and 0: no mic).
  void SetMicState(std::int32_t kind);
  // The mic button's click: the request menu at the cursor.
  void btnAddMicClick();
  void btnAudiosetClick();  // the audio menu at the cursor (bound to no control)
  void popAudioSetPopup();  // the menu's marks read again from the mixer

  TframeControlModel& model() { return *model_; }

  TSkinButton* btnAddMic = nullptr;
  TSkinButton* btnVolumeSend = nullptr;
  ui::TrackBar* trdVolumeSend = nullptr;
  TSkinButton* btnVolumeRece = nullptr;
  ui::TrackBar* trdVolumeRece = nullptr;
  TSkinButton* btnAdvanceSet = nullptr;
  TSkinButton* btnPersonMicmanager = nullptr;
  ui::PopupMenu bsSkinPopupMenu1;  // N1, N2, VIP1, N3, N4
  ui::PopupMenu popAudioSet;       // NMisuc, NKalaOK, NSpeak, -, NMicPhoneIncrease, NSelectSourceLine
  // Where the menus open (tests give their own; null: the cursor).
  std::function<POINT()> CursorPos;

 private:
  POINT MenuPoint() const;
  void BuildAudioMenu();
  std::unique_ptr<MixerApi> ownMixer_;
  std::unique_ptr<TframeControlModel> model_;
};

}  // namespace rk
