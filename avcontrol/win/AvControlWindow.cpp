// The control's window: painting, the stream's clock, sockets, the zoom view and event delivery.
#include <windowsx.h>

#include <cstdlib>

#include "avcontrol/win/AvControl.h"
#include "avcontrol/win/AvModule.h"
#include "shared/Debug.h"

namespace rk::av::win {

namespace {

constexpr wchar_t kWindowClass[] = L"RkAvControlWindow";
constexpr wchar_t kZoomClass[] = L"RkAvControlZoom";
// In the WM_APP range, so it cannot clash with system messages.
constexpr UINT kDeliverMessage = WM_APP + 1;
constexpr UINT_PTR kTickTimer = 1;
// After a stall at most this much overdue sound, 200 ms, is made up; anything older is skipped, so
// viewers do not get a long burst.
constexpr std::uint64_t kMaxCatchUpBlocks = 10;
constexpr std::uint64_t kMaxCatchUpFrames = 3;

// Finds the module that contains this very function, which for a control in a DLL is not the
// host's executable. The reference count is left alone, so the handle needs no FreeLibrary.
HINSTANCE ThisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ThisModule), &module);
  return module;
}

bool g_classesRegistered = false;

// Registers both classes or reports failure. If only the second fails, the flag stays false; the
// next call then finds the first class already there, accepts that and tries the second again.
bool RegisterClasses() {
  bool& done = g_classesRegistered;
  if (done) return true;
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  // With this style the second press of a double click arrives as WM_LBUTTONDBLCLK, which
  // OnMessage handles like an ordinary press.
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = &AvControlWindowProc;
  wc.hInstance = ThisModule();
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.lpszClassName = kWindowClass;
  if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
  // The picture is stretched over the whole client area, so any change of size must repaint all of
  // it, not just the uncovered strip.
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = &AvZoomWindowProc;
  wc.lpszClassName = kZoomClass;
  if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
  done = true;
  return true;
}

// The idle background: dark grey with a thin frame.
void PaintIdle(HDC dc, const RECT& area) {
  HBRUSH back = CreateSolidBrush(RGB(24, 24, 32));
  FillRect(dc, &area, back);
  DeleteObject(back);
}

}  // namespace

// Windows does not remove a DLL's window classes when it unloads, and a class left behind would
// point at a procedure no longer in memory. Windows of these classes must be gone first, or
// UnregisterClassW fails.
void UnregisterWindowClasses() {
  if (!g_classesRegistered) return;
  UnregisterClassW(kWindowClass, ThisModule());
  UnregisterClassW(kZoomClass, ThisModule());
  g_classesRegistered = false;
}

// The pointer is null until CreateControlWindow has stored it and again after the control lets go
// of the window; messages at those times, such as WM_CREATE, get default handling.
LRESULT CALLBACK AvControlWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* control = reinterpret_cast<TAvControl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!control) return DefWindowProcW(window, message, wParam, lParam);
  static_cast<IAVEngine*>(control)->AddRef();  // alive through the message, whatever a sink does
  LRESULT r = 0;
  try {
    if (message == WM_NCDESTROY) {
      // Destroyed by its parent without a deactivation: the stream ends with the window.
      control->StopStream();
      // Cleared before the default handling, so that no later message can find the control through
      // this window.
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      control->window_ = nullptr;
      control->deliveryPosted_ = false;
      r = DefWindowProcW(window, message, wParam, lParam);
    } else {
      r = control->OnMessage(message, wParam, lParam);
    }
  } catch (...) {
    // A C++ exception must not pass through the system's message dispatch, so it ends here and the
    // message returns 0.
    WriteLog("AvControl: fault in the window procedure");
  }
  // This may be the last reference, so the control must not be touched after it; the result is
  // already in a local.
  static_cast<IAVEngine*>(control)->Release();
  return r;
}

LRESULT CALLBACK AvZoomWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* control = reinterpret_cast<TAvControl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!control) return DefWindowProcW(window, message, wParam, lParam);
  try {
    return control->OnZoomMessage(window, message, wParam, lParam);
  } catch (...) {
    WriteLog("AvControl: fault in the zoom window");
    return 0;
  }
}

