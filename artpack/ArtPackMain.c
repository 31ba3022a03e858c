// The resource library holds no code of its own: its entry point only answers that it loaded.
#include <windows.h>

BOOL WINAPI ArtPackEntry(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  (void)instance;
  (void)reason;
  (void)reserved;
  return TRUE;
}
