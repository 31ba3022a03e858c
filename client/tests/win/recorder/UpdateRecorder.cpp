// Stand-in update program for the update download's tests: writes "update-ran.txt" beside itself
// with its command line, proving that it was started and how.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  wchar_t done[MAX_PATH + 32], part[MAX_PATH + 40];
  DWORD n = GetModuleFileNameW(nullptr, done, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return 1;
  while (n > 0 && done[n - 1] != L'\\') --n;
  lstrcpyW(done + n, L"update-ran.txt");
  lstrcpyW(part, done);
  lstrcatW(part, L".part");
  const wchar_t* line = GetCommandLineW();
  char text[4096];
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, line, -1, text, sizeof text, nullptr, nullptr);
  if (bytes <= 0) return 1;
  HANDLE f = CreateFileW(part, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  const DWORD size = static_cast<DWORD>(bytes - 1);  // without the terminating zero
  const bool ok = WriteFile(f, text, size, &written, nullptr) && written == size;
  CloseHandle(f);
  // Renamed when complete, so that a reader never sees half a line.
  return ok && MoveFileExW(part, done, MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
