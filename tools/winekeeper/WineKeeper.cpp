// WineKeeper [READY-FILE]
// Attaches to the desktop (so that Wine starts its desktop process now, from this program, whose
// standard handles are the caller's /dev/null) and keeps it in use until the process is ended. A
// test whose first window started the desktop process would leave that process holding CTest's
// output pipe, and the desktop closes between tests when no program uses it. READY-FILE, when
// given, is created once the desktop window exists.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
  if (!GetDesktopWindow()) return 1;
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv && argc > 1) {
    HANDLE ready = CreateFileW(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (ready != INVALID_HANDLE_VALUE) CloseHandle(ready);
  }
  if (argv) LocalFree(argv);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  return 0;
}
