/*
 * Builds the settings file's path from the running program's own location.
 */
#include <winsock2.h>  // before windows.h
#include <windows.h>

#include "client/win/AvSetStore.h"

#include "shared/TextCodec.h"

namespace rk::win {

std::string ProgramAvSetPath() {
  wchar_t exe[MAX_PATH * 2] = {};
  const DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH * 2);
  std::wstring path(exe, n);
  const auto slash = path.find_last_of(L"\\/");
  // Keeps the slash: C:\App\a.exe gives C:\App\. With no slash the bare file name remains.
  path = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
  return Utf16ToGbk(std::u16string(path.begin(), path.end())) + kAvSetFile;
}

}  // namespace rk::win
