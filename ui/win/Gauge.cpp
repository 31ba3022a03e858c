/*
 * Holds a percentage and paints it as a bar with a frame and the number on top.
 */
#include "ui/win/Gauge.h"

#include <algorithm>


namespace rk::ui {

Gauge::Gauge(Control* parent) : Control(parent) { CreateOwn(WS_VISIBLE); }

void Gauge::SetPosition(int percent) {
  position_ = std::clamp(percent, 0, 100);
  Invalidate();
}

void Gauge::Paint(HDC dc, const RECT& rc) {
  FillRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  RECT bar = rc;
  // Multiplying before dividing keeps the fraction: a width of 250 at 33 percent gives 8250 / 100
  // = 82 pixels, where 33 / 100 first would give 0.
  bar.right = rc.left + (rc.right - rc.left) * position_ / 100;
  HBRUSH b = CreateSolidBrush(CurrentLook().Color(LookColor::Link));
  FillRect(dc, &bar, b);
  DeleteObject(b);
  HBRUSH f = CreateSolidBrush(CurrentLook().Color(LookColor::Frame));
  FrameRect(dc, &rc, f);
  DeleteObject(f);
  SetBkMode(dc, TRANSPARENT);
  std::wstring t = std::to_wstring(position_) + L"%";
  RECT r = rc;
  ::SetTextColor(dc, RGB(0, 0, 0));
  DrawTextW(dc, t.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

}  // namespace rk::ui
