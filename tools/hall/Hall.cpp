// Hall.exe, the lobby's stand-in for tests: records that it was started in "HallStarted.txt" beside
// itself (its command line, its own path and its working folder, in the ANSI code page). As the
// lobby starts the room client with the signed-in user's account and password, it then starts
// Client.exe beside it with RK_HALL_ACCOUNT and RK_HALL_PASSWORD when both are set (./dev run
// --chain sets them for the local test account), and ends.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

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

  wchar_t account[64] = {}, password[64] = {};
  const DWORD a = GetEnvironmentVariableW(L"RK_HALL_ACCOUNT", account, 64);
  const DWORD p = GetEnvironmentVariableW(L"RK_HALL_PASSWORD", password, 64);
  if (a == 0 || a >= 64 || p == 0 || p >= 64) return 0;
  std::wcscpy(slash + 1, L"Client.exe");
  if (GetFileAttributesW(record) == INVALID_FILE_ATTRIBUTES) return 0;
  wchar_t command[MAX_PATH + 160] = {};
  std::swprintf(command, sizeof command / sizeof command[0], L"\"%ls\" \"%ls\" \"%ls\"", record, account, password);
  *slash = 0;  // the program's folder is the client's working folder
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  std::wstring client = std::wstring(record) + L"\\Client.exe";
  if (!CreateProcessW(client.c_str(), command, nullptr, nullptr, FALSE, 0, nullptr, record, &si, &pi)) return 1;
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return 0;
}
