// The audio and video set-up wizard ("音频和视频调节向导"): camera, microphone and speakers chosen on
// page 1, a live loop-back with volume sliders and level meters on page 2, the camera's preview on
// page 3, the three choices stored on "结束". A form without owner window (its own task-bar button).
// AVWizardHost is what the room window and the demo open: it makes the wizard once and shows it
// modally.
#pragma once
#include <winsock2.h>  // before windows.h
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/AVWizard.h"
#include "shared/win/WaveIo.h"
#include "ui/win/Button.h"
#include "ui/win/ComboBox.h"
#include "ui/win/Form.h"
#include "ui/win/Label.h"
#include "ui/win/Panel.h"
#include "ui/win/TrackBar.h"

namespace rk {

// What the wizard needs of the cameras (DirectShow in the product, a fake in tests).
class IWizardCamera {
 public:
  virtual ~IWizardCamera() = default;
  virtual std::vector<std::string> Names() = 0;  // friendly names (GBK), in the system's order
  virtual void Bind(std::int32_t camera) = 0;    // -1: none
  virtual void Stop() = 0;                       // the graph stopped and made inactive
  virtual void StartPreview(HWND videoWindow) = 0;  // errors are swallowed
  virtual void ShowProperties(HWND parent) = 0;     // errors are swallowed
};

// A level meter drawn from the wizard's meter rules: a frame, white inside, 8-pixel segments.
class WizardMeterBox : public ui::Control {
 public:
  WizardMeterBox(ui::Control* parent, bool microphone);
  void SetValue(std::int32_t value);
  std::int32_t value() const { return value_; }

 protected:
  void Paint(HDC dc, const RECT& rc) override;

 private:
  bool microphone_;
  std::int32_t value_ = 0;
};

struct AVWizardDeps {
  MixerApi* mixer = nullptr;  // required
  IAvSetRegistry* registry = nullptr;  // required
  IAvSetIni* ini = nullptr;            // required
  IWizardCamera* camera = nullptr;     // none: no cameras
  // The wave devices (index and name); by default winmm's, skipping those whose capabilities fail.
  std::function<std::vector<DeviceItem>()> waveIns, waveOuts;
};

class TAVWizardForm : public ui::Form, private IWizardDevices {
 public:
  TAVWizardForm(ui::Form* owner, AVWizardDeps deps);
  ~TAVWizardForm() override;

  ui::Panel* nbWizard;  // holds the five pages
  ui::Panel* pages[5];
  ui::Label *Label1, *Label2, *Label3, *Label4, *Label5;
  ui::Label *Label6, *Label7, *Label8, *Label9;
  ui::ComboBox *ComboBox1, *ComboBox2, *ComboBox3;
  ui::Label *Label10, *Label15, *Label16, *Label17;
  ui::TrackBar *RxSliderMic, *RxSliderSpk;
  WizardMeterBox *PaintBox1, *PaintBox2;
  ui::Label *Label11, *Label19;
  ui::Panel* VideoWindow;
  ui::Button* Button1;
  ui::Label *Label12, *Label13, *Label14;
  ui::Button *btnPrevious, *btnNext, *btnCancle;

  void FormCreate();
  void FormShow();
  void btnNextClick();
  void btnPreviousClick();
  void btnCancleClick();
  void ComboBox1Change();
  void Button1Click();
  void RxSliderMicChange();
  void RxSliderSpkChange();
  // A control-change notice of a mixer device (the mixer's MM_MIXM_CONTROL_CHANGE).
  void MixerControlChanged(std::uint32_t mixer, std::uint32_t controlId);
  // A recorded block of the test sound: the meters, and the player plays it back.
  void RecordedBlock(const std::uint8_t* data, std::size_t bytes);

  int CurrentPage() const { return model_.CurrentPage(); }
  TAVWizardModel& model() { return model_; }
  WizardMixer& mixer() { return mixer_; }
  win::WaveInRecorder& recorder() { return recorder_; }
  win::WaveOutPlayer& player() { return player_; }
  // The mixer devices opened for change notices.
  std::vector<std::uint32_t> OpenedMixers() const;
  HMIXER MixerHandle(std::uint32_t mixer) const;  // nullptr when not open

 protected:
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;

 private:
  // IWizardDevices
  void StopAll() override;
  void BindCamera(std::int32_t camera) override;
  void EnableSliders(bool microphone, bool speakers) override;
  void SetUpMixer(std::int32_t waveIn, std::int32_t waveOut) override;
  void StartLoopback(std::int32_t waveIn, std::int32_t waveOut) override;
  void StartPreview() override;

  void SetTexts();
  void ShowPage();
  void FillCombo(ui::ComboBox* box, WizardCombo& combo);
  void SyncCombos();
  void CloseMixers();

  AVWizardDeps deps_;
  TAVWizardModel model_;
  WizardMixer mixer_;
  win::WaveInRecorder recorder_;
  win::WaveOutPlayer player_;
  struct OpenMixer {
    HMIXER handle;
    std::uint32_t index;
  };
  std::vector<OpenMixer> opened_;
};

// Opens the wizard for the program: made once (over winmm's mixer, the program folder's
// "AVSet.ini", the registry and the given cameras), brought to the foreground and shown modally.
class AVWizardHost {
 public:
  explicit AVWizardHost(IWizardCamera* camera = nullptr);
  ~AVWizardHost();
  AVWizardHost(const AVWizardHost&) = delete;
  AVWizardHost& operator=(const AVWizardHost&) = delete;
  int Open();
  TAVWizardForm* form() const { return form_; }

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
  IWizardCamera* camera_;
  TAVWizardForm* form_ = nullptr;
};

}  // namespace rk
