/*
 * Runs a five-page dialog for choosing a camera, a microphone and speakers, with level meters, a
 * sound loop from microphone to speakers and a camera preview. The model decides about pages and
 * captions and is given the form itself as its way to the devices; ShowPage then shows the page
 * the model is on. Button handlers first copy the combo selections into the model, because it
 * works from its own copy. AVWizardHost owns the mixer, registry and ini objects that the form
 * merely refers to, so it frees a live form before them.
 */
#include "client/win/AVWizardForm.h"

#include <algorithm>

#include "client/win/AvSetStore.h"
#include "client/win/WinmmMixer.h"
#include "shared/Debug.h"
#include "shared/win/Win32Platform.h"
#include "ui/win/Application.h"
#include "ui/win/Make.h"

namespace rk {

using ui::Make;
using ui::MakeLabel;

namespace {

constexpr int kMeterWidth = 245, kMeterHeight = 6;

std::string ErrorText(const std::exception& e) { return e.what(); }

std::vector<DeviceItem> WinmmWaveIns() {
  // The device count is read once; the function then supplies the name for an index, so
  // ListWaveDevices itself needs no winmm call.
  return ListWaveDevices(waveInGetNumDevs(), [](std::uint32_t i, std::string& n) { return win::WaveInName(i, n); });
}
std::vector<DeviceItem> WinmmWaveOuts() {
  return ListWaveDevices(waveOutGetNumDevs(), [](std::uint32_t i, std::string& n) { return win::WaveOutName(i, n); });
}

ui::Label* WrappedLabel(ui::Control* parent, const char* name, int x, int y, int w, int h) {
  auto* l = Make<ui::Label>(parent, name);
  l->SetWordWrap(true);
  l->SetBounds(x, y, w, h);
  return l;
}

}  // namespace

WizardMeterBox::WizardMeterBox(ui::Control* parent, bool microphone) : ui::Control(parent), microphone_(microphone) {
  CreateOwn(WS_VISIBLE);
}

void WizardMeterBox::SetValue(std::int32_t value) {
  value_ = value;
  Invalidate();
}

void WizardMeterBox::Paint(HDC dc, const RECT& rc) {
  // A frame of the meter's size, white inside, then the segments (clipped to the meter).
  HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  FillRect(dc, &rc, white);
  // Created brushes are deleted after use, or each repaint would leak one; the stock white brush
  // needs no deletion.
  HBRUSH frame = CreateSolidBrush(RGB(0, 0, 0));
  FrameRect(dc, &rc, frame);
  DeleteObject(frame);
  for (const auto& s : MeterSegments(value_, microphone_)) {
    // A segment's right end is treated as its last column, while a RECT ends one past it, hence
    // the + 1. The result is cut to the inside of the border: in a box 245 wide and 6 high, a
    // segment ending at 250 is cut to 244, and rows 1 to 4 are filled.
    RECT r{s.left, rc.top + 1, std::min<LONG>(s.right + 1, rc.right - 1), rc.bottom - 1};
    // Ending the loop here relies on the segments coming from left to right: once one starts at
    // the border, the later ones lie beyond it too.
    if (r.left >= r.right) break;
    HBRUSH b = CreateSolidBrush(COLORREF(s.colour));
    FillRect(dc, &r, b);
    DeleteObject(b);
  }
}

// The model and the mixer logic take their references from deps_, not from the parameter, which
// has been moved from by then. registry, ini and mixer must not be null and have to outlive the
// form; camera may be null and is tested at each use.
TAVWizardForm::TAVWizardForm(ui::Form* owner, AVWizardDeps deps)
    : ui::Form(owner, nullptr),
      deps_(std::move(deps)),
      model_(*this, *deps_.registry, *deps_.ini),
      mixer_(*deps_.mixer) {
  Name = "AVWizardForm";
  SetBorderIcons(true, true);
  SetClientSize(480, 360);

  nbWizard = Make<ui::Panel>(this, "nbWizard");
  nbWizard->SetBounds(0, 0, 480, 312);
  const char* pageNames[5] = {"WelCome", "DriverSelect", "ATest", "VTest", "Finish"};
  // The five pages lie on top of each other with the same bounds, and ShowPage makes one of them
  // visible.
  for (int i = 0; i < 5; ++i) {
    pages[i] = Make<ui::Panel>(nbWizard, pageNames[i]);
    pages[i]->SetBounds(0, 0, 480, 312);
  }

  Label1 = WrappedLabel(pages[0], "Label1", 24, 24, 430, 36);
  Label2 = MakeLabel(pages[0], "Label2", "", 24, 72, 430);
  Label4 = WrappedLabel(pages[0], "Label4", 40, 98, 414, 32);
  Label5 = WrappedLabel(pages[0], "Label5", 40, 134, 414, 32);
  Label3 = MakeLabel(pages[0], "Label3", "", 24, 186, 430);

  Label6 = MakeLabel(pages[1], "Label6", "", 24, 24, 430);
  Label7 = MakeLabel(pages[1], "Label7", "", 24, 68, 90);
  ComboBox1 = Make<ui::ComboBox>(pages[1], "ComboBox1", false);
  ComboBox1->SetBounds(120, 64, 320, 200);
  Label8 = MakeLabel(pages[1], "Label8", "", 24, 112, 90);
  ComboBox2 = Make<ui::ComboBox>(pages[1], "ComboBox2", false);
  ComboBox2->SetBounds(120, 108, 320, 200);
  Label9 = MakeLabel(pages[1], "Label9", "", 24, 156, 90);
  ComboBox3 = Make<ui::ComboBox>(pages[1], "ComboBox3", false);
  ComboBox3->SetBounds(120, 152, 320, 200);

  Label10 = MakeLabel(pages[2], "Label10", "", 24, 24, 430);
  Label15 = MakeLabel(pages[2], "Label15", "", 24, 68, 90);
  RxSliderMic = Make<ui::TrackBar>(pages[2], "RxSliderMic");
  RxSliderMic->SetBounds(116, 60, 300, 30);
  RxSliderMic->SetRange(0, 65535);
  PaintBox1 = Make<WizardMeterBox>(pages[2], "PaintBox1", true);
  PaintBox1->SetBounds(124, 94, kMeterWidth, kMeterHeight);
  Label16 = MakeLabel(pages[2], "Label16", "", 24, 126, 90);
  RxSliderSpk = Make<ui::TrackBar>(pages[2], "RxSliderSpk");
  RxSliderSpk->SetBounds(116, 118, 300, 30);
  RxSliderSpk->SetRange(0, 65535);
  PaintBox2 = Make<WizardMeterBox>(pages[2], "PaintBox2", false);
  PaintBox2->SetBounds(124, 152, kMeterWidth, kMeterHeight);
  Label17 = WrappedLabel(pages[2], "Label17", 24, 190, 430, 56);

  Label11 = MakeLabel(pages[3], "Label11", "", 24, 12, 430);
  VideoWindow = Make<ui::Panel>(pages[3], "VideoWindow");
  VideoWindow->SetColor(RGB(0, 0, 0));
  VideoWindow->SetBounds(24, 36, 320, 200);
  Button1 = Make<ui::Button>(pages[3], "Button1");
  Button1->SetBounds(360, 36, 96, 26);
  Label19 = WrappedLabel(pages[3], "Label19", 24, 244, 430, 56);

  Label12 = WrappedLabel(pages[4], "Label12", 24, 24, 430, 20);
  Label13 = WrappedLabel(pages[4], "Label13", 24, 56, 430, 48);
  Label14 = MakeLabel(pages[4], "Label14", "", 24, 116, 430);

  btnPrevious = Make<ui::Button>(this, "btnPrevious");
  btnPrevious->SetBounds(190, 322, 92, 26);
  btnNext = Make<ui::Button>(this, "btnNext");
  btnNext->SetBounds(288, 322, 92, 26);
  btnCancle = Make<ui::Button>(this, "btnCancle");
  btnCancle->SetBounds(392, 322, 76, 26);

  btnNext->OnClick = [this] { btnNextClick(); };
  btnPrevious->OnClick = [this] { btnPreviousClick(); };
  btnCancle->OnClick = [this] { btnCancleClick(); };
  Button1->OnClick = [this] { Button1Click(); };
  ComboBox1->OnSelect = [this] { ComboBox1Change(); };
  ComboBox2->OnSelect = [this] { SyncCombos(); };
  ComboBox3->OnSelect = [this] { SyncCombos(); };
  RxSliderMic->OnChange = [this] { RxSliderMicChange(); };
  RxSliderSpk->OnChange = [this] { RxSliderSpkChange(); };
  // The way back from the mixer: a volume that it reports moves the matching slider.
  mixer_.OnSliderSet = [this](bool microphone, std::uint32_t v) {
    (microphone ? RxSliderMic : RxSliderSpk)->SetPosition(int(v));
  };
  recorder_.OnData = [this](const std::uint8_t* d, std::size_t n) { RecordedBlock(d, n); };
  OnShow = [this](bool) { FormShow(); };
  // Closing by the title bar also stops the devices, not just closing by the buttons.
  OnClose = [this](ui::CloseAction&) { StopAll(); };
  SetCancelButton(btnCancle);

  // The texts come before FormCreate, which fills the boxes and shows the first page, so the
  // window is complete before it is centred.
  SetTexts();
  FormCreate();
  Centre();
}

// The sound stops and the mixer closes; the cameras are left to their owner, which may be gone.
TAVWizardForm::~TAVWizardForm() {
  CloseMixers();
  // The recorder stops before the player, because its data handler writes into the player.
  recorder_.Stop();
  player_.Stop();
}

void TAVWizardForm::SetTexts() {
  SetCaption("音频和视频调节向导");
  Label1->SetText("此向导可以帮助您验证摄像机，扬声器和麦克风是否工作正常。");
  Label2->SetText("继续之前：");
  Label4->SetText("1. 关闭显示视频、播放或记录声音的所有其他程序。");
  Label5->SetText("2. 确保您的摄象机、扬声器和麦克风已经插好并打开。");
  Label3->SetText("若要继续，请单击“下一步”。");
  Label6->SetText("请选择您要使用的摄像机、麦克风和扬声器：");
  Label7->SetText("摄象机(&C):");
  Label8->SetText("麦克风(M):");
  Label9->SetText("扬声器(&S):");
  Label10->SetText("调节麦克风和扬声器音量大小至您需要的大小。");
  Label15->SetText("麦克风音量:");
  Label16->SetText("扬声器音量:");
  Label17->SetText("说明：\r\n假如回声很大或没有声音请看帮助，\r\n帮助中有详细的设置说明。");
  Label11->SetText("调整您的摄像机使下面显示的图像正是您所需要的。");
  Button1->SetText("画面调节");
  Label19->SetText("说明：\r\n在光线比较暗的情况下，请把“曝光” 值加大。\r\n也可以把亮度值加大。");
  Label12->SetText("“音频和视频调节向导”现在已经运行完毕。");
  Label13->SetText("如果以后摄像机、扬声器或麦克风出现问题，或者需要更改其他程序中的音频或视频设置，请再次运行此向导。");
  Label14->SetText("若要关闭该向导，请单击“完成”。");
  btnPrevious->SetText("< 上一步(&B)");
  btnNext->SetText(model_.NextCaption());
  btnCancle->SetText("取消");
}

// Each step catches and logs its own failure, so the wizard opens even when one kind of device
// cannot be listed. If reading the speakers fails, the microphones read just before are kept.
void TAVWizardForm::FormCreate() {
  std::vector<DeviceItem> cameras, ins, outs;
  try {
    // The recorder and the player get the same format, so that recorded blocks can be played
    // without conversion.
    recorder_.SetFormat({kWizardTestFormat.channels, 8000, kWizardTestFormat.bitsPerSample});
    player_.SetFormat({kWizardTestFormat.channels, 8000, kWizardTestFormat.bitsPerSample});
    recorder_.SetBuffers(kWizardRecordBytes, 8);
  } catch (const std::exception& e) {
    WriteLog("TAVWizardForm FormCreate:  WaveFormatEx" + ErrorText(e));
  }
  try {
    if (deps_.camera) {
      std::int32_t i = 0;
      // A camera's device number is its position in the list, so the third name gets 2. The camera
      // object must therefore count its devices in the order in which Names gives them.
      for (auto& n : deps_.camera->Names()) cameras.push_back({std::move(n), i++});
    }
  } catch (const std::exception& e) {
    WriteLog("TAVWizardForm FormCreate:  TSysDevEnum" + ErrorText(e));
  }
  try {
    // A list function passed in by the creator replaces the winmm one.
    ins = deps_.waveIns ? deps_.waveIns() : WinmmWaveIns();
    outs = deps_.waveOuts ? deps_.waveOuts() : WinmmWaveOuts();
  } catch (const std::exception& e) {
    WriteLog("TAVWizardForm FormCreate:  GetWavInDriverList" + ErrorText(e));
  }
  model_.cameras = MakeDeviceCombo(std::move(cameras));
  model_.microphones = MakeDeviceCombo(std::move(ins));
  model_.speakers = MakeDeviceCombo(std::move(outs));
  FillCombo(ComboBox1, model_.cameras);
  FillCombo(ComboBox2, model_.microphones);
  FillCombo(ComboBox3, model_.speakers);
  model_.Shown();
  ShowPage();
}

void TAVWizardForm::FillCombo(ui::ComboBox* box, WizardCombo& combo) {
  box->Clear();
  // The device number is stored with the name, and the selection is set only after the items it
  // points to exist.
  for (const auto& item : combo.items) box->AddItem(item.name, item.device);
  box->SetItemIndex(combo.selected);
  box->SetEnabled(combo.enabled);
}

// Copies all three boxes each time, so a handler need not know which one changed.
void TAVWizardForm::SyncCombos() {
  model_.cameras.selected = ComboBox1->itemIndex();
  model_.microphones.selected = ComboBox2->itemIndex();
  model_.speakers.selected = ComboBox3->itemIndex();
}

// AVWizardHost can show the same form again after it was closed, so the page and the texts are set
// at each showing and not just in the constructor.
void TAVWizardForm::FormShow() {
  model_.Shown();
  SetTexts();
  ShowPage();
}

void TAVWizardForm::ShowPage() {
  const int page = model_.CurrentPage();
  for (int i = 0; i < 5; ++i) pages[i]->SetVisible(i == page);
  btnPrevious->SetEnabled(model_.PreviousEnabled());
  btnNext->SetText(model_.NextCaption());
}

void TAVWizardForm::btnNextClick() {
  SyncCombos();
  if (model_.Next()) {
    // The devices are let go before the dialog ends. OnClose calls StopAll too, which then finds
    // no mixer handles left to close.
    StopAll();
    ModalResult = ui::mrOk;
    Close();
    return;
  }
  ShowPage();
}

void TAVWizardForm::btnPreviousClick() {
  SyncCombos();
  model_.Previous();
  ShowPage();
}

void TAVWizardForm::btnCancleClick() {
  model_.Cancel();
  // The result is set before Close, so it is in place when the dialog ends; OnClose does the
  // stopping here.
  ModalResult = ui::mrCancel;
  Close();
}

void TAVWizardForm::ComboBox1Change() {
  // The new index has to be in the model first, as both Chosen and CameraChanged depend on it.
  SyncCombos();
  if (model_.cameras.Chosen() && deps_.camera) deps_.camera->Stop();  // the graph stops before the new bind
  model_.CameraChanged();
}

void TAVWizardForm::Button1Click() {
  if (deps_.camera) deps_.camera->ShowProperties(hwnd());
}

void TAVWizardForm::RxSliderMicChange() { mixer_.MicSliderChanged(std::uint32_t(RxSliderMic->position())); }

void TAVWizardForm::RxSliderSpkChange() { mixer_.SpeakerSliderChanged(std::uint32_t(RxSliderSpk->position())); }

void TAVWizardForm::MixerControlChanged(std::uint32_t mixer, std::uint32_t controlId) {
  mixer_.ControlChanged(mixer, controlId);
}

void TAVWizardForm::RecordedBlock(const std::uint8_t* data, std::size_t bytes) {
  // The model measures the block and reports for each meter whether it has to be redrawn.
  const auto redraw = model_.RecordedBlock(data, bytes);
  if (redraw.microphone) PaintBox1->SetValue(model_.micMeter.value);
  if (redraw.speakers) PaintBox2->SetValue(model_.speakerMeter.value);
  // With no speakers running the block is only measured, so the microphone meter works without
  // them.
  if (player_.Active()) player_.Write(data, bytes);
}

std::vector<std::uint32_t> TAVWizardForm::OpenedMixers() const {
  std::vector<std::uint32_t> out;
  for (const auto& m : opened_) out.push_back(m.index);
  return out;
}

HMIXER TAVWizardForm::MixerHandle(std::uint32_t mixer) const {
  // Only mixers that this form has opened are found; for others the result is null.
  for (const auto& m : opened_)
    if (m.index == mixer) return m.handle;
  return nullptr;
}

LRESULT TAVWizardForm::Handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
  if (msg == MM_MIXM_CONTROL_CHANGE) {
    handled = true;
    // The message carries the mixer's handle in wParam and the control's id in lParam. The handle
    // is turned back into the device index, which is what the mixer logic works with; an unknown
    // handle is ignored.
    for (const auto& m : opened_)
      if (reinterpret_cast<WPARAM>(m.handle) == wp) MixerControlChanged(m.index, std::uint32_t(lp));
    return 0;
  }
  if (msg == MM_MIXM_LINE_CHANGE) {
    // Line changes are taken and dropped, since nothing here depends on them.
    handled = true;
    return 0;
  }
  return ui::Form::Handle(msg, wp, lp, handled);
}

