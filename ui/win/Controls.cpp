/*
 * Implements the small controls in two manners. Panel, Label, Gauge and Image own their windows
 * and draw in Paint, into the buffer that the base class prepares. Button and the check boxes wrap
 * system buttons and react to notifications that the parent reflects. Setters store the state and
 * invalidate, so drawing happens later, from the stored values. Image also runs a timer, which it
 * starts and stops as its visibility changes.
 */
#include "ui/win/Controls.h"

#include <algorithm>

#include "ui/FontText.h"
#include "ui/WebAddress.h"
#include "ui/win/Answers.h"
#include "ui/win/Application.h"
#include "ui/win/Form.h"

namespace rk::ui {

Look& CurrentLook() {
  static Look look;
  return look;
}

// Panel

Panel::Panel(Control* parent) : Control(parent) { CreateOwn(WS_VISIBLE | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT); }

void Panel::SetPicture(const std::string& bytes) {
  if (bytes.empty()) picture_.Clear();
  else picture_.LoadFromBytes(bytes);
  Invalidate();
}

LRESULT Panel::Handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
  if (msg == WM_LBUTTONDOWN && dragsForm_ && form()) {
    // The base call comes first so that OnMouseDown is raised before the form starts its move.
    LRESULT r = Control::Handle(msg, wp, lp, handled);
    form()->BeginMoveDrag();
    handled = true;
    return r;
  }
  return Control::Handle(msg, wp, lp, handled);
}

void Panel::Paint(HDC dc, const RECT& rc) {
  // Without a picture nothing is drawn and the background fill of the base class remains.
  if (!picture_.empty()) picture_.Draw(dc, 0, 0, rc.right, rc.bottom);
}

// Label

Label::Label(Control* parent) : Control(parent) { CreateOwn(WS_VISIBLE); }

void Label::SetText(const std::string& gbk) {
  // The text lives in the object and not in the window caption; Paint reads it from here.
  text_ = gbk;
  Invalidate();
}

LRESULT Label::Handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
  if (msg == WM_LBUTTONUP && OnClick) {
    // Raises OnMouseUp before OnClick.
    Control::Handle(msg, wp, lp, handled);
    OnClick();
    handled = true;
    return 0;
  }
  return Control::Handle(msg, wp, lp, handled);
}

void Label::Paint(HDC dc, const RECT& rc) {
  SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, enabled() ? textColor() : GetSysColor(COLOR_GRAYTEXT));
  RECT r = rc;
  std::wstring w = Wide(text_);
  // DT_NOPREFIX draws an ampersand as it is instead of underlining the next letter.
  DrawTextW(dc, w.c_str(), static_cast<int>(w.size()), &r, align_ | DT_NOPREFIX | (wrap_ ? DT_WORDBREAK : DT_SINGLELINE));
}

// LinkLabel

LinkLabel::LinkLabel(Control* parent) : Label(parent) {
  SetTextColor(CurrentLook().Color(LookColor::Link));
  // Going through the parsed form adds the underline and leaves the other font attributes as they
  // were.
  FontText f = ParseFontText(font());
  f.underline = true;
  SetFont(FormatFontText(f));
}

LRESULT LinkLabel::Handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
  if (msg == WM_SETCURSOR) {
    SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32649)));
    handled = true;
    return TRUE;
  }
  if (msg == WM_LBUTTONUP && !OnClick) {
    // Used only when no OnClick is set. An Url that fails the check is ignored, yet the click
    // still counts as handled.
    if (IsHttpAddress(Url)) Answers().OpenAddress(Url);
    handled = true;
    return 0;
  }
  return Label::Handle(msg, wp, lp, handled);
}

void LinkLabel::Paint(HDC dc, const RECT& rc) { Label::Paint(dc, rc); }

