// The keyboard's state as the widgets read it (the high bit of GetKeyState).
#pragma once
#include <windows.h>

#include "engine2d/widgets/Seams.h"

namespace lumo::widgets {

class Win32KeyState : public rk::e2d::IKeyState {
 public:
  bool IsDown(int virtualKey) override { return (GetKeyState(virtualKey) & 0x8000) != 0; }
};

}  // namespace lumo::widgets