void TAVWizardForm::CloseMixers() {
  for (const auto& m : opened_) mixerClose(m.handle);
  // Emptying the list keeps a second call from closing the same handles again, and calls do
  // repeat: StopAll, SetUpMixer and the destructor all come here.
  opened_.clear();
}

void TAVWizardForm::StopAll() {
  if (deps_.camera) deps_.camera->Stop();
  CloseMixers();
  recorder_.Stop();
  player_.Stop();
}

void TAVWizardForm::BindCamera(std::int32_t camera) {
  if (deps_.camera) deps_.camera->Bind(camera);
}

void TAVWizardForm::EnableSliders(bool microphone, bool speakers) {
  RxSliderMic->SetEnabled(microphone);
  RxSliderSpk->SetEnabled(speakers);
}

void TAVWizardForm::SetUpMixer(std::int32_t waveIn, std::int32_t waveOut) {
  // Handles from an earlier setup go first, or their notices would keep arriving next to those of
  // the new ones.
  CloseMixers();
  mixer_.SetUp(waveIn, waveOut);
  // Change notices come from the mixer of each control found (one device when both share it).
  std::vector<std::uint32_t> wanted;
  if (mixer_.MicFound()) wanted.push_back(mixer_.MicMixer());
  // With both controls on mixer 0 just one handle is opened; on 0 and 1 there are two. Opening the
  // same mixer twice would deliver each notice twice.
  if (mixer_.SpeakerFound() && (wanted.empty() || wanted[0] != mixer_.SpeakerMixer()))
    wanted.push_back(mixer_.SpeakerMixer());
  for (std::uint32_t index : wanted) {
    HMIXER h = nullptr;
    // CALLBACK_WINDOW sends the notices to this form's window, where Handle takes them. A mixer
    // that does not open is left out, and only its notices are missing.
    if (mixerOpen(&h, UINT(index), reinterpret_cast<DWORD_PTR>(hwnd()), 0, CALLBACK_WINDOW | MIXER_OBJECTF_MIXER) ==
        MMSYSERR_NOERROR)
      opened_.push_back({h, index});
  }
}

