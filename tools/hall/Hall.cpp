// Hall.exe, the lobby's stand-in for tests: records that it was started in "HallStarted.txt" beside
// itself (its command line, its own path and its working folder, in the ANSI code page), then ends.
#include <windows.h>

#include <cstdio>
#include <cwchar>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  wchar_t record[MAX_PATH + 32] = {};
  const DWORD n = GetModuleFileNameW(nullptr, record, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return 1;
  wchar_t* slash = std::wcsrchr(record, L'\\');
  if (!slash) return 1;
  std::wcscpy(slash + 1, L"HallStarted.txt");
  char module[MAX_PATH * 2] = {}, folder[MAX_PATH * 2] = {};
  GetModuleFileNameA(nullptr, module, sizeof module);
  GetCurrentDirectoryA(sizeof folder, folder);
  std::FILE* f = _wfopen(record, L"ab");
  if (!f) return 1;
  std::fprintf(f, "command line: %s\r\nprogram: %s\r\nworking folder: %s\r\n", GetCommandLineA(), module, folder);
  std::fclose(f);
  return 0;
}
