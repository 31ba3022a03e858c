/*
 * Draws a picture and moves through its frames with timer 1. Loading, ticks and visibility changes
 * lead to Animate, which starts or stops the timer.
 */
#include "ui/win/Image.h"

#include <algorithm>


namespace rk::ui {

Image::Image(Control* parent) : Control(parent) { CreateOwn(WS_VISIBLE); }

Image::~Image() {
  if (timer_ && hwnd_) KillTimer(hwnd_, 1);
}

bool Image::LoadPicture(const std::string& bytes) {
  bool ok = picture_.LoadFromBytes(bytes);
  frame_ = 0;
  Animate();
  Invalidate();
  return ok;
}

void Image::Animate() {
  const bool want = picture_.frameCount() > 1 && hwnd_ && IsWindowVisible(hwnd_);
  if (want) {
    // Setting the same timer id again replaces the timer, so a frame gets its own delay; a delay
    // of 0 becomes 20 ms.
    SetTimer(hwnd_, 1, std::max(picture_.delayMs(frame_), 20u), nullptr);
    timer_ = true;
  } else if (timer_) {
    KillTimer(hwnd_, 1);
    timer_ = false;
  }
}

LRESULT Image::Handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
  if (msg == WM_TIMER && wp == 1) {
    handled = true;
    if (IsWindowVisible(hwnd_) && picture_.frameCount() > 1) {
      frame_ = (frame_ + 1) % picture_.frameCount();
      Invalidate();
    }
    Animate();
    return 0;
  }
  if (msg == kVisibilityChanged || (msg == WM_SHOWWINDOW && lp == 0)) {
    if (msg == kVisibilityChanged) handled = true;
    // Timer id 2 is never set as a timer; it only marks this posted request to run Animate again.
    PostMessageW(hwnd_, WM_TIMER, 2, 0);  // once the change is complete
    return 0;
  }
  if (msg == WM_TIMER && wp == 2) {
    handled = true;
    Animate();
    return 0;
  }
  return Control::Handle(msg, wp, lp, handled);
}

void Image::Paint(HDC dc, const RECT& rc) {
  if (picture_.empty()) return;
  if (stretch_) {
    picture_.Draw(dc, 0, 0, rc.right, rc.bottom, frame_);
  } else {
    // A picture larger than the control is cut evenly: 160 wide in 100 starts at -30.
    picture_.Draw(dc, (rc.right - picture_.width()) / 2, (rc.bottom - picture_.height()) / 2, picture_.width(),
                  picture_.height(), frame_);
  }
}

}  // namespace rk::ui
