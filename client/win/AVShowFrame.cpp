/*
 * Builds the child windows of one video frame, passes clicks and the control's events to the
 * model, and copies the model's state back into the windows. Handlers that change what is shown
 * call Apply afterwards, while Layout places the children from the current panel sizes. The model
 * reaches the control through ControlRef, which refers to the frame's own owning pointer and so
 * notices at once when the control is gone. The control lives inside pnlVideoClient's window and
 * has to be released before that window is destroyed. A release asked for by a handler is posted,
 * so the frame is not deleted while its own code is still running.
 */
#include "client/win/AVShowFrame.h"

#include <algorithm>

#include "client/win/ResDll.h"
#include "client/win/SpectrumPanel.h"
#include "shared/Debug.h"
#include "ui/win/Application.h"
#include "ui/win/Form.h"

namespace rk {
namespace {

constexpr int kBarHeight = 20;   // pnlVideoBottom
constexpr int kTopHeight = 24;   // pnlVideoTop
constexpr int kStripWidth = 70, kStripHeight = 20;
constexpr COLORREF kFrameColor = RGB(24, 24, 24);
constexpr COLORREF kBarColor = RGB(48, 52, 60);

}  // namespace

// Win32 side of the frame's file checks (GBK paths).
class TframeAVShow::Files final : public IFrameFiles {
 public:
  bool FileExists(const std::string& path) override {
    const DWORD a = GetFileAttributesW(ui::Wide(path).c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
  }
  bool FolderExists(const std::string& path) override {
    const DWORD a = GetFileAttributesW(ui::Wide(path).c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set, so without the first test a missing path would
    // pass as a folder.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
  }
  bool CreateFolder(const std::string& path) override {
    // A name that exists already counts as success, so asking again for the same folder is
    // harmless. CreateDirectoryW makes only the last part of the path; its parent must exist.
    return CreateDirectoryW(ui::Wide(path).c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
  }
};

// pnlVideoClient: holds the control; a resize keeps the control and the overlays its size, and the
// control goes before this panel's window does.
class TframeAVShow::ClientPanel final : public ui::Panel {
 public:
  ClientPanel(ui::Control* parent, TframeAVShow& frame) : Panel(parent), frame_(frame) {}
  // A derived destructor runs before its base's, so the control goes while this panel's window
  // still exists.
  ~ClientPanel() override { frame_.ReleaseControl(); }

 protected:
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override {
    if (msg == WM_SIZE) frame_.Layout();
    return Panel::Handle(msg, wp, lp, handled);
  }

 private:
  TframeAVShow& frame_;
};

// The calls that need a live control come through here, so that one made after the release ends as
// an AvError and not as a null access.
win::AvControlHost& TframeAVShow::ControlRef::Host() {
  if (!host_) throw AvError("Host", 0x8000FFFFu);  // E_UNEXPECTED: the frame is going
  return *host_;
}
void TframeAVShow::ControlRef::OpenStream(const std::u16string& a, std::int32_t port, std::int32_t param,
                                          std::uint8_t self) {
  Host().OpenStream(a, port, param, self);
}
void TframeAVShow::ControlRef::CloseStream() {
  // Closing is the one call that is no error without a control, because no stream is left to
  // close.
  if (host_) host_->CloseStream();
}
void TframeAVShow::ControlRef::SetParamA(std::int32_t v) { Host().SetParamA(v); }
void TframeAVShow::ControlRef::SetParamB(std::int32_t v) { Host().SetParamB(v); }
void TframeAVShow::ControlRef::EnableVideo(std::int32_t on) { Host().EnableVideo(on); }
void TframeAVShow::ControlRef::EnableAudio(std::int32_t on) { Host().EnableAudio(on); }
void TframeAVShow::ControlRef::ZoomVideo() { Host().ZoomVideo(); }
std::uint8_t TframeAVShow::ControlRef::CaptureFrame(const std::u16string& path) { return Host().CaptureFrame(path); }

// The event references bind to members of model_ before model_ is built, which is allowed as long
// as nobody uses them yet. model_ itself takes control_ and *files_, which are declared ahead of
// it and so already exist. avngn_ is still empty at this point: a control call made before it is
// filled in the body would throw.
TframeAVShow::TframeAVShow(ui::Control* owner, std::string programFolder, std::string loginText, TResDLL* art,
                           win::AvClassSource source)
    : Panel(owner),
      OnCloseVideo(model_.OnCloseVideo),
      OnCaptureVideo(model_.OnCaptureVideo),
      OnSelectUserToChat(model_.OnSelectUserToChat),
      OnSelectUserToGift(model_.OnSelectUserToGift),
      OnFindUserInUserList(model_.OnFindUserInUserList),
      OnCancelMic(model_.OnCancelMic),
      OnGiveGift(model_.OnGiveGift),
      OnSelectGift(model_.OnSelectGift),
      files_(std::make_unique<Files>()),
      model_(control_, *files_, std::move(programFolder), std::move(loginText)) {
  SetColor(kFrameColor);
  SetBounds(0, 0, 242, 206);
  // Keeps the frame's own painting out of its children, which would otherwise flicker under the
  // background colour.
  SetWindowLongW(hwnd_, GWL_STYLE, GetWindowLongW(hwnd_, GWL_STYLE) | WS_CLIPCHILDREN);

  pnlVideoBottom = new ui::Panel(this);
  pnlVideoBottom->Name = "pnlVideoBottom";
  pnlVideoBottom->SetColor(kBarColor);
  pnlVideoBottom->SetBounds(0, 206 - kBarHeight, 242, kBarHeight);
  pnlVideoBottom->SetAlign(ui::Align::Bottom);
  imgGif = new ui::Image(pnlVideoBottom);
  imgGif->Name = "imgGif";
  imgGif->SetStretch(true);
  lblName = new ui::Label(pnlVideoBottom);
  lblName->Name = "lblName";
  lblName->SetAlignment(DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
  lblName->SetTextColor(RGB(240, 240, 240));
  lblName->OnClick = [this] { model_.PictureClicked(); };
  btnGift1 = new ui::Button(pnlVideoBottom, "礼");
  btnGift1->Name = "btnGift1";
  btnGift1->SetHint("送礼");
  btnGift1->OnClick = [this] { model_.Gift1Clicked(); };
  btnGift2 = new ui::Button(pnlVideoBottom, "▼");
  btnGift2->Name = "btnGift2";
  btnGift2->SetHint("选择礼物");
  // The pop-up point is the lower right corner of the button in screen coordinates.
  btnGift2->OnClick = [this] {
    RECT r;
    GetWindowRect(btnGift2->hwnd(), &r);
    model_.Gift2Clicked(r.right, r.bottom);
  };
  btnVideoRecvMenu = new ui::Button(pnlVideoBottom, "≡");
  btnVideoRecvMenu->Name = "btnVideoRecvMenu";
  btnVideoRecvMenu->OnClick = [this] {
    if (!model_.MenuAllowed()) return;
    PreparePopMenu();
    POINT p = CursorPos ? CursorPos() : POINT{};
    if (!CursorPos) GetCursorPos(&p);
    popMenu.Popup(hwnd_, p.x, p.y);
  };

  auto* client = new ClientPanel(this, *this);
  pnlVideoClient = client;
  pnlVideoClient->Name = "pnlVideoClient";
  pnlVideoClient->SetColor(RGB(0, 0, 0));
  pnlVideoClient->SetBounds(0, 0, 242, 206 - kBarHeight);
  pnlVideoClient->SetAlign(ui::Align::Client);
  RECT rc;
  GetClientRect(pnlVideoClient->hwnd(), &rc);
  try {
    avngn_ = std::make_unique<win::AvControlHost>(pnlVideoClient->hwnd(), rc, sink_, std::move(source));
  } catch (...) {
    // No frame without its control: what was made goes, and the form forgets this half-made one.
    if (ui::Form* f = form()) {
      // The frame's destructor does not run when its constructor throws, so the panels made so far
      // are deleted here by hand.
      f->DeleteControl(pnlVideoClient);
      f->DeleteControl(pnlVideoBottom);
      f->Disown(this);
    }
    throw;
  }

  imgVideoBack = new ui::Image(pnlVideoClient);
  imgVideoBack->Name = "imgVideoBack";
  imgVideoBack->SetStretch(true);
  imgFlash = new ui::Image(pnlVideoClient);
  imgFlash->Name = "imgFlash";
  imgFlash->SetStretch(true);
  imgFlash->SetVisible(false);
  if (art) {
    art->LoadGif(*imgVideoBack, "gifVideoBack");
    art->LoadGif(*imgFlash, "gifVideoWait");
  }
  // These pictures lie over the control and take the mouse presses meant for it, so a left press
  // while a video is open is passed to the same handler the control's event uses.
  for (ui::Image* img : {imgVideoBack, imgFlash}) img->OnMouseDown = [this](int, int, int button) {
    if (button == 1 && model_.IsOpen()) avngnMouseDown();
  };
  pnlSpectrum = new TSpectrumPanel(pnlVideoClient);
  pnlSpectrum->FreshBackground = true;  // over a moving picture
  pnlSpectrum->Name = "pnlSpectrum";
  pnlSpectrum->SetBounds(2, 0, kStripWidth, kStripHeight);
  pnlSpectrum->SetVisible(false);

  pnlVideoTop = new ui::Panel(pnlVideoClient);
  pnlVideoTop->Name = "pnlVideoTop";
  pnlVideoTop->SetColor(kBarColor);
  pnlVideoTop->SetVisible(false);
  // Each row holds the address of a button member, so the loop fills the public pointers while it
  // creates the buttons.
  const struct {
    ui::Button** button;
    const char *name, *caption, *hint;
  } tools[] = {{&btnZoomIn, "btnZoomIn", "+", "放大"},
               {&btnVideoSwitch, "btnVideoSwitch", "视", "视频开关"},
               {&btnAudioSwitch, "btnAudioSwitch", "音", "声音开关"},
               {&btnCaptureVideo, "btnCaptureVideo", "拍", "拍照"},
               {&btnCloseVideo, "btnCloseVideo", "×", "关闭"}};
  for (const auto& t : tools) {
    *t.button = new ui::Button(pnlVideoTop, t.caption);
    (*t.button)->Name = t.name;
    (*t.button)->SetHint(t.hint);
  }
  btnCloseVideo->SetVisible(false);
  btnAudioSwitch->SetDown(true);
  btnZoomIn->OnClick = [this] { model_.ZoomClicked(); };
  btnVideoSwitch->OnClick = [this] {
    if (!model_.VideoSwitchClicked()) return;
    Apply();
    if (pnlSpectrum->visible()) {
      // UpdateWindow paints the strip at once instead of leaving it to a later WM_PAINT.
      pnlSpectrum->Invalidate();
      UpdateWindow(pnlSpectrum->hwnd());
    }
  };
  btnAudioSwitch->OnClick = [this] {
    if (model_.AudioSwitchClicked()) Apply();
  };
  btnCaptureVideo->OnClick = [this] { model_.CaptureClicked(); };
  btnCloseVideo->OnClick = [this] {
    // The release comes last and only as a post: Apply still needs the child windows, and this
    // code runs inside the click of a button that the release deletes.
    const bool selfRelease = model_.CloseButtonClicked();
    Apply();
    if (selfRelease) PostRelease();
  };

  Timer1.OnTimer = [this] { Timer1Timer(); };
  // Realign gives the panels their final sizes, Layout reads those sizes, and Apply then sets what
  // is visible. With the 20 pixel bar at the bottom, the 242 x 206 frame leaves 242 x 186 for the
  // video.
  Realign();
  Layout();
  Apply();
}

// A release still waiting in the queue finds the flag false, or the pointer expired, and leaves
// the frame alone. The timer and the control stop while the members they use still exist.
TframeAVShow::~TframeAVShow() {
  *alive_ = false;
  Timer1.SetEnabled(false);
  ReleaseControl();
}

// Both the client panel's destructor and the frame's come here; whichever is second finds the
// pointer empty and returns.
void TframeAVShow::ReleaseControl() {
  if (!avngn_) return;
  // The strip comes back to the frame (the host moves the control's children out).
  avngn_.reset();
}

void TframeAVShow::ShowToolButtons(bool visible) {
  // btnCloseVideo is left out on purpose: it stays hidden until MakeFloating shows it.
  for (ui::Button* b : {btnZoomIn, btnVideoSwitch, btnAudioSwitch, btnCaptureVideo}) b->SetVisible(visible);
}

void TframeAVShow::MakeFloating() {
  auto handler = [this](ui::Control& sender) {
    return [this, &sender](int x, int y, int button) { FloatingMouseDown(sender, x, y, button); };
  };
  OnMouseDown = handler(*this);
  pnlVideoBottom->OnMouseDown = handler(*pnlVideoBottom);
  lblName->OnMouseDown = handler(*lblName);
  btnCloseVideo->SetVisible(true);
}

void TframeAVShow::FloatingMouseDown(ui::Control&, int x, int y, int button) {
  // The high bit of GetKeyState means the key is down. A left press together with Shift, Ctrl, Alt
  // or another mouse button does not count as leftOnly.
  const bool leftOnly = button == 1 && !(GetKeyState(VK_SHIFT) & 0x8000) && !(GetKeyState(VK_CONTROL) & 0x8000) &&
                        !(GetKeyState(VK_MENU) & 0x8000) && !(GetKeyState(VK_RBUTTON) & 0x8000) &&
                        !(GetKeyState(VK_MBUTTON) & 0x8000);
  RECT rc;
  GetClientRect(hwnd_, &rc);
  // No value means that nothing is to be dragged, while a value of 0 still reaches Drag and
  // releases the mouse capture.
  if (auto command = model_.FloatingMouseDown(leftOnly, x, y, rc.right)) Drag(*command);
}

void TframeAVShow::Drag(std::uint32_t command) {
  // The capture has to go first, or the system's own move or size loop would not get the mouse.
  ReleaseCapture();
  if (command) SendMessageW(hwnd_, WM_SYSCOMMAND, command, 0);  // command 0 does nothing
}

void TframeAVShow::OpenVideo(bool isSelf, std::int32_t userId, const std::string& nickName, std::uint16_t role,
                             std::uint16_t vip, std::uint16_t micKind, const std::u16string& address,
                             std::uint16_t port, std::int32_t param, std::uint8_t selfFlag) {
  // The destructor runs on a normal return and on an exception alike. Apply must not throw from
  // it, since an exception leaving a destructor ends the program.
  struct ApplyAfter {
    TframeAVShow& f;
    ~ApplyAfter() { f.Apply(); }
  } apply{*this};  // also when the control fails half way
  openNumber_ = model_.OpenVideo(isSelf, userId, nickName, role, vip, micKind, address, port, param, selfFlag);
}

void TframeAVShow::CloseVideo() {
  struct ApplyAfter {
    TframeAVShow& f;
    ~ApplyAfter() { f.Apply(); }
  } apply{*this};
  model_.CloseVideo();
}

void TframeAVShow::SetNickName(const std::string& nick) {
  model_.SetNickName(nick);
  // The label is set directly, so the next Apply finds equal texts and does not set it again.
  lblName->SetText(nick);
}

void TframeAVShow::PostRelease() noexcept {
  // Repeated calls queue a single release, so the frame cannot be deleted twice.
  if (releasing_) return;
  releasing_ = true;
  try {
    auto* app = ui::Application::Instance();
    if (!app) {
      WriteLog("video frame release without an application");
      return;
    }
    std::weak_ptr<bool> alive = alive_;
    app->Post(form(), [this, alive] {
      // The frame may have been deleted between the post and this call, so no member may be
      // touched before this test.
      if (alive.expired() || !*alive.lock()) return;
      Timer1.SetEnabled(false);
      // The receiver is told while the frame is still whole, so it can drop its pointer before
      // that goes stale.
      if (OnRelease) OnRelease(*this);
      // The frame no longer exists after this statement; nothing that uses a member may follow it.
      if (ui::Form* f = form()) f->DeleteControl(this);
      else delete this;
    });
  } catch (const std::exception& e) {
    WriteLog(std::string("video frame release failed: ") + e.what());
  }
}

void TframeAVShow::PreparePopMenu() {
  using Item = TframeAVShowModel::MenuItem;
  auto item = [this](const char* caption, Item which) {
    ui::PopupMenu::Item i;
    i.caption = caption;
    i.OnClick = [this, which] { model_.MenuChosen(which); };
    return i;
  };
  // Built anew for each opening, because the model decides at that moment whether the cancel item
  // belongs in it: four entries without it, five with it, the separator included.
  popMenu.items.clear();
  popMenu.items.push_back(item("选中聊天", Item::SelectToChat));
  popMenu.items.push_back(item("选中赠送", Item::SelectToGift));
  if (model_.MenuItemVisible(Item::CancelMic)) popMenu.items.push_back(item("取消主持", Item::CancelMic));
  ui::PopupMenu::Item separator;
  separator.caption = "-";
  popMenu.items.push_back(separator);
  popMenu.items.push_back(item("用户定位", Item::FindUser));
}

void TframeAVShow::Timer1Timer() {
  if (!model_.IsOpen()) return;
  RECT rc;
  GetClientRect(hwnd_, &rc);
  // Converts both corners to screen coordinates, the system the cursor position uses. Polling also
  // works over the control and the child windows, whose mouse moves are not sent to the frame.
  MapWindowPoints(hwnd_, nullptr, reinterpret_cast<POINT*>(&rc), 2);
  POINT p{};
  if (CursorPos) p = CursorPos();
  else GetCursorPos(&p);
  model_.HoverTick(ScreenRect{rc.left, rc.top, rc.right, rc.bottom}, p.x, p.y);
  Apply();
}

LRESULT TframeAVShow::Handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
  if (msg == WM_AVSHOW_VIDEOOUT) {
    handled = true;
    HWND control = avngn_ ? avngn_->ControlWindow() : nullptr;
    RECT rc{};
    if (control) GetClientRect(control, &rc);
    // The model is asked only when the control has a window, since that window becomes the strip's
    // parent. The message's number lets it tell this open from an earlier one.
    if (control && model_.FirstPicture(std::uint32_t(wp), rc.bottom, kStripHeight)) {
      // From here on the strip's position counts from the control's corner, which is why its
      // bounds are set after the move.
      SetParent(pnlSpectrum->hwnd(), control);
      pnlSpectrum->SetBounds(2, model_.SpectrumTop(), kStripWidth, kStripHeight);
      Apply();
    }
    return 0;
  }
  if (msg == WM_SIZE) {
    // The base handles the new size first, so that Layout reads the panels as they stand
    // afterwards.
    LRESULT r = Panel::Handle(msg, wp, lp, handled);
    Layout();
    return r;
  }
  return Panel::Handle(msg, wp, lp, handled);
}

// Posted, so the strip is not moved to another parent inside the control's own event call. A
// message queued under open 3 still carries 3 when it arrives after open 4.
void TframeAVShow::avngnVideoOut() { PostMessageW(hwnd_, WM_AVSHOW_VIDEOOUT, openNumber_, 0); }

void TframeAVShow::avngnFFTOut(const std::int16_t* data, std::uint32_t length) {
  if (!model_.FftOut(data, length)) return;
  // The model may just have made the strip visible with this block, so it is shown before it gets
  // the data.
  if (!pnlSpectrum->visible()) Apply();
  // The length is capped before the cast to 16 bits; a plain cast would turn 65536 into 0.
  pnlSpectrum->SetSpectrum(data, std::uint16_t(std::min<std::uint32_t>(length, 0xFFFF)));
}

void TframeAVShow::avngnClick() { model_.PictureClicked(); }

void TframeAVShow::avngnMouseDown() {
  if (auto command = model_.ControlMouseDown()) Drag(*command);
}

void TframeAVShow::Layout() {
  // Size messages can arrive while the constructor is still making the children, hence the null
  // tests here and below.
  if (!pnlVideoClient || !pnlVideoBottom) return;
  RECT rc;
  GetClientRect(pnlVideoClient->hwnd(), &rc);
  if (avngn_) {
    avngn_->SetBounds(rc);
    if (HWND c = avngn_->ControlWindow()) MoveWindow(c, 0, 0, rc.right, rc.bottom, TRUE);
  }
  if (imgVideoBack) imgVideoBack->SetBounds(0, 0, rc.right, rc.bottom);
  if (imgFlash) imgFlash->SetBounds(0, 0, rc.right, rc.bottom);
  if (pnlVideoTop) {
    pnlVideoTop->SetBounds(0, 0, rc.right, kTopHeight);
    ui::Button* row[] = {btnZoomIn, btnVideoSwitch, btnAudioSwitch, btnCaptureVideo};
    // The buttons start at 4, 26, 48 and 70, each 20 wide with a gap of 2.
    for (int i = 0; i < 4; ++i)
      if (row[i]) row[i]->SetBounds(4 + 22 * i, 4, 20, 16);
    if (btnCloseVideo) btnCloseVideo->SetBounds(rc.right - 20, 4, 16, 16);
  }
  RECT bar;
  GetClientRect(pnlVideoBottom->hwnd(), &bar);
  // The bar is filled from its right edge: at a width of 242 the menu button starts at 220, the
  // gift buttons at 199 and 178, and the name runs from 20 to 176. In a bar narrower than 86 the
  // name gets width 0, not a negative one.
  const int w = bar.right;
  if (imgGif) imgGif->SetBounds(2, 2, 16, 16);
  if (btnVideoRecvMenu) btnVideoRecvMenu->SetBounds(w - 22, 2, 20, 16);
  if (btnGift2) btnGift2->SetBounds(w - 43, 2, 20, 16);
  if (btnGift1) btnGift1->SetBounds(w - 64, 2, 20, 16);
  if (lblName) lblName->SetBounds(20, 2, std::max(w - 86, 0), 16);
}

// Runs after events and on hover ticks, so the costlier settings are compared first and changed
// only when they differ.
void TframeAVShow::Apply() {
  ShowToolButtons(model_.ToolButtonsVisible());
  btnAudioSwitch->SetDown(model_.AudioSwitchDown());
  btnVideoSwitch->SetDown(model_.VideoSwitchDown());
  btnGift1->SetEnabled(model_.GiftsEnabled());
  btnGift2->SetEnabled(model_.GiftsEnabled());
  if (lblName->Text() != model_.NickName()) lblName->SetText(model_.NickName());
  // Overlays stay above the control's window.
  auto overlay = [](ui::Control* c, bool on) {
    // Only the stacking order changes here. Each overlay goes to the very top, so the order of the
    // calls below counts: the tool bar comes last and covers both pictures.
    if (on) SetWindowPos(c->hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (c->visible() != on) c->SetVisible(on);
  };
  overlay(imgVideoBack, model_.BackVisible());
  overlay(imgFlash, model_.WaitVisible());
  if (pnlSpectrum->visible() != model_.SpectrumVisible()) pnlSpectrum->SetVisible(model_.SpectrumVisible());
  // The bar follows the place the control's window really has, which need not fill the client
  // panel. For a window 320 wide, the bar becomes 320 wide and the close button starts at 300.
  if (model_.ToolBarVisible() && avngn_ && avngn_->ControlWindow()) {
    RECT r;
    GetWindowRect(avngn_->ControlWindow(), &r);
    MapWindowPoints(nullptr, pnlVideoClient->hwnd(), reinterpret_cast<POINT*>(&r), 2);
    const ui::Rect now = pnlVideoTop->bounds();
    if (now.x != r.left || now.y != r.top || now.w != r.right - r.left) {
      pnlVideoTop->SetBounds(r.left, r.top, r.right - r.left, kTopHeight);
      if (btnCloseVideo) btnCloseVideo->SetBounds(r.right - r.left - 20, 4, 16, 16);
    }
  }
  overlay(pnlVideoTop, model_.ToolBarVisible());
  if (Timer1.enabled() != model_.TimerEnabled()) Timer1.SetEnabled(model_.TimerEnabled());
  if (model_.Badge() != shownBadge_) {
    if (model_.Badge().empty()) {
      imgGif->picture().Clear();
      shownBadge_.clear();
      imgGif->Invalidate();
    } else {
      // Decoded into a spare picture first, so that a bad file cannot damage the badge on show.
      ui::Picture gif;
      if (gif.LoadFromFile(ui::Wide(model_.Badge()))) {
        // The file exists: shown as the badge (a picture that does not decode leaves the old one).
        imgGif->picture().LoadFromFile(ui::Wide(model_.Badge()));
        imgGif->Invalidate();
      }
      // Remembered even when loading failed, so an unreadable file is not read again on each tick.
      shownBadge_ = model_.Badge();
    }
  }
}

}  // namespace rk
