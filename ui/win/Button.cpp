/*
 * Wraps a system button that is drawn entirely here. Clicks and draw requests, which Windows sends
 * to the parent window, come back through Reflect, while Handle sees the button's own messages and
 * tracks whether the mouse is over it. Changes of that state or of the caption only invalidate the
 * button, and Draw reads them at the next paint.
 */
#include "ui/win/Button.h"

#include "ui/win/Form.h"

namespace rk::ui {

Button::Button(Control* parent, const std::string& caption) : Control(parent) {
  CreateSystem(L"BUTTON", WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 0, Wide(caption));
}

void Button::Click() {
  if (OnClick) OnClick();
}

LRESULT Button::Handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
  switch (msg) {
    case WM_CHAR:
      if (OnKeyPress) {
        char16_t key = static_cast<char16_t>(wp);
        OnKeyPress(key);
        handled = true;
        // A key that is 0 after OnKeyPress goes no further; otherwise key, not the original wp,
        // gets the default handling.
        if (key == 0) return 0;
        return CallDefault(msg, key, lp);
      }
      break;
    case WM_MOUSEMOVE:
      if (!hot_) {
        hot_ = true;
        // Windows reports leaving once per request, so each new entry has to ask again.
        TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, hwnd_, 0};
        TrackMouseEvent(&t);
        Invalidate();
      }
      break;
    case WM_MOUSELEAVE:
      hot_ = false;
      Invalidate();
      break;
    case WM_SETTEXT: {
      // The default handling stores the new caption first, so the repaint shows it.
      LRESULT r = CallDefault(msg, wp, lp);
      Invalidate();
      handled = true;
      return r;
    }
    default:
      break;
  }
  return Control::Handle(msg, wp, lp, handled);
}

bool Button::Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  if (msg == WM_COMMAND && HIWORD(wp) == BN_CLICKED) {
    Click();
    return true;
  }
  if (msg == WM_DRAWITEM) {
    Draw(*reinterpret_cast<DRAWITEMSTRUCT*>(lp));
    result = TRUE;
    return true;
  }
  return false;
}

void Button::Draw(const DRAWITEMSTRUCT& d) {
  const Look& look = CurrentLook();
  const bool pressed = down_ || (d.itemState & ODS_SELECTED);
  COLORREF face = pressed ? look.Color(LookColor::ButtonDown) : hot_ ? look.Color(LookColor::ButtonHot) : look.Color(LookColor::ButtonFace);
  HBRUSH b = CreateSolidBrush(face);
  FillRect(d.hDC, &d.rcItem, b);
  DeleteObject(b);
  HBRUSH frame = CreateSolidBrush(look.Color(LookColor::Frame));
  FrameRect(d.hDC, &d.rcItem, frame);
  DeleteObject(frame);
  if (form() && Control::FromHwnd(d.hwndItem) && (GetWindowLongW(d.hwndItem, GWL_STYLE) & BS_DEFPUSHBUTTON)) {
    RECT in = d.rcItem;
    InflateRect(&in, -1, -1);
    FrameRect(d.hDC, &in, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }
  RECT r = d.rcItem;
  // Only the label shifts by a pixel when pressed; the frame uses the unshifted rectangle.
  if (pressed) OffsetRect(&r, 1, 1);
  SetBkMode(d.hDC, TRANSPARENT);
  ::SetTextColor(d.hDC, (d.itemState & ODS_DISABLED) ? GetSysColor(COLOR_GRAYTEXT) : look.Color(LookColor::ButtonText));
  HGDIOBJ old = SelectObject(d.hDC, fontHandle());
  std::wstring w = Wide(Text());
  // DT_NOPREFIX draws an ampersand as it stands instead of underlining the next letter.
  DrawTextW(d.hDC, w.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  // The device context is lent by the system, so its own font goes back in.
  SelectObject(d.hDC, old);
  if (d.itemState & ODS_FOCUS) {
    RECT f = d.rcItem;
    InflateRect(&f, -3, -3);
    DrawFocusRect(d.hDC, &f);
  }
}

}  // namespace rk::ui
