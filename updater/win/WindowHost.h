// The updater's window: a layered popup drawn from an off-screen 32-bit bitmap with GDI+, routing
// mouse, keyboard and timer messages to a tree of controls.
#pragma once
#include <windows.h>
#include <gdiplus.h>

#include <memory>
#include <vector>

#include "updater/TimerTable.h"

namespace DUI {
class Control;
}

namespace rk::updater {

class WindowHost {
 public:
  static constexpr int kWidth = 507;
  static constexpr int kHeight = 364;

  WindowHost() = default;
  ~WindowHost() { Destroy(); }
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  bool Create(HINSTANCE instance);
  void Destroy();

  void AddControl(DUI::Control* control);
  void ForgetControl(DUI::Control* control);
  DUI::Control* HitTest(POINT point, POINT& local);
  void SetTimer(DUI::Control* control, int key, int count, UINT elapse);
  void KillTimer(DUI::Control* control, int key);
  void Render(const RECT* rect);
  void Present();

  LRESULT Handle(UINT message, WPARAM wp, LPARAM lp);
  void OnTimer(UINT_PTR id);
  void OnMouseMove(UINT keys, POINT p);
  void OnButtonDown(UINT keys, POINT p, int button, bool doubleClick);
  void OnButtonUp(UINT keys, POINT p, int button);

  HINSTANCE instance() const { return instance_; }
  HWND window() const { return window_; }
  // The off-screen picture: kWidth x kHeight premultiplied BGRA pixels, bottom-up rows.
  const std::uint32_t* pixels() const { return static_cast<const std::uint32_t*>(bits_); }
  DUI::Control* focus() const { return focus_; }
  DUI::Control* hover() const { return hover_; }
  DUI::Control* captured() const { return captured_; }
  const TimerTable& timers() const { return timers_; }

 private:
  HINSTANCE instance_ = nullptr;
  bool layered_ = true;
  HWND window_ = nullptr;
  ULONG_PTR gdiplusToken_ = 0;
  HDC memoryDc_ = nullptr;
  HGDIOBJ oldBitmap_ = nullptr;
  HBITMAP dib_ = nullptr;
  void* bits_ = nullptr;
  std::unique_ptr<Gdiplus::Bitmap> surface_;  // GDI+ view of the DIB's pixels
  std::unique_ptr<Gdiplus::Graphics> graphics_;
  std::vector<DUI::Control*> controls_;
  DUI::Control* focus_ = nullptr;
  DUI::Control* captured_ = nullptr;
  int captureButton_ = 0;
  POINT lastPoint_{};
  DUI::Control* hover_ = nullptr;
  TimerTable timers_;
};

LRESULT CALLBACK WindowHostProc(HWND window, UINT message, WPARAM wp, LPARAM lp);
int RunMessageLoop();

}  // namespace rk::updater
