/*
 * Ties the update procedure to the window: it builds the child controls, starts the procedure and
 * passes the poll timer on to it. The procedure answers through the private view methods, which
 * move the bar, show the Start button or arm the timer. Paint reads the job's state afresh each
 * time, so the status text needs no copy here.
 */
#include "updater/win/MiniPlaza.h"

#include "shared/Debug.h"
#include "shared/TextCodec.h"
#include "updater/win/WindowHost.h"

namespace {

std::wstring Wide(const std::string& gbk) {
  const std::u16string w = rk::GbkToUtf16(gbk);
  return std::wstring(w.begin(), w.end());
}

}  // namespace

// procedure_ is the first member, so it receives *this before the controls are constructed and
// must not call the view from its constructor. It is also destroyed after them, hence the explicit
// Stop in the destructor.
MiniPlaza::MiniPlaza(const rk::updater::UpdaterSettings& settings, rk::IHttpClient& http,
                     rk::updater::IUpdateFileSystem& files, rk::updater::ILobbyStarter& lobby)
    : procedure_(settings, http, files, lobby, *this) {}

MiniPlaza::~MiniPlaza() {
  // The worker goes first: nothing may report into the controls once they are gone.
  procedure_.Stop();
}

bool MiniPlaza::Create(rk::updater::WindowHost* host, POINT position) {
  if (host_ || !AttachTop(host, position.x, position.y, rk::updater::WindowHost::kWidth,
                          rk::updater::WindowHost::kHeight))
    return false;
  if (!slides_.Attach(this, 65, 100, 408, 206)) return false;
  background_.Load("BG", host->instance(), 1, 1);
  ImageSwitcher2::AddImage(slides_, "AD1");
  ImageSwitcher2::AddImage(slides_, "AD2");
  // Controls begin hidden; the close button is shown at once, while Start and the progress bar
  // wait for the procedure to ask for them.
  if (DUI::Button::Create(this, close_, {484, 11}, "BT_CLOSE")) close_.SetVisible(true);
  DUI::Button::Create(this, start_, {410, 330}, "BT_START");
  ProgressBar::Create({22, 315}, this, progress_);
  visible_ = true;
  Invalidate();
  // Started last, because the view methods it works through need host_ and the controls.
  procedure_.StartUpdate();
  return true;
}

void MiniPlaza::Paint(const RECT&, Gdiplus::Graphics& g) {
  if (background_.loaded()) background_.DrawFrame(g, 0, 0, 0, backgroundOpacity_);
  const rk::updater::UpdateJob* job = procedure_.Job();
  if (!job) return;
  // One snapshot serves both the step and the text, so the two belong to the same moment.
  const rk::updater::JobSnapshot now = job->Read();
  if (now.step == 0) return;
  const std::wstring text = Wide(now.status);
  Gdiplus::FontFamily song(L"宋体");
  std::unique_ptr<Gdiplus::FontFamily> fallback;
  const Gdiplus::FontFamily* family = &song;
  if (song.GetLastStatus() != Gdiplus::Ok) {
    // GDI+ owns the generic family object, so a clone is made for the unique_ptr to delete.
    fallback.reset(Gdiplus::FontFamily::GenericSansSerif()->Clone());
    family = fallback.get();
  }
  Gdiplus::Font font(family, 14, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
  Gdiplus::SolidBrush brush(Gdiplus::Color(0xFE, 0x37, 0x37, 0x37));
  g.DrawString(text.c_str(), static_cast<INT>(text.size()), &font, Gdiplus::PointF(22, 330), &brush);
}

void MiniPlaza::OnNotify(DUI::Control* sender, int code, int, int) {
  if (code != DUI::Button::kClicked) return;
  if (sender == &close_ && host_) {
    // The procedure is stopped before the message loop is told to end.
    procedure_.Stop();
    PostQuitMessage(0);
  } else if (sender == &start_) {
    progress_.SetPosition(0);
    // Hidden first and invalidated after, so the repaint clears the button's area. The click then
    // runs the whole update again from a bar at 0.
    start_.SetVisible(false);
    start_.Invalidate();
    procedure_.StartUpdate();
  }
}

void MiniPlaza::OnTimer(int key, unsigned) {
  if (key != kPollKey) return;
  try {
    procedure_.OnTimer();
  } catch (...) {
    // Out of memory while analysing the list: the poll stops, the window stays with its close button.
    rk::WriteLog("KytUpdater: exception in the update poll");
    KillPollTimer();
  }
}

void MiniPlaza::OnDrag(UINT, POINT, POINT, int button) {
  // The system's move follows the left button; started from another it would outlast the press.
  if (!host_ || button != 1) return;
  // With the capture released, the posted message counts as a press on the title bar and the
  // system moves the window itself.
  ReleaseCapture();
  PostMessageW(host_->window(), WM_NCLBUTTONDOWN, HTCAPTION, 0);
}

void MiniPlaza::SetProgress(float fraction) { progress_.SetPosition(fraction); }

void MiniPlaza::ShowProgressBar() { progress_.SetVisible(true); }

void MiniPlaza::ShowStartButton() {
  start_.SetVisible(true);
  start_.Invalidate();
}

// Does nothing while the control is hidden.
void MiniPlaza::Repaint() { InvalidateIfVisible(); }

void MiniPlaza::ArmPollTimer() {
  if (host_) host_->SetTimer(this, kPollKey, -1, 400);
}

void MiniPlaza::KillPollTimer() {
  if (host_) host_->KillTimer(this, kPollKey);
}

void MiniPlaza::ShowLaunchError(const std::string& text) {
  if (launchErrorHandler_) {
    launchErrorHandler_(text);
    return;
  }
  MessageBoxW(host_ ? host_->window() : nullptr, Wide(text).c_str(), L"error", MB_OK);
}

void MiniPlaza::Quit() { PostQuitMessage(0); }
