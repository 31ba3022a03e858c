/*
 * Paints text on a transparent background and turns a released left button into a click. LinkLabel
 * adds the link look and answers clicks itself only while OnClick is empty; otherwise they go on
 * to Label::Handle.
 */
#include "ui/win/Label.h"

#include "ui/FontText.h"
#include "ui/WebAddress.h"
#include "ui/win/Answers.h"

namespace rk::ui {

Label::Label(Control* parent) : Control(parent) { CreateOwn(WS_VISIBLE); }

void Label::SetText(const std::string& gbk) {
  text_ = gbk;
  Invalidate();
}

LRESULT Label::Handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
  if (msg == WM_LBUTTONUP && OnClick) {
    // The base class sees the message before OnClick runs, so its own work is done whatever the
    // handler does.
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
  DrawTextW(dc, w.c_str(), static_cast<int>(w.size()), &r, align_ | DT_NOPREFIX | (wrap_ ? DT_WORDBREAK : DT_SINGLELINE));
}

// LinkLabel

LinkLabel::LinkLabel(Control* parent) : Label(parent) {
  SetTextColor(CurrentLook().Color(LookColor::Link));
  // The underline is added to the current font text, which keeps its other settings.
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
    // An address that fails the test is not opened, yet the click still counts as handled.
    if (IsHttpAddress(Url)) Answers().OpenAddress(Url);
    handled = true;
    return 0;
  }
  return Label::Handle(msg, wp, lp, handled);
}

void LinkLabel::Paint(HDC dc, const RECT& rc) { Label::Paint(dc, rc); }

}  // namespace rk::ui
