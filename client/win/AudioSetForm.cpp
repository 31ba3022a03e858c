/*
 * Shows the sound settings window and keeps its controls and TfrmAudioSetModel in step. User
 * actions go from the control handlers into the model, and the model writes back through the
 * callbacks built by MakeView, so neither side reads the mixer here. Sliders and their labels are
 * indexed by control kind, while mute boxes use the smaller index from MuteSlot. AudioSetHost owns
 * the mixer and reuses one form for as long as it lives.
 */
#include "client/win/AudioSetForm.h"

#include <algorithm>

#include "client/win/WinmmMixer.h"
#include "shared/TextCodec.h"
#include "ui/win/Answers.h"
#include "ui/win/Application.h"
#include "ui/win/Make.h"

namespace rk {

using ui::Make;
using ui::MakeLabel;

namespace {

// Translates a control kind into its index in mutes, or -1 for a kind without a mute box; both the
// constructor and the setMute callback rely on it.
int MuteSlot(int kind) {
  for (int i = 0; i < 3; ++i)
    if (TfrmAudioSetModel::kMuteKinds[i] == kind) return i;
  return -1;
}

}  // namespace

// MakeView runs before the body has created any control. That works because its callbacks capture
// only this and look up the control pointers when called, so none of them may be called until the
// body has filled those pointers.
TfrmAudioSet::TfrmAudioSet(ui::Form* owner, HWND ownerWindow, MixerApi& api)
    : ui::Form(owner, ownerWindow), model_(api, MakeView()) {
  Name = "frmAudioSet";
  SetCaption("音频设置");
  SetBorderIcons(false, true);
  SetClientSize(400, 452);

  lblMode = MakeLabel(this, "lblMode", "请根据您的需要进行选择：", 16, 12, 360);
  pnlModes = Make<ui::Panel>(this, "pnlModes");
  pnlModes->SetBounds(16, 32, 370, 24);
  crbMusic = Make<ui::RadioButton>(pnlModes, "crbMusic", "放歌");
  crbMusic->SetBounds(8, 2, 80, 20);
  crbKaraoke = Make<ui::RadioButton>(pnlModes, "crbKaraoke", "卡拉OK");
  crbKaraoke->SetBounds(120, 2, 90, 20);
  crbSpeak = Make<ui::RadioButton>(pnlModes, "crbSpeak", "语音");
  crbSpeak->SetBounds(240, 2, 80, 20);
  // No click handler is attached yet, so this initial choice cannot reach the model as a user
  // action.
  crbMusic->SetChecked(true);

  struct Row {
    int kind;
    const char* name;
    const char* caption;
    int y;
  };
  const Row rows[5] = {{TAudioSet::kMaster, "tbMasterVolume", "总音量", 88},
                       {TAudioSet::kWave, "tbWaveVolume", "伴奏", 120},
                       {TAudioSet::kMicOut, "tbMicOutVolume", "麦克风", 152},
                       {TAudioSet::kStereoIn, "tbStereoVolume", "立体声混音", 212},
                       {TAudioSet::kMicIn, "tbMicInVolume", "麦克风", 244}};
  lblPlayback = MakeLabel(this, "lblPlayback", "播放源控制：", 16, 66, 200);
  lblRecording = MakeLabel(this, "lblRecording", "录音源控制：", 16, 190, 200);
  for (const Row& r : rows) {
    // Skipping the two letters "tb" turns "tbMasterVolume" into "lblMasterVolume".
    sliderLabels[r.kind] = MakeLabel(this, (std::string("lbl") + (r.name + 2)).c_str(), r.caption, 28, r.y + 6, 76);
    auto* tb = Make<ui::TrackBar>(this, r.name);
    tb->SetRange(0, 65535);
    tb->SetBounds(104, r.y, 210, 30);
    // The handler outlives the loop, so it holds copies of the pointer and the kind, not a
    // reference to the row.
    tb->OnChange = [this, tb, kind = r.kind] { model_.SliderChanged(kind, std::uint32_t(tb->position())); };
    sliders[r.kind] = tb;
    const int slot = MuteSlot(r.kind);
    // Kinds missing from kMuteKinds get a slider but no mute box.
    if (slot >= 0) {
      auto* box = Make<ui::CheckBox>(this, (std::string("chkMute") + std::to_string(r.kind)).c_str(), "静音");
      box->SetBounds(322, r.y + 4, 72, 20);
      box->OnClick = [this, box, kind = r.kind] { model_.MuteClicked(kind, box->checked()); };
      mutes[slot] = box;
    }
  }
  crbMicPhoneIncrease = Make<ui::CheckBox>(this, "crbMicPhoneIncrease", "加强");
  crbMicPhoneIncrease->SetBounds(322, 276, 72, 20);
  crbMicPhoneIncrease->OnClick = [this] { model_.BoostClicked(crbMicPhoneIncrease->checked()); };

  lblSources = MakeLabel(this, "lblSources", "音源：", 16, 290, 200);
  lvSources = Make<ui::ListView>(this, "lvSources", true);
  lvSources->SetBounds(28, 310, 360, 96);
  lvSources->AddColumn("音源", 330);
  lvSources->OnCheck = [this](int row) { model_.SourceClicked(row, lvSources->checked(row)); };

  lnkMoreVolume = Make<ui::LinkLabel>(this, "bsSkinLinkLabel1");
  lnkMoreVolume->SetText("更多音量调节");
  lnkMoreVolume->SetBounds(16, 422, 120, 16);
  lnkMoreVolume->OnClick = [this] { lnkMoreVolumeClick(); };
  btnClose = Make<ui::Button>(this, "bsSkinButton1", "关闭");
  btnClose->SetBounds(304, 416, 84, 26);
  btnClose->OnClick = [this] { Close(); };
  SetCancelButton(btnClose);

  crbMusic->OnClick = [this] { model_.ModeClicked(TfrmAudioSetModel::Mode::Music, crbMusic->checked()); };
  crbKaraoke->OnClick = [this] { model_.ModeClicked(TfrmAudioSetModel::Mode::Karaoke, crbKaraoke->checked()); };
  crbSpeak->OnClick = [this] { model_.ModeClicked(TfrmAudioSetModel::Mode::Speak, crbSpeak->checked()); };
  OnShow = [this](bool) { FormShow(); };
  Centre();
}

TfrmAudioSetModel::View TfrmAudioSet::MakeView() {
  TfrmAudioSetModel::View v;
  v.setSlider = [this](int kind, std::uint32_t value) {
    // Kinds outside 0 to 4 are ignored, and values are capped at the slider's upper limit: 70000
    // becomes 65535.
    if (kind >= 0 && kind < 5) sliders[kind]->SetPosition(int(std::min<std::uint32_t>(value, 65535)));
  };
  v.setMute = [this](int kind, bool on) {
    if (const int slot = MuteSlot(kind); slot >= 0) mutes[slot]->SetChecked(on);
  };
  v.setBoost = [this](bool on) { crbMicPhoneIncrease->SetChecked(on); };
  v.setSources = [this](const std::vector<TfrmAudioSetModel::SourceItem>& items) {
    // Rows are rebuilt only when their number changes; otherwise the existing ones are updated in
    // place.
    if (lvSources->count() != int(items.size())) {
      lvSources->Clear();
      for (const auto& item : items) lvSources->AddItem({Utf16ToGbk(item.caption)});
    }
    // Also needed right after a rebuild, because AddItem passes only the caption and the check
    // marks are set here.
    for (std::size_t i = 0; i < items.size(); ++i) {
      lvSources->SetCell(int(i), 0, Utf16ToGbk(items[i].caption));
      lvSources->SetChecked(int(i), items[i].checked);
    }
  };
  return v;
}

void TfrmAudioSet::FormShow() { model_.Shown(); }

std::string TfrmAudioSet::VolumeProgramPath() {
  wchar_t dir[MAX_PATH] = {};
  const UINT n = GetSystemDirectoryW(dir, MAX_PATH);
  // On success the length excludes the terminator; a buffer that is too small yields the size
  // required instead. Both that case and failure give an empty path, which the caller takes as
  // nothing to start.
  if (n == 0 || n >= MAX_PATH) return {};
  std::u16string path(reinterpret_cast<const char16_t*>(dir), n);
  return Utf16ToGbk(path + u"\\sndvol32.exe");
}

// Does nothing, without a message, when the path is empty, missing or a directory, so on a Windows
// without sndvol32.exe the link has no effect.
void TfrmAudioSet::lnkMoreVolumeClick() {
  const std::string path = VolumeProgramPath();
  if (path.empty()) return;
  const std::u16string wide = GbkToUtf16(path);
  const DWORD attributes = GetFileAttributesW(reinterpret_cast<LPCWSTR>(wide.c_str()));
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return;
  ui::Answers().StartProgram(path, "");
}

struct AudioSetHost::Parts {
  win::WinmmMixer mixer;
};

AudioSetHost::AudioSetHost() : parts_(std::make_unique<Parts>()) {}

namespace {
// The form can be freed without the host being told, so form_ may dangle. The pointer is therefore
// only compared with the application's list of live forms, and released() is called only once it
// has been found there.
bool StillLive(TfrmAudioSet* form) {
  auto* app = ui::Application::Instance();
  if (!form || !app) return false;
  const auto live = app->FormsOf<TfrmAudioSet>();
  return std::find(live.begin(), live.end(), form) != live.end() && !form->released();
}
}  // namespace

// The body runs before parts_ is destroyed, so the form is freed while the mixer it was given
// still exists.
AudioSetHost::~AudioSetHost() {
  if (StillLive(form_)) ui::Form::Free(form_);
}

// owner and ownerWindow matter only when a new form is made; a live one keeps those it was created
// with and is just shown again and brought to the front.
TfrmAudioSet* AudioSetHost::Open(ui::Form* owner, HWND ownerWindow) {
  if (!StillLive(form_)) form_ = new TfrmAudioSet(owner, ownerWindow, parts_->mixer);
  form_->Show();
  SetForegroundWindow(form_->hwnd());
  return form_;
}

}  // namespace rk
