// Shared helpers of the form layer's window tests.
#pragma once
#include <windows.h>

#include <functional>

#include "ui/win/Application.h"

namespace rk::ui::test {

// Handles messages until done() holds; false after ceilingMs.
inline bool PumpUntil(Application& app, const std::function<bool()>& done, DWORD ceilingMs = 5000) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > ceilingMs) return false;
    app.ProcessMessages();
    if (!done()) MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return true;
}

}  // namespace rk::ui::test