bool TAvControl::CreateControlWindow(HWND parent, const RECT& pos) {
  if (!RegisterClasses()) return false;
  window_ = CreateWindowExW(0, kWindowClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                            pos.left, pos.top, pos.right - pos.left, pos.bottom - pos.top, parent, nullptr,
                            ThisModule(), nullptr);
  if (!window_) return false;
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  return true;
}

// Detaches the control before destroying the window, so WM_DESTROY and WM_NCDESTROY get default
// handling. The WM_NCDESTROY branch with its StopStream therefore does not run on this path.
void TAvControl::DestroyControlWindow() {
  if (!window_) return;
  HWND w = window_;
  SetWindowLongPtrW(w, GWLP_USERDATA, 0);
  window_ = nullptr;
  deliveryPosted_ = false;
  DestroyWindow(w);
}

// Serves both windows and WM_PRINTCLIENT. It stretches the session's current picture over the
// whole area without keeping its proportions, or fills the area with the idle colour when there is
// none.
void TAvControl::PaintPicture(HDC dc, const RECT& area) {
  int width = 0, height = 0;
  const auto* picture = session_.Shown(width, height);
  if (!picture) {
    PaintIdle(dc, area);
    return;
  }
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = width;
  bi.bmiHeader.biHeight = -height;  // top row first
  bi.bmiHeader.biPlanes = 1;
  // At four bytes a pixel each row is already a multiple of four bytes, as a DIB requires, so the
  // rows need no padding.
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  // COLORONCOLOR drops surplus pixels instead of blending them, which is quick. The old mode is
  // put back because the DC may belong to the caller, as with WM_PRINTCLIENT.
  const int old = SetStretchBltMode(dc, COLORONCOLOR);
  StretchDIBits(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, 0, 0, width, height,
                picture->data(), &bi, DIB_RGB_COLORS, SRCCOPY);
  SetStretchBltMode(dc, old);
}

LRESULT TAvControl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // The link sees every message first and returns true for its own socket notifications; the rest
  // go on to the switch.
  if (link_ && link_->OnSocket(message, wParam, lParam)) {
    AfterSocketWork();
    return 0;
  }
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window_, &ps);
      RECT area;
      GetClientRect(window_, &area);
      PaintPicture(dc, area);
      EndPaint(window_, &ps);
      return 0;
    }
    case WM_PRINTCLIENT: {
      RECT area;
      GetClientRect(window_, &area);
      PaintPicture(reinterpret_cast<HDC>(wParam), area);
      return 0;
    }
    // Claims the erasing is done: PaintPicture covers the whole client area, and clearing it first
    // would only flicker.
    case WM_ERASEBKGND: return 1;
    case WM_TIMER:
      if (wParam == kTickTimer) OnTick();
      return 0;
    case kDeliverMessage:
      // Cleared before Deliver, so that events still waiting, or queued by a handler, can post the
      // next message.
      deliveryPosted_ = false;
      Deliver();
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      session_.MouseDown();
      pressed_ = true;
      pressAt_ = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // Captures the mouse so that the release arrives even when the pointer has left the window.
      // Coordinates may then be negative, hence the signed GET_X_LPARAM and GET_Y_LPARAM.
      SetCapture(window_);
      ScheduleDelivery();
      return 0;
    case WM_MOUSEMOVE:
      // With a drag width of 4, a press at x = 100 still counts as a click at 104 but not at 105.
      // Moving back does not restore it, as pressed_ stays false until the next press.
      if (pressed_ && (std::abs(GET_X_LPARAM(lParam) - pressAt_.x) > GetSystemMetrics(SM_CXDRAG) ||
                       std::abs(GET_Y_LPARAM(lParam) - pressAt_.y) > GetSystemMetrics(SM_CYDRAG)))
        pressed_ = false;  // a drag, not a click
      return 0;
    case WM_LBUTTONUP: {
      // Read before the capture is released: ReleaseCapture sends WM_CAPTURECHANGED at once, and
      // that handler clears pressed_.
      const bool click = pressed_;
      pressed_ = false;
      if (GetCapture() == window_) ReleaseCapture();
      if (click) {
        session_.Click();
        ScheduleDelivery();
      }
      return 0;
    }
    case WM_CAPTURECHANGED:
      // Another window took the mouse, so the release may never arrive here and the press is given
      // up.
      if (reinterpret_cast<HWND>(lParam) != window_) pressed_ = false;
      return 0;
    default: return DefWindowProcW(window_, message, wParam, lParam);
  }
}