void TAVWizardForm::StartLoopback(std::int32_t waveIn, std::int32_t waveOut) {
  PaintBox1->SetValue(0);
  PaintBox2->SetValue(0);
  // A negative number stands for no device and must not reach the cast: -1 as unsigned is
  // WAVE_MAPPER, which would open the system's default device.
  if (waveIn >= 0) {
    const MMRESULT r = recorder_.Start(std::uint32_t(waveIn));
    if (r != MMSYSERR_NOERROR) WriteLog("TAVWizardForm: the microphone did not open (" + std::to_string(r) + ")");
  }
  // Started even when the microphone failed, as the two are independent. Blocks that arrive before
  // the player is active only feed the meters.
  if (waveOut >= 0) {
    const MMRESULT r = player_.Start(std::uint32_t(waveOut));
    if (r != MMSYSERR_NOERROR) WriteLog("TAVWizardForm: the speakers did not open (" + std::to_string(r) + ")");
  }
}

void TAVWizardForm::StartPreview() {
  if (deps_.camera) deps_.camera->StartPreview(VideoWindow->hwnd());
}

// ini keeps to files, so files is declared ahead of it: it is built first and destroyed later.
struct AVWizardHost::Parts {
  win::WinmmMixer mixer;
  win::Win32FileSystem files;
  AvSetIniFile ini{files, win::ProgramAvSetPath()};
  win::AvSetRegistry registry;
};

