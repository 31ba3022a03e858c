/*
 * Builds the audio settings dialog and ties its controls to a settings model. The constructor
 * first fills the unset parts of env_, then makes the controls, and makes the model last. The
 * control handlers reach it through model_ when they run, and it writes back to the sliders and
 * the boost box through two callbacks. Two links start the system volume program and open a video
 * dialog that is made at the first click and then kept.
 */
#include "client/win/ExpertSettingsForm.h"

#include "client/AvSetIniFile.h"
#include "client/win/AvSetRegistry.h"
#include "client/win/WinmmMixer.h"
#include "shared/win/DirectShowCamera.h"
#include "ui/win/Answers.h"
#include "ui/win/Make.h"

namespace rk {

using ui::Make;
using ui::MakeLabel;

namespace {

// On success the API returns the length without the terminator. Zero means failure, and a value of
// MAX_PATH or more is the size it would have needed, so path holds nothing usable in either case
// and the result is empty.
std::string SystemFolder() {
  wchar_t path[MAX_PATH];
  const UINT n = GetSystemDirectoryW(path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return {};
  return ui::Narrow(std::wstring(path, n));
}

// The five sliders share this range, the full span of a 16-bit value, so a position goes to the
// model and back without scaling.
ui::TrackBar* MakeVolume(ui::Control* parent, const char* name, int y) {
  auto* t = Make<ui::TrackBar>(parent, name);
  t->SetBounds(110, y, 190, 28);
  t->SetRange(0, 65535);
  return t;
}

}  // namespace

TfrmExpertSettings::TfrmExpertSettings(ui::Form* owner, HWND ownerWindow, AvSetupEnv env)
    : ui::Form(owner, ownerWindow), env_(std::move(env)) {
  // The same pattern serves mixer, registry and ini: a missing part is created into an own*
  // member, and env_ keeps just the raw pointer. A part passed in stays the caller's and must
  // outlive this dialog.
  if (!env_.mixer) {
    ownMixer_ = std::make_unique<win::WinmmMixer>();
    env_.mixer = ownMixer_.get();
  }
  if (!env_.registry) {
    ownRegistry_ = std::make_unique<win::AvSetRegistry>();
    env_.registry = ownRegistry_.get();
  }
  if (!env_.ini) {
    // files is dereferenced here, and the path is a plain concatenation, so programDir needs its
    // trailing backslash.
    ownIni_ = std::make_unique<AvSetIniFile>(*env_.files, env_.programDir + kAvSetFile);
    env_.ini = ownIni_.get();
  }
  // A factory rather than an object: the video dialog takes over the camera source it is given, so
  // the source is made when that dialog is.
  if (!env_.cameras) env_.cameras = [] { return std::unique_ptr<CameraSeam>(new win::DirectShowCamera); };
  if (env_.systemFolder.empty()) env_.systemFolder = SystemFolder();

  Name = "frmExpertSettings";
  SetCaption("高级设置");
  SetBorderIcons(false, true);
  SetClientSize(385, 450);
  lblTitle1 = MakeLabel(this, "lblTitle1", "请根据您的需要进行选择：", 16, 14, 300);
  crbOK = Make<ui::RadioButton>(this, "crbOK", "在麦上唱歌，打开混音");
  crbSay = Make<ui::RadioButton>(this, "crbSay", "在麦上对话，只需要麦克风声音");
  crbSong = Make<ui::RadioButton>(this, "crbSong", "只在麦上放歌，麦克风静音");
  const struct {
    ui::RadioButton* box;
    TfrmExpertSettingsModel::Radio radio;
  } radios[] = {{crbOK, TfrmExpertSettingsModel::Radio::Karaoke},
                {crbSay, TfrmExpertSettingsModel::Radio::Speak},
                {crbSong, TfrmExpertSettingsModel::Radio::Music}};
  int y = 38;
  for (const auto& r : radios) {
    r.box->SetBounds(32, y, 320, 20);
    // box and radio are captured by value because the radios table ends with the constructor.
    // model_ is read through this at click time, since it does not exist yet here.
    r.box->OnClick = [this, box = r.box, radio = r.radio] { model_->RadioClicked(radio, box->checked()); };
    y += 26;
  }
  crbOK->SetChecked(true);

  lblTitle2 = MakeLabel(this, "lblTitle2", "播放源控制：", 16, 126, 200);
  lblTitle2_1 = MakeLabel(this, "lblTitle2_1", "总音量", 32, 154, 76);
  tbMasterVolume = MakeVolume(this, "tbMasterVolume", 148);
  lblTitle2_2 = MakeLabel(this, "lblTitle2_2", "伴奏", 32, 190, 76);
  tbWaveVolume = MakeVolume(this, "tbWaveVolume", 184);
  lblTitle2_3 = MakeLabel(this, "lblTitle2_3", "麦克风", 32, 226, 76);
  tbMicOutVolume = MakeVolume(this, "tbMicOutVolume", 220);
  lblTitle3 = MakeLabel(this, "lblTitle3", "录音源控制：", 16, 266, 200);
  lblTitle3_1 = MakeLabel(this, "lblTitle3_1", "立体声混音", 32, 294, 76);
  tbStereoVolume = MakeVolume(this, "tbStereoVolume", 288);
  lblTitle3_2 = MakeLabel(this, "lblTitle3_2", "麦克风", 32, 330, 76);
  tbMicInVolume = MakeVolume(this, "tbMicInVolume", 324);
  crbMicPhoneIncrease = Make<ui::CheckBox>(this, "crbMicPhoneIncrease", "加强");
  crbMicPhoneIncrease->SetBounds(308, 328, 60, 20);
  // BN_CLICKED comes after the toggle: the box applies what it shows now.
  crbMicPhoneIncrease->OnClick = [this] { model_->BoostClicked(crbMicPhoneIncrease->checked()); };
  // Slider() reads the track bar members, so this loop has to stand after all five are made.
  for (int kind : {TAudioSet::kMaster, TAudioSet::kWave, TAudioSet::kMicOut, TAudioSet::kStereoIn, TAudioSet::kMicIn}) {
    ui::TrackBar* t = Slider(kind);
    t->OnChange = [this, t, kind] { model_->SliderChanged(kind, std::uint32_t(t->position())); };
  }

  bsSkinLinkLabel1 = Make<ui::LinkLabel>(this, "bsSkinLinkLabel1");
  bsSkinLinkLabel1->SetText("更多音量调节");
  bsSkinLinkLabel1->SetBounds(32, 376, 100, 16);
  bsSkinLinkLabel1->OnClick = [this] { bsSkinLinkLabel1Click(); };
  bsSkinLinkLabel2 = Make<ui::LinkLabel>(this, "bsSkinLinkLabel2");
  bsSkinLinkLabel2->SetText("打开本地视频");
  bsSkinLinkLabel2->SetBounds(160, 376, 100, 16);
  bsSkinLinkLabel2->OnClick = [this] { bsSkinLinkLabel2Click(); };
  bsSkinButton1 = Make<ui::Button>(this, "bsSkinButton1", "关闭");
  bsSkinButton1->SetBounds(294, 412, 75, 25);
  bsSkinButton1->OnClick = [this] { bsSkinButton1Click(); };
  SetCancelButton(bsSkinButton1);

  // Made last because its callbacks use the sliders and the check box, and because env_.mixer must
  // have been filled above.
  model_ = std::make_unique<TfrmExpertSettingsModel>(
      *env_.mixer, [this](int kind, std::uint32_t v) { Slider(kind)->SetPosition(int(v)); },
      [this](bool on) { crbMicPhoneIncrease->SetChecked(on); });
  OnShow = [this](bool) { FormShow(); };
  Centre();
}

// Members are destroyed in reverse order of declaration, so model_ goes before ownMixer_, the
// mixer it may have been built on.
TfrmExpertSettings::~TfrmExpertSettings() = default;

// Maps a mixer line to its slider in both directions of the traffic: when handlers are attached
// and when the model reports a value. An unknown kind falls to the stereo slider along with
// kStereoIn, so the result is not null once the controls exist.
ui::TrackBar* TfrmExpertSettings::Slider(int kind) const {
  switch (kind) {
    case TAudioSet::kMaster: return tbMasterVolume;
    case TAudioSet::kMicIn: return tbMicInVolume;
    case TAudioSet::kMicOut: return tbMicOutVolume;
    case TAudioSet::kWave: return tbWaveVolume;
    default: return tbStereoVolume;
  }
}

void TfrmExpertSettings::FormShow() { model_->Shown(); }

void TfrmExpertSettings::bsSkinLinkLabel1Click() {
  // systemFolder carries no trailing backslash, so it is added here: "C:\Windows\System32" gives
  // "C:\Windows\System32\sndvol32.exe". When that file does not exist the click does nothing.
  const std::string program = env_.systemFolder + "\\sndvol32.exe";
  if (!env_.files->FileExists(program)) return;
  ui::Answers().StartProgram(program, "");
}

void TfrmExpertSettings::bsSkinLinkLabel2Click() {
  // If the factory returns null, video_ stays null and the next click tries again.
  if (!video_) {
    std::unique_ptr<CameraSeam> cameras = env_.cameras();
    if (!cameras) return;
    video_ = new TfrmVideoWizzard(this, hwnd(), *env_.registry, *env_.ini, std::move(cameras));
  }
  video_->Show();
}

void TfrmExpertSettings::bsSkinButton1Click() { Close(); }

}  // namespace rk
