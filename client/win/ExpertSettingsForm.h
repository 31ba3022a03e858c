// TfrmExpertSettings ("高级设置"): the three audio modes, the five volume sliders and the microphone
// boost, each applied to the mixer at once (TfrmExpertSettingsModel over its own TAudioSet); a link
// to the system's volume program when it exists and one to the video set-up (TfrmVideoWizzard, made
// once, owned by this dialog). The room makes the dialog once, with the room window as owner and
// owner window, and shows it without waiting; "关闭" hides it.
#pragma once
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include <functional>
#include <memory>
#include <string>

#include "client/ControlFrame.h"
#include "client/win/VideoWizzardForm.h"
#include "shared/CameraSeam.h"
#include "shared/Platform.h"
#include "ui/win/Button.h"
#include "ui/win/CheckBox.h"
#include "ui/win/Form.h"
#include "ui/win/Label.h"
#include "ui/win/TrackBar.h"

namespace rk {

// What the set-up dialogs work with. Unset parts are the program's own: winmm's mixer, the
// registry of the current user, "AVSet.ini" in programDir, DirectShow's cameras and the system
// folder.
struct AvSetupEnv {
  std::string programDir;            // with its trailing backslash
  IFileSystem* files = nullptr;      // required
  MixerApi* mixer = nullptr;
  IAvSetRegistry* registry = nullptr;
  IAvSetIni* ini = nullptr;
  std::function<std::unique_ptr<CameraSeam>()> cameras;
  std::string systemFolder;          // without a trailing backslash
};

class TfrmExpertSettings : public ui::Form {
 public:
  TfrmExpertSettings(ui::Form* owner, HWND ownerWindow, AvSetupEnv env);
  ~TfrmExpertSettings() override;

  TfrmVideoWizzard* videoWizzard() const { return video_; }

  ui::Label* lblTitle1 = nullptr;
  ui::RadioButton *crbOK = nullptr, *crbSay = nullptr, *crbSong = nullptr;
  ui::Label *lblTitle2 = nullptr, *lblTitle2_1 = nullptr, *lblTitle2_2 = nullptr, *lblTitle2_3 = nullptr;
  ui::TrackBar *tbMasterVolume = nullptr, *tbWaveVolume = nullptr, *tbMicOutVolume = nullptr;
  ui::Label *lblTitle3 = nullptr, *lblTitle3_1 = nullptr, *lblTitle3_2 = nullptr;
  ui::TrackBar *tbStereoVolume = nullptr, *tbMicInVolume = nullptr;
  ui::CheckBox* crbMicPhoneIncrease = nullptr;
  ui::LinkLabel *bsSkinLinkLabel1 = nullptr, *bsSkinLinkLabel2 = nullptr;
  ui::Button* bsSkinButton1 = nullptr;

  void FormShow();
  void bsSkinLinkLabel1Click();  // "更多音量调节"
  void bsSkinLinkLabel2Click();  // "打开本地视频"
  void bsSkinButton1Click();     // "关闭"

 private:
  ui::TrackBar* Slider(int kind) const;
  AvSetupEnv env_;
  std::unique_ptr<MixerApi> ownMixer_;
  std::unique_ptr<IAvSetRegistry> ownRegistry_;
  std::unique_ptr<IAvSetIni> ownIni_;
  std::unique_ptr<TfrmExpertSettingsModel> model_;
  TfrmVideoWizzard* video_ = nullptr;
};

}  // namespace rk
