// The input method of the engine's window for a password box (the key state is Win32Keys.h).
#pragma once
#include <windows.h>
#include <imm.h>

#include "engine2d/widgets/Seams.h"

namespace rk::e2d::win {

// A password box's input method: the window's context is detached, closed and attached again; the
// open state it had is put back afterwards.
class WinInputMethod : public IInputMethod {
 public:
  explicit WinInputMethod(HWND window) : window_(window) {}
  void CloseForPassword() override;
  void Restore() override;

 private:
  HWND window_;
  HIMC saved_ = nullptr;
  bool wasOpen_ = false;
};

}  // namespace rk::e2d::win
