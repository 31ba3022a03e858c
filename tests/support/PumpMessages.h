// A wait on a condition that this thread's window messages bring about.
#pragma once
#include <windows.h>

namespace rk::test {

// Pumps this thread's messages until done() holds or ceilingMs have passed; false on the ceiling.
template <class F>
bool PumpMessagesUntil(F done, DWORD ceilingMs = 10000) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > ceilingMs) return false;
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
  return true;
}

}  // namespace rk::test