// Button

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
        // The handler gets the key by reference and may change it: turning 'a' into 'A' passes 'A'
        // on, and setting it to 0 swallows the key.
        char16_t key = static_cast<char16_t>(wp);
        OnKeyPress(key);
        handled = true;
        if (key == 0) return 0;
        return CallDefault(msg, key, lp);
      }
      break;
    case WM_MOUSEMOVE:
      // TrackMouseEvent reports one leave per request. hot_ keeps each move from asking again, and
      // clearing it on WM_MOUSELEAVE lets the next entry ask anew.
      if (!hot_) {
        hot_ = true;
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
      // The default procedure has to store the new caption first, since Draw reads it back through
      // Text().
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
    // Goes through Click, so user clicks and calls from code take the same path.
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
  // Pressed outranks hot: a latched button keeps its pressed face while the mouse is over it.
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
  // Shifts the caption one pixel right and down, so the button seems to sink.
  if (pressed) OffsetRect(&r, 1, 1);
  SetBkMode(d.hDC, TRANSPARENT);
  ::SetTextColor(d.hDC, (d.itemState & ODS_DISABLED) ? GetSysColor(COLOR_GRAYTEXT) : look.Color(LookColor::ButtonText));
  // The device context belongs to the system, so its former font is put back after drawing.
  HGDIOBJ old = SelectObject(d.hDC, fontHandle());
  std::wstring w = Wide(Text());
  DrawTextW(d.hDC, w.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(d.hDC, old);
  if (d.itemState & ODS_FOCUS) {
    RECT f = d.rcItem;
    InflateRect(&f, -3, -3);
    DrawFocusRect(d.hDC, &f);
  }
}

// CheckBox, RadioButton

CheckBox::CheckBox(Control* parent, const std::string& caption) : CheckBox(parent, caption, BS_CHECKBOX) {}

CheckBox::CheckBox(Control* parent, const std::string& caption, DWORD style) : Control(parent) {
  CreateSystem(L"BUTTON", WS_VISIBLE | WS_TABSTOP | style, 0, Wide(caption));
}

void CheckBox::SetChecked(bool on) { SendMessageW(hwnd_, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0); }

bool CheckBox::checked() const { return SendMessageW(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED; }

bool CheckBox::Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  if (msg == WM_COMMAND && HIWORD(wp) == BN_CLICKED) {
    // Reads the old mark and sets its opposite; this must precede OnClick, whose handler may ask
    // for checked().
    SetChecked(!checked());
    if (OnClick) OnClick();
    return true;
  }
  return false;
}

RadioButton::RadioButton(Control* parent, const std::string& caption) : CheckBox(parent, caption, BS_RADIOBUTTON) {}

void RadioButton::SetChecked(bool on) {
  CheckBox::SetChecked(on);
  if (!on || !parent()) return;
  // Looks at direct children of the same parent only, so radio buttons on two panels form two
  // groups. Other kinds of control fail the cast and are skipped.
  for (Control* c : parent()->children())
    if (auto* r = dynamic_cast<RadioButton*>(c); r && r != this) r->CheckBox::SetChecked(false);
}

bool RadioButton::Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  if (msg == WM_COMMAND && HIWORD(wp) == BN_CLICKED) {
    // Sets true instead of toggling: a click on a checked radio button leaves it checked and still
    // raises OnClick.
    SetChecked(true);
    if (OnClick) OnClick();
    return true;
  }
  return false;
}

// Gauge

Gauge::Gauge(Control* parent) : Control(parent) { CreateOwn(WS_VISIBLE); }

void Gauge::SetPosition(int percent) {
  // Keeps the bar inside the frame: 130 becomes 100 and -5 becomes 0.
  position_ = std::clamp(percent, 0, 100);
  Invalidate();
}

void Gauge::Paint(HDC dc, const RECT& rc) {
  FillRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  RECT bar = rc;
  // Multiplies before dividing, as integer division first would give 0 below 100. A width of 150
  // at 33 percent gives 4950 / 100 = 49 pixels.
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

// Image

Image::Image(Control* parent) : Control(parent) { CreateOwn(WS_VISIBLE); }

Image::~Image() {
  // hwnd_ is still valid here, because the base destructor that destroys the window runs
  // afterwards.
  if (timer_ && hwnd_) KillTimer(hwnd_, 1);
}

bool Image::LoadPicture(const std::string& bytes) {
  bool ok = picture_.LoadFromBytes(bytes);
  // A new picture may have fewer frames, so the old index must not survive; Animate then reads the
  // delay of frame 0.
  frame_ = 0;
  Animate();
  Invalidate();
  return ok;
}

// Decides alone whether timer 1 runs, so it can be called after any change. Setting the same timer
// ID again replaces the interval, which gives each frame its own delay, with at least 20 ms even
// when the picture says 0.
void Image::Animate() {
  const bool want = picture_.frameCount() > 1 && hwnd_ && IsWindowVisible(hwnd_);
  if (want) {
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
      // Wraps around: three frames run 0, 1, 2, 0.
      frame_ = (frame_ + 1) % picture_.frameCount();
      Invalidate();
    }
    // Sets the delay of the new frame, or stops the timer if the image is no longer visible.
    Animate();
    return 0;
  }
  if (msg == kVisibilityChanged || (msg == WM_SHOWWINDOW && lp == 0)) {
    if (msg == kVisibilityChanged) handled = true;
    // ID 2 is not a running timer; the posted message only brings control back here to call
    // Animate.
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
    // Centred at its own size. A picture larger than the client area gets a negative offset: width
    // 140 in 100 starts at -20, so both sides are cut equally.
    picture_.Draw(dc, (rc.right - picture_.width()) / 2, (rc.bottom - picture_.height()) / 2, picture_.width(),
                  picture_.height(), frame_);
  }
}

}  // namespace rk::ui
