/*
 * Draws a captioned button over a skin picture and tracks its hover, press and latch states. The
 * mouse messages set pressed_ and hot_ and invalidate, and Paint lays shades over the one picture
 * according to those flags, so no picture per state is needed. A release inside the button ends in
 * Click(), the same path a caller can use.
 */
#include "client/win/SkinButton.h"

#include <windowsx.h>

#include "client/win/SkinElement.h"

namespace rk {
namespace {

// Stretches a single pixel of the colour over rc with a constant alpha. The colour's share is
// alpha / 255, so black at 70 leaves about 73 percent of the brightness.
void Shade(HDC dc, const RECT& rc, COLORREF colour, BYTE alpha) {
  HDC mem = CreateCompatibleDC(dc);
  HBITMAP one = CreateCompatibleBitmap(dc, 1, 1);
  HGDIOBJ old = SelectObject(mem, one);
  SetPixel(mem, 0, 0, colour);
  BLENDFUNCTION blend = {AC_SRC_OVER, 0, alpha, 0};
  GdiAlphaBlend(dc, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, mem, 0, 0, 1, 1, blend);
  // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
  SelectObject(mem, old);
  DeleteObject(one);
  DeleteDC(mem);
}

}  // namespace

TSkinButton::TSkinButton(ui::Control* parent, std::string element, const std::string& caption, bool toggle)
    : Control(parent), toggle_(toggle) {
  CreateOwn(WS_VISIBLE);
  SetText(caption);
  SetSkinElement(element);
}

void TSkinButton::SetSkinElement(const std::string& element) {
  element_ = element;
  LoadSkinElement(picture_, element_);
  Invalidate();
}

void TSkinButton::SetDown(bool on) {
  if (down_ == on) return;
  down_ = on;
  Invalidate();
}

void TSkinButton::Click() {
  if (!enabled()) return;
  // Flipped before the handler runs, so that down() already gives it the new state.
  if (toggle_) SetDown(!down_);
  if (OnClick) {
    const auto handler = OnClick;  // the handler may replace itself
    handler();
  }
}

LRESULT TSkinButton::Handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
  switch (msg) {
    case WM_LBUTTONDOWN:
      pressed_ = true;
      // With the capture, the release arrives here even when the mouse has left the button.
      SetCapture(hwnd_);
      Invalidate();
      break;
    case WM_LBUTTONUP: {
      // Kept aside because the next line and the WM_CAPTURECHANGED sent by ReleaseCapture both
      // clear the flag before it is tested.
      const bool was = pressed_;
      pressed_ = false;
      if (GetCapture() == hwnd_) ReleaseCapture();
      Invalidate();
      RECT rc;
      GetClientRect(hwnd_, &rc);
      // These macros keep the sign: a captured release left of or above the button has negative
      // coordinates.
      const POINT p = {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      if (was && PtInRect(&rc, p)) Click();
      break;
    }
    case WM_MOUSEMOVE:
      if (!hot_) {
        hot_ = true;
        // A TME_LEAVE request ends with its WM_MOUSELEAVE, so it is renewed at each entry; hot_
        // keeps it to one per entry.
        TRACKMOUSEEVENT t = {sizeof t, TME_LEAVE, hwnd_, 0};
        TrackMouseEvent(&t);
        Invalidate();
      }
      break;
    case WM_MOUSELEAVE:
      hot_ = false;
      Invalidate();
      break;
    case WM_CAPTURECHANGED:
      // If another window takes the capture during a press, the later release no longer counts as
      // a click.
      pressed_ = false;
      break;
    case WM_ENABLE:
      Invalidate();
      break;
    default:
      break;
  }
  return Control::Handle(msg, wp, lp, handled);
}

void TSkinButton::Paint(HDC dc, const RECT& rc) {
  if (!picture_.empty()) {
    picture_.Draw(dc, 0, 0, rc.right, rc.bottom);
  } else {
    HBRUSH face = CreateSolidBrush(RGB(224, 228, 236));
    FillRect(dc, &rc, face);
    DeleteObject(face);
    FrameRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
  }
  if (down_ || pressed_) Shade(dc, rc, RGB(0, 0, 0), 70);
  else if (hot_) Shade(dc, rc, RGB(255, 255, 255), 60);
  if (down_ || pressed_) {
    RECT edge = rc;
    FrameRect(dc, &edge, static_cast<HBRUSH>(GetStockObject(DKGRAY_BRUSH)));
  }
  const std::wstring caption = ui::Wide(Text());
  if (!caption.empty()) {
    RECT text = rc;
    if (down_ || pressed_) OffsetRect(&text, 1, 1);
    SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, enabled() ? RGB(32, 40, 56) : RGB(140, 140, 140));
    DrawTextW(dc, caption.c_str(), int(caption.size()), &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  // Drawn last, so that it veils the caption as well as the picture.
  if (!enabled()) Shade(dc, rc, RGB(236, 236, 236), 120);
}

}  // namespace rk
