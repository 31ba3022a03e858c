/*
 * Mouse messages become a state, the state picks the frame to draw, and the parent hears of each
 * event through OnNotify. Create must succeed first, since it loads the frames and takes the
 * control's size from them.
 */
#include "updater/win/Button.h"

#include "updater/win/WindowHost.h"

namespace DUI {

bool Button::Create(Control* parent, Button& button, POINT position, const char* resourceName) {
  if (button.sprite_.loaded() || !parent || !parent->host()) return false;
  if (!button.sprite_.Load(resourceName, parent->host()->instance(), 1, 5)) return false;
  return button.Attach(parent, position.x, position.y, static_cast<int>(button.sprite_.frameWidth()),
                       static_cast<int>(button.sprite_.frameHeight()));
}

void Button::Notify(int event) {
  if (parent_) parent_->OnNotify(this, event, 0, 0);
}

void Button::Paint(const RECT&, Gdiplus::Graphics& g) { sprite_.DrawFrame(g, static_cast<unsigned>(state_), 0, 0); }

void Button::OnMouseMove(UINT, POINT) {
  // Moving over a pressed button leaves it pressed, and kEntered is sent once per visit.
  if (state_ == kNormal) {
    state_ = kHover;
    Invalidate();
    Notify(kEntered);
  }
  SetCursor(LoadCursor(nullptr, IDC_HAND));
}

void Button::OnMouseLeave(UINT, POINT) {
  state_ = kNormal;
  Invalidate();
  Notify(kLeft);
}

void Button::OnLButtonDown(UINT, POINT) {
  state_ = kDown;
  Invalidate();
  Notify(kPressed);
}

void Button::OnLButtonUp(UINT, POINT) {
  // Leaving the button resets the state, so a press that is released elsewhere or after a leave is
  // no click.
  if (state_ == kDown) {
    state_ = kHover;
    Invalidate();
    Notify(kClicked);
  }
  Notify(kReleased);
}

}  // namespace DUI
