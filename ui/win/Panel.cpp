/*
 * Shows an optional picture stretched over its window and can turn a mouse press into a move of
 * the whole form.
 */
#include "ui/win/Panel.h"

#include "ui/win/Form.h"

namespace rk::ui {

Panel::Panel(Control* parent) : Control(parent) { CreateOwn(WS_VISIBLE | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT); }

void Panel::SetPicture(const std::string& bytes) {
  // Loading clears the old picture first, so bytes that are refused don't leave the previous one
  // showing.
  if (bytes.empty()) picture_.Clear();
  else picture_.LoadFromBytes(bytes);
  Invalidate();
}

LRESULT Panel::Handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
  if (msg == WM_LBUTTONDOWN && dragsForm_ && form()) {
    // The base class sees the press before the drag begins, and its result is the one returned.
    LRESULT r = Control::Handle(msg, wp, lp, handled);
    form()->BeginMoveDrag();
    handled = true;
    return r;
  }
  return Control::Handle(msg, wp, lp, handled);
}

void Panel::Paint(HDC dc, const RECT& rc) {
  if (!picture_.empty()) picture_.Draw(dc, 0, 0, rc.right, rc.bottom);
}

}  // namespace rk::ui
