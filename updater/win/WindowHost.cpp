/*
 * Runs a borderless layered window whose picture is composed in memory and handed to Windows
 * whole. WindowHostProc finds the host for a window in a shared list and passes the message to
 * Handle, which sends input to the focused, pressed or hovered control and timer ticks through the
 * timer table. Render draws the controls into the bitmap and Present shows it. The host keeps
 * plain pointers to controls, so ForgetControl must run before a control that it knows is freed.
 * Create must succeed before Render can draw, and Destroy undoes even a half-finished Create.
 */
#include "updater/win/WindowHost.h"

#include <windowsx.h>

#include <algorithm>

#include "shared/Debug.h"
#include "updater/win/Control.h"

namespace rk::updater {
namespace {

std::vector<WindowHost*>& Hosts() {
  static std::vector<WindowHost*> hosts;
  return hosts;
}

// These macros keep the sign: while the mouse is captured, positions left of or above the window
// are negative.
POINT PointOf(LPARAM lp) { return {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}; }
POINT Minus(POINT a, POINT b) { return {a.x - b.x, a.y - b.y}; }
POINT RelativeTo(POINT p, const DUI::Control* c) { return {p.x - c->absX(), p.y - c->absY()}; }

}  // namespace

bool WindowHost::Create(HINSTANCE instance) {
  if (window_) return false;
  instance_ = instance;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = WindowHostProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = L"Tessel2D";
  // An existing class is accepted, so a further host in the same process can be created.
  if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    MessageBoxW(nullptr, L"RegisterClassExW failed!", L"Tessel2D", MB_ICONERROR);
    return false;
  }
  layered_ = true;
  Hosts().push_back(this);
  // Until this returns, window_ is null, so messages sent during creation match no host and get
  // the default handling.
  window_ = CreateWindowExW(WS_EX_LAYERED, L"Tessel2D", L"MiniPlaza", WS_POPUP,
                            (GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2, (GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2,
                            kWidth, kHeight, nullptr, nullptr, instance, nullptr);
  if (!window_) {
    Destroy();
    return false;
  }
  ShowWindow(window_, SW_SHOW);
  UpdateWindow(window_);

  Gdiplus::GdiplusStartupInput input;
  // A zero token marks GDI+ as not started, and Destroy then skips the shutdown.
  if (Gdiplus::GdiplusStartup(&gdiplusToken_, &input, nullptr) != Gdiplus::Ok) gdiplusToken_ = 0;
  HDC screen = GetDC(nullptr);
  memoryDc_ = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = kWidth;
  bi.bmiHeader.biHeight = kHeight;  // bottom-up
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  dib_ = CreateDIBSection(memoryDc_, &bi, DIB_RGB_COLORS, &bits_, nullptr, 0);
  if (!gdiplusToken_ || !memoryDc_ || !dib_ || !bits_) {
    Destroy();
    return false;
  }
  // The DC's original bitmap is kept because Destroy must select it back: a bitmap cannot be
  // deleted while it is selected.
  oldBitmap_ = SelectObject(memoryDc_, dib_);
  // Rows run bottom-up: the first row of the picture is the last one in memory.
  auto* top = static_cast<BYTE*>(bits_) + (kHeight - 1) * kWidth * 4;
  // The negative stride makes GDI+ step backwards through memory. The top row starts at byte 363 *
  // 507 * 4 = 736164, and each following row lies 2028 bytes lower.
  surface_ = std::make_unique<Gdiplus::Bitmap>(kWidth, kHeight, -kWidth * 4, PixelFormat32bppPARGB, top);
  graphics_ = std::make_unique<Gdiplus::Graphics>(surface_.get());
  graphics_->SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  return true;
}

void WindowHost::Destroy() {
  auto& hosts = Hosts();
  // Once off the list, the host no longer receives messages. The WM_DESTROY caused below therefore
  // gets default handling and posts no quit message.
  hosts.erase(std::remove(hosts.begin(), hosts.end(), this), hosts.end());
  // The order matters: the graphics object draws on the surface, the surface uses the DIB's
  // pixels, and both must be gone before GDI+ is shut down.
  graphics_.reset();
  surface_.reset();
  if (memoryDc_ && oldBitmap_) SelectObject(memoryDc_, oldBitmap_);
  oldBitmap_ = nullptr;
  if (dib_) DeleteObject(dib_);
  dib_ = nullptr;
  bits_ = nullptr;
  if (memoryDc_) DeleteDC(memoryDc_);
  memoryDc_ = nullptr;
  if (window_) {
    for (const auto& e : timers_.Entries()) ::KillTimer(window_, e.id);
    HWND w = window_;
    window_ = nullptr;
    DestroyWindow(w);
  }
  if (gdiplusToken_) Gdiplus::GdiplusShutdown(gdiplusToken_);
  gdiplusToken_ = 0;
  controls_.clear();
  timers_ = TimerTable{};
  focus_ = captured_ = hover_ = nullptr;
}

void WindowHost::AddControl(DUI::Control* control) {
  // Only controls without a parent are listed. A later one is drawn above the earlier ones, which
  // is why HitTest searches from the back.
  if (control && !control->parent()) controls_.push_back(control);
}

// Clears every place where the host holds this pointer, including its timers. It may run inside a
// control's handler; OnButtonUp relies on captured_ becoming null here.
void WindowHost::ForgetControl(DUI::Control* control) {
  if (focus_ == control) focus_ = nullptr;
  if (captured_ == control) captured_ = nullptr, captureButton_ = 0;
  if (hover_ == control) hover_ = nullptr;
  controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
  for (std::uint32_t id : timers_.Forget(control))
    if (window_) ::KillTimer(window_, id);
}

DUI::Control* WindowHost::HitTest(POINT point, POINT& local) {
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it)
    if (DUI::Control* hit = (*it)->HitTest(point, local)) return hit;
  return nullptr;
}

void WindowHost::SetTimer(DUI::Control* control, int key, int count, UINT elapse) {
  // The table picks the id under which Windows reports the ticks; OnTimer uses it to find the
  // control and key again.
  const TimerTable::Armed armed = timers_.Set(control, key, count, elapse);
  if (window_) ::SetTimer(window_, armed.id, elapse, nullptr);
}

void WindowHost::KillTimer(DUI::Control* control, int key) {
  if (const std::uint32_t id = timers_.Kill(control, key); id && window_) ::KillTimer(window_, id);
}

void WindowHost::OnTimer(UINT_PTR id) {
  const TimerTable::Fired fired = timers_.Fire(static_cast<std::uint32_t>(id));
  if (fired.found) {
    auto* control = const_cast<DUI::Control*>(static_cast<const DUI::Control*>(fired.control));
    control->OnTimer(fired.key, fired.fireCount);
  }
  // Checked after the handler and by id, since the handler may itself have set or killed the
  // timer.
  if (timers_.RemoveIfSpent(static_cast<std::uint32_t>(id)) && window_) ::KillTimer(window_, id);
}

void WindowHost::Render(const RECT* rect) {
  if (!graphics_) return;
  const RECT clip = rect ? *rect : RECT{0, 0, kWidth, kHeight};
  graphics_->SetClip(Gdiplus::Rect(clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top));
  // Fully transparent, so that places where no control draws let the desktop show through.
  graphics_->Clear(Gdiplus::Color(0, 0, 0, 0));
  // Walks a copy of the list, so a control that adds or removes others while drawing does not
  // upset the loop.
  for (DUI::Control* c : std::vector<DUI::Control*>(controls_)) c->Render(clip, *graphics_);
  graphics_->ResetClip();
  // Waits until GDI+ has finished writing the pixels, which UpdateLayeredWindow then reads through
  // the DC.
  graphics_->Flush(Gdiplus::FlushIntentionSync);
  Present();
}

void WindowHost::Present() {
  if (!window_ || !memoryDc_) return;
  RECT r;
  GetWindowRect(window_, &r);
  POINT position{r.left, r.top}, source{0, 0};
  SIZE size{r.right - r.left, r.bottom - r.top};
  // Constant alpha 255 leaves fading to the pixels' own alpha. AC_SRC_ALPHA expects premultiplied
  // colours, which the surface's format supplies.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  HDC screen = GetDC(nullptr);
  UpdateLayeredWindow(window_, screen, &position, &size, memoryDc_, &source, 0, &blend, ULW_ALPHA);
  ReleaseDC(nullptr, screen);
}

void WindowHost::OnButtonDown(UINT keys, POINT p, int button, bool doubleClick) {
  POINT local{};
  DUI::Control* hit = HitTest(p, local);
  // A press on empty space takes the focus away; a control that belongs to another host leaves it
  // unchanged. Both handlers run before focus_ changes, so focus() still returns the old control
  // inside them.
  if ((!hit || hit->host() == this) && hit != focus_) {
    DUI::Control* old = focus_;
    if (old) old->OnKillFocus(hit);
    if (hit) hit->OnSetFocus(old);
    focus_ = hit;
  }
  if (!hit) return;
  if (doubleClick) {
    hit->OnLButtonDblClk(keys, local);
    return;
  }
  captured_ = hit;
  captureButton_ = button;
  lastPoint_ = p;
  if (button == 1) hit->OnLButtonDown(keys, local);
  else hit->OnRButtonDown(keys, local);
  // Keeps moves and the release coming to this window even when the pointer leaves it.
  SetCapture(window_);
}

void WindowHost::OnButtonUp(UINT keys, POINT p, int button) {
  ReleaseCapture();
  DUI::Control* pressed = captured_;
  if (pressed) pressed->OnDragEnd(keys, Minus(p, lastPoint_), RelativeTo(p, pressed), captureButton_);
  POINT local{};
  // The handlers above may have removed controls: hit-test afresh and compare with what is captured now.
  if (DUI::Control* hit = HitTest(p, local)) {
    if (button == 1) hit->OnLButtonUp(keys, local);
    else hit->OnRButtonUp(keys, local);
    // A click needs press and release on the same control. If a handler above had it forgotten,
    // captured_ is null by now and the click is dropped.
    if (hit == captured_ && hit == pressed) {
      if (button == 1) hit->OnLClick(keys, local);
      else hit->OnRClick(keys, local);
    }
  }
  captured_ = nullptr;
  captureButton_ = 0;
}

void WindowHost::OnMouseMove(UINT keys, POINT p) {
  // The mouse went elsewhere while pressed (the system's window move, another window): that
  // press's release never comes here, so it ends now.
  if (captured_ && GetCapture() != window_) captured_ = nullptr, captureButton_ = 0;
  if (captured_) {
    // The offset counts from the previous move, not from the press: pressing at (100, 50) and
    // moving to (104, 53), then (110, 53), gives (4, 3), then (6, 0).
    captured_->OnDrag(keys, Minus(p, lastPoint_), RelativeTo(p, captured_), captureButton_);
    lastPoint_ = p;
  }
  POINT local{};
  DUI::Control* hit = HitTest(p, local);
  if (hit != hover_) {
    if (hover_) hover_->OnMouseLeave(keys, RelativeTo(p, hover_));
    hover_ = hit;
  }
  if (hit) hit->OnMouseMove(keys, local);
}

LRESULT WindowHost::Handle(UINT message, WPARAM wp, LPARAM lp) {
  const UINT keys = static_cast<UINT>(wp);
  switch (message) {
    case WM_DESTROY: PostQuitMessage(0); return 0;
    // Nothing is drawn here, as the layered window shows what Present supplied. Without
    // validating, Windows would keep sending WM_PAINT.
    case WM_PAINT: ValidateRect(window_, nullptr); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_KEYDOWN: if (focus_) focus_->OnKeyDown(static_cast<UINT>(wp), static_cast<UINT>(lp)); return 0;
    case WM_KEYUP: if (focus_) focus_->OnKeyUp(static_cast<UINT>(wp), static_cast<UINT>(lp)); return 0;
    case WM_CHAR: if (focus_) focus_->OnChar(static_cast<UINT>(wp), static_cast<UINT>(lp)); return 0;
    case WM_MOUSEWHEEL:
      if (focus_) focus_->OnMouseWheel(LOWORD(wp), HIWORD(wp));
      return 0;
    case WM_TIMER: OnTimer(wp); return 0;
    case WM_MOUSEMOVE: OnMouseMove(keys, PointOf(lp)); return 0;
    case WM_LBUTTONDOWN: OnButtonDown(keys, PointOf(lp), 1, false); return 0;
    case WM_LBUTTONUP: OnButtonUp(keys, PointOf(lp), 1); return 0;
    case WM_LBUTTONDBLCLK: OnButtonDown(keys, PointOf(lp), 1, true); return 0;
    case WM_RBUTTONDOWN: OnButtonDown(keys, PointOf(lp), 2, false); return 0;
    case WM_RBUTTONUP: OnButtonUp(keys, PointOf(lp), 2); return 0;
    default: return DefWindowProcW(window_, message, wp, lp);
  }
}

LRESULT CALLBACK WindowHostProc(HWND window, UINT message, WPARAM wp, LPARAM lp) {
  try {
    // Returns straight after Handle, so a handler that destroys its host, and so changes the list,
    // does not disturb this loop.
    for (WindowHost* host : Hosts())
      if (host->window() == window) return host->Handle(message, wp, lp);
  } catch (...) {
    // A handler failed: the message counts as handled, the window carries on.
    rk::WriteLog("KytUpdater: exception in the window procedure");
    return 0;
  }
  return DefWindowProcW(window, message, wp, lp);
}

int RunMessageLoop() {
  MSG msg;
  BOOL got;
  // GetMessageW gives 0 for the quit message and -1 for an error. Both end the loop, but only the
  // first carries an exit code; an error returns 0.
  while ((got = GetMessageW(&msg, nullptr, 0, 0)) != 0 && got != -1) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return got == 0 ? static_cast<int>(msg.wParam) : 0;
}

}  // namespace rk::updater