void TAvControl::AfterSocketWork() {
  // However many frames were painted since the last look, one repaint is enough. Both windows show
  // the same picture, so both are invalidated.
  if (session_.FramesPainted() != paintedSeen_) {
    paintedSeen_ = session_.FramesPainted();
    InvalidateRect(window_, nullptr, FALSE);
    if (zoom_) InvalidateRect(zoom_, nullptr, FALSE);
  }
  if (session_.AudioOn()) {
    const auto samples = session_.TakePlayback();
    player_.Play(samples.data(), samples.size());
  }
  ScheduleDelivery();
}

void TAvControl::OnTick() {
  if (!session_.IsOpen()) return;
  // Unsigned 32-bit subtraction stays right when GetTickCount wraps to 0 after about 49.7 days.
  const std::uint64_t elapsed = DWORD(GetTickCount() - openedAt_);
  std::vector<std::uint8_t> message;
  if (session_.IsSelf()) {
    if (recorder_.IsOpen()) {
      recorder_.Take(recorded_);
      std::size_t at = 0;
      // Sends whole blocks only: of two and a half recorded blocks, two go out and the half stays
      // in recorded_. The microphone sets the pace here, not blocksDone_.
      for (; recorded_.size() - at >= kBlockSamples; at += kBlockSamples) {
        message.clear();
        session_.PublishAudio(message, recorded_.data() + at, kBlockSamples);
        if (link_) link_->Broadcast(message, false);
      }
      recorded_.erase(recorded_.begin(), recorded_.begin() + std::ptrdiff_t(at));
    } else {
      // The + 1 makes the first block due at once: at 0 ms one is due, at 45 ms three (45 / 20 +
      // 1).
      const std::uint64_t due = elapsed / 20 + 1;
      // After a stall with 5 blocks done and 1000 ms elapsed, due is 51. That is over 5 + 10, so
      // the count jumps to 41 and the ten blocks 41 to 50 are sent.
      if (due > blocksDone_ + kMaxCatchUpBlocks) blocksDone_ = due - kMaxCatchUpBlocks;
      for (; blocksDone_ < due; ++blocksDone_) {
        message.clear();
        session_.PublishAudio(message);
        if (link_) link_->Broadcast(message, false);
      }
    }
    const std::uint64_t frames = elapsed / 100 + 1;
    if (frames > framesDone_ + kMaxCatchUpFrames) framesDone_ = frames - kMaxCatchUpFrames;
    if (camera_.Running()) camera_.Take(cameraPicture_);
    for (; framesDone_ < frames; ++framesDone_) {
      // With a camera, its pictures only (none before its first).
      if (camera_.Running() && cameraPicture_.empty()) continue;
      message.clear();
      session_.PublishFrame(message, cameraPicture_.empty() ? nullptr : cameraPicture_.data());
      if (link_) link_->Broadcast(message, true);
    }
  }
  // No + 1 here, so the first spectrum step comes after 100 ms. Missed steps are merged: at 350 ms
  // with none done, the count goes to 3 with a single SpectrumTick.
  const std::uint64_t spectra = elapsed / 100;
  if (spectrumDone_ < spectra) {
    spectrumDone_ = spectra;
    session_.SpectrumTick();
  }
  if (link_) link_->Tick();
  AfterSocketWork();
}

void TAvControl::ScheduleDelivery() {
  if (!window_ || deliveryPosted_ || session_.Events().Waiting() == 0) return;
  // The flag is set only if the post succeeded; with a full queue, a later call tries again.
  if (PostMessageW(window_, kDeliverMessage, 0, 0)) deliveryPosted_ = true;
}

void TAvControl::Deliver() {
  AvEvent event;
  EventGate& gate = session_.Events();
  if (!gate.BeginDelivery(event)) return;  // inside a method or another delivery: the next post
  try {
    Fire(event);
  } catch (...) {
    WriteLog("AvControl: fault in an event handler");
  }
  // Reached after a fault in a handler too, otherwise the gate would stay closed. It must come
  // before ScheduleDelivery, which posts for the next waiting event.
  gate.EndDelivery();
  ScheduleDelivery();  // one at a time, each from its own message
}

