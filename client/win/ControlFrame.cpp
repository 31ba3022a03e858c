/*
 * Builds the mic and volume bar and ties its controls to a TframeControlModel, which holds the
 * rules. Clicks and slider moves go to the model; volumes come back through the callback given to
 * its constructor, mic requests through OnMicRequest, and button looks and menu marks are read
 * from it. The controls are created before the model because the callback writes to the sliders,
 * and the menus after it because the audio menu is built from the model's modes and sources.
 */
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include "client/win/ControlFrame.h"

#include "client/win/SkinElement.h"
#include "client/win/WinmmMixer.h"

namespace rk {
namespace {

constexpr int kVolumeMax = 65535;

// Returns the caller's mixer, or makes one and stores it in own. The model keeps working on the
// result, so own has to outlive it: ownMixer_ is declared before model_ and is therefore destroyed
// after it.
MixerApi& MixerOf(MixerApi* given, std::unique_ptr<MixerApi>& own) {
  if (given) return *given;
  own = std::make_unique<win::WinmmMixer>();
  return *own;
}

}  // namespace

TframeControl::TframeControl(ui::Control* parent, MixerApi* mixer) : Panel(parent) {
  Name = "frameUserCtr";
  SetBounds(0, 0, 235, 62);
  SetPicture(SkinElementBytes("panel_room_left_bottom"));

  btnAddMic = new TSkinButton(this, MicStateElement(-1));
  btnAddMic->Name = "btnAddMic";
  btnAddMic->SetBounds(4, 4, 144, 32);
  btnAdvanceSet = new TSkinButton(this, "button_control_advance_set", "高级设置");
  btnAdvanceSet->Name = "btnAdvanceSet";
  btnAdvanceSet->SetBounds(152, 3, 79, 16);
  btnPersonMicmanager = new TSkinButton(this, "button_control_mic_manager", "私麦管理");
  btnPersonMicmanager->Name = "btnPersonMicmanager";
  btnPersonMicmanager->SetBounds(152, 21, 79, 16);
  btnVolumeSend = new TSkinButton(this, "button_volumesend", "", true);
  btnVolumeSend->Name = "btnVolumeSend";
  btnVolumeSend->SetHint("麦克风静音");
  btnVolumeSend->SetBounds(4, 41, 20, 18);
  trdVolumeSend = new ui::TrackBar(this);
  trdVolumeSend->Name = "trdVolumeSend";
  trdVolumeSend->SetRange(0, kVolumeMax);
  trdVolumeSend->SetBounds(25, 40, 90, 20);
  btnVolumeRece = new TSkinButton(this, "button_volumerece", "", true);
  btnVolumeRece->Name = "btnVolumeRece";
  btnVolumeRece->SetHint("扬声器静音");
  btnVolumeRece->SetBounds(119, 41, 20, 18);
  trdVolumeRece = new ui::TrackBar(this);
  trdVolumeRece->Name = "trdVolumeRece";
  trdVolumeRece->SetRange(0, kVolumeMax);
  trdVolumeRece->SetBounds(140, 40, 91, 20);

  // The sliders start at the mixer's volumes (program updates, never written back).
  model_ = std::make_unique<TframeControlModel>(MixerOf(mixer, ownMixer_), [this](TframeControlModel::Slider s,
                                                                                  std::uint32_t v) {
    ui::TrackBar* bar = s == TframeControlModel::Slider::Send ? trdVolumeSend : trdVolumeRece;
    // Compared while still unsigned: 70000 is cut to 65535 before the conversion to int, so a
    // large value cannot turn negative.
    bar->SetPosition(int(v > kVolumeMax ? kVolumeMax : v));
  });
  model_->OnMicRequest = [this](std::int32_t mode) {
    // The event is looked up at the time of the call, so the room can bind it after construction;
    // unbound, the request is dropped.
    if (OnMicRequest) OnMicRequest(mode);
  };
  trdVolumeSend->OnChange = [this] { model_->SendSliderChanged(std::uint32_t(trdVolumeSend->position())); };
  trdVolumeRece->OnChange = [this] { model_->ReceiveSliderChanged(std::uint32_t(trdVolumeRece->position())); };
  btnVolumeSend->OnClick = [this] { model_->SendMuteClicked(btnVolumeSend->down()); };
  btnVolumeRece->OnClick = [this] { model_->ReceiveMuteClicked(btnVolumeRece->down()); };
  btnAddMic->OnClick = [this] { btnAddMicClick(); };

  using Item = TframeControlModel::MicMenuItem;
  auto mic = [this](const char* caption, Item which) {
    ui::PopupMenu::Item i;
    i.caption = caption;
    // which is captured by value, as the parameter is gone by the time the item is clicked.
    i.OnClick = [this, which] { model_->MicMenuChosen(which); };
    return i;
  };
  bsSkinPopupMenu1.items = {mic("公麦", Item::PublicMic), mic("私麦(所有人可连)", Item::PrivateAll),
                            mic("私麦(VIP可连)", Item::PrivateVip), mic("私麦(需我同意可连)", Item::PrivateAgree),
                            mic("下麦", Item::LeaveMic)};
  // Needs model_: the menu takes its checked mode and its source list from it.
  BuildAudioMenu();
}

TframeControl::~TframeControl() = default;

void TframeControl::SetMicState(std::int32_t kind) {
  model_->SetMicState(kind);
  // The element is asked for after the model has the new state, or the button would show the
  // previous one.
  btnAddMic->SetSkinElement(model_->MicElement());
}

POINT TframeControl::MenuPoint() const {
  POINT p{};
  if (CursorPos) p = CursorPos();
  else GetCursorPos(&p);
  return p;
}

void TframeControl::btnAddMicClick() {
  const POINT p = MenuPoint();
  // The menu's items were set in the constructor; a click on one goes to the model's
  // MicMenuChosen.
  bsSkinPopupMenu1.Popup(hwnd_, p.x, p.y);
}

// Fills popAudioSet in a fixed order that popAudioSetPopup relies on: positions 0 to 2 are the
// modes, 3 the separator, 4 the boost and 5 the sources. A new item must be added in both places.
void TframeControl::BuildAudioMenu() {
  using Mode = TframeControlModel::Mode;
  auto mode = [this](const char* caption, Mode which) {
    ui::PopupMenu::Item i;
    i.caption = caption;
    i.radio = true;
    i.checked = model_->CheckedMode() == which;
    i.OnClick = [this, which] {
      model_->ModeChosen(which);
      // The marks are read again after the choice instead of being set here, so they show what the
      // model reports.
      popAudioSetPopup();
    };
    return i;
  };
  popAudioSet.items = {mode("放歌", Mode::Music), mode("卡拉OK", Mode::Karaoke), mode("语音", Mode::Speak)};
  ui::PopupMenu::Item separator;
  separator.caption = "-";
  popAudioSet.items.push_back(separator);
  ui::PopupMenu::Item boost;
  boost.caption = "麦克加强";
  boost.OnClick = [this] {
    model_->BoostChosen();
    popAudioSetPopup();
  };
  popAudioSet.items.push_back(boost);
  ui::PopupMenu::Item sources;
  sources.caption = "音源";
  // The source items are made once; later refreshes change their marks but not their number or
  // captions.
  for (std::size_t i = 0; i < model_->Sources().size(); ++i) {
    ui::PopupMenu::Item s;
    s.caption = ui::Narrow(std::wstring(model_->Sources()[i].caption.begin(), model_->Sources()[i].caption.end()));
    // i is the position in the model's list and is copied into the handler, so the children must
    // keep that list's order.
    s.OnClick = [this, i] {
      model_->SourceChosen(int(i));
      popAudioSetPopup();
    };
    sources.children.push_back(s);
  }
  popAudioSet.items.push_back(sources);
  popAudioSetPopup();
}

void TframeControl::popAudioSetPopup() {
  // The model refreshes its own state first; the marks below are copied from it and would
  // otherwise be out of date.
  model_->AudioMenuPopup();
  auto& items = popAudioSet.items;
  // Items 4 and 5 are indexed directly below, so a menu with fewer than six items is left alone.
  if (items.size() < 6) return;
  using Mode = TframeControlModel::Mode;
  const Mode modes[] = {Mode::Music, Mode::Karaoke, Mode::Speak};
  for (int i = 0; i < 3; ++i) items[std::size_t(i)].checked = model_->CheckedMode() == modes[i];
  items[4].checked = model_->BoostChecked();
  auto& sources = items[5].children;
  // Both lengths are checked because the model's list may differ in length from the one the menu
  // was built with.
  for (std::size_t i = 0; i < sources.size() && i < model_->Sources().size(); ++i)
    sources[i].checked = model_->Sources()[i].checked;
}

void TframeControl::btnAudiosetClick() {
  // Refreshed before opening, so the menu appears with current marks.
  popAudioSetPopup();
  const POINT p = MenuPoint();
  popAudioSet.Popup(hwnd_, p.x, p.y);
}

}  // namespace rk