AVWizardHost::AVWizardHost(IWizardCamera* camera) : parts_(std::make_unique<Parts>()), camera_(camera) {}

namespace {
// The pointer may belong to a form that was freed elsewhere, so it is only compared with the
// application's live forms. released() is called on it after it has been found there.
bool StillLive(TAVWizardForm* form) {
  auto* app = ui::Application::Instance();
  if (!form || !app) return false;
  const auto live = app->FormsOf<TAVWizardForm>();
  return std::find(live.begin(), live.end(), form) != live.end() && !form->released();
}
}  // namespace

AVWizardHost::~AVWizardHost() {
  // This body runs before parts_ is destroyed, so the form never outlives the mixer, registry and
  // ini objects it refers to.
  if (StillLive(form_)) ui::Form::Free(form_);
}

int AVWizardHost::Open() {
  if (!StillLive(form_)) {
    // waveIns and waveOuts stay unset, which makes the form list the real winmm devices.
    AVWizardDeps deps;
    deps.mixer = &parts_->mixer;
    deps.registry = &parts_->registry;
    deps.ini = &parts_->ini;
    deps.camera = camera_;
    form_ = new TAVWizardForm(nullptr, std::move(deps));
  }
  SetForegroundWindow(form_->hwnd());
  if (form_->modal()) return ui::mrNone;  // already running: brought to the front only
  return form_->ShowModal();
}

}  // namespace rk