// Builds the arguments for the event, writes it to the journal and calls the sinks in slot order.
// Working from a copy of the table lets a handler add or remove sinks during the call; a sink
// added then first hears the next event.
void TAvControl::Fire(const AvEvent& event) {
  // The sinks as they are now, each held through its call.
  std::array<IDispatch*, kMaxSinks> sinks{};
  for (std::size_t i = 0; i < kMaxSinks; ++i)
    if ((sinks[i] = sinks_[i].dispatch)) sinks[i]->AddRef();

  std::vector<std::int16_t> values;
  ULONG number = 0;
  VARIANT args[2];
  // The arguments only point at locals of this method, so they need no VariantClear, and a sink
  // must copy what it wants to keep after its call returns.
  VariantInit(&args[0]);
  VariantInit(&args[1]);
  DISPPARAMS params = {args, nullptr, 0, 0};
  std::string text;
  if (event.dispid == kEventVolumeOut) {
    number = event.volume;
    args[0].vt = VT_BYREF | VT_UI4;
    args[0].pulVal = &number;
    params.cArgs = 1;
    text = std::to_string(number);
  } else if (event.dispid == kEventFftOut) {
    if (scriptedFft_) {
      values = std::move(*scriptedFft_);
      scriptedFft_.reset();
    } else {
      values.assign(event.fft.begin(), event.fft.end());
    }
    number = ULONG(values.size());
    if (values.empty()) values.push_back(0);  // the pointer must point at something
    // DISPPARAMS lists arguments last to first, so the sink receives the values first and their
    // count second.
    args[1].vt = VT_BYREF | VT_I2;
    args[1].piVal = values.data();
    args[0].vt = VT_BYREF | VT_UI4;
    args[0].pulVal = &number;
    params.cArgs = 2;
    text = std::to_string(number);
    // At most 16 values go into the journal; the count before them is always the full one.
    for (std::size_t i = 0; i < values.size() && i < 16; ++i) text.append(" ").append(std::to_string(values[i]));
  }
  journal_.Event(event.dispid, text);
  ++delivered_;
  for (IDispatch* sink : sinks) {
    if (!sink) continue;
    // A handler that closes the stream ends the delivery: nothing more of this generation goes out.
    if (session_.Events().Generation() != event.generation) break;
    sink->Invoke(event.dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
  }
  for (IDispatch* sink : sinks)
    if (sink) sink->Release();
}

void TAvControl::OpenZoom() {
  // One zoom window at most: a second request restores the existing one if minimised and brings it
  // to the front.
  if (zoom_) {
    ShowWindow(zoom_, SW_SHOWNORMAL);
    SetWindowPos(zoom_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(zoom_);
    return;
  }
  if (!window_ || !RegisterClasses()) return;
  // Owned by the host's top-level window, the zoom view stays above it and is destroyed with it.
  HWND owner = GetAncestor(window_, GA_ROOT);
  RECT r = {0, 0, 640, 480};
  // Grows the rectangle so that the client area, not the whole window, is 640 x 480. Left and top
  // become negative, so the size must be taken as a difference.
  AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
  zoom_ = CreateWindowExW(0, kZoomClass, L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                          r.right - r.left, r.bottom - r.top, owner, nullptr, ThisModule(), nullptr);
  if (zoom_) SetWindowLongPtrW(zoom_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

LRESULT TAvControl::OnZoomMessage(HWND zoom, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(zoom, &ps);
      RECT area;
      GetClientRect(zoom, &area);
      PaintPicture(dc, area);
      EndPaint(zoom, &ps);
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_NCDESTROY:
      SetWindowLongPtrW(zoom, GWLP_USERDATA, 0);
      // Also reached when the user closes the zoom view or its owner goes. With zoom_ null,
      // AfterSocketWork stops repainting it and the next OpenZoom makes a new window.
      if (zoom_ == zoom) zoom_ = nullptr;
      break;
  }
  return DefWindowProcW(zoom, message, wParam, lParam);
}

}  // namespace rk::av::win
