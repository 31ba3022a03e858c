// The keyboard's state and the input method of the engine's window for the Win32 widgets.
#pragma once
#include <windows.h>
#include <imm.h>

#include "engine2d/widgets/Seams.h"

namespace rk::e2d::win {

class WinKeyState : public IKeyState {
 public:
  bool IsDown(int virtualKey) override { return (GetKeyState(virtualKey) & 0x8000) != 0; }
};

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
