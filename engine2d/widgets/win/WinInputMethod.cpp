/*
 * Switches a window's input method off and later back to its earlier state; a non-null saved_
 * marks the time between, so a repeated close cannot overwrite wasOpen_.
 */
#include "engine2d/widgets/win/WinInputMethod.h"

namespace rk::e2d::win {

void WinInputMethod::CloseForPassword() {
  if (!window_ || saved_) return;
  HIMC context = ImmAssociateContext(window_, nullptr);
  if (!context) return;
  wasOpen_ = ImmGetOpenStatus(context) != FALSE;
  ImmSetOpenStatus(context, FALSE);
  ImmAssociateContext(window_, context);
  saved_ = context;
}

void WinInputMethod::Restore() {
  if (!saved_) return;
  ImmSetOpenStatus(saved_, wasOpen_ ? TRUE : FALSE);
  if (IsWindow(window_)) ImmAssociateContext(window_, saved_);
  saved_ = nullptr;
}

}  // namespace rk::e2d::win
