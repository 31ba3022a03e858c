#include <winsock2.h>  // before windows.h
#include <windows.h>

#include "client/win/AvSetStore.h"

#include "shared/IniFile.h"
#include "shared/TextCodec.h"

namespace rk::win {

std::optional<std::int32_t> AvSetIniFile::ReadInt(const std::string& section, const std::string& key) {
  IniFile ini;
  if (!ini.Load(files_, path_) || !ini.ValueExists(section, key)) return std::nullopt;
  std::int32_t v = 0;
  if (!IniFile::ParseInteger(ini.ReadString(section, key), v)) return std::nullopt;
  return v;
}

bool AvSetIniFile::WriteInt(const std::string& section, const std::string& key, std::int32_t value) {
  IniFile ini;
  ini.Load(files_, path_);  // a missing file starts empty
  ini.WriteInteger(section, key, value);
  return ini.Save(files_, path_);
}

bool Win32AvSetRegistry::WriteInt(const std::string& key, const std::string& name, std::int32_t value) {
  const std::u16string k = GbkToUtf16(key), n = GbkToUtf16(name);
  HKEY h = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, reinterpret_cast<LPCWSTR>(k.c_str()), 0, nullptr, 0, KEY_WRITE, nullptr, &h,
                      nullptr) != ERROR_SUCCESS)
    return false;
  const DWORD v = DWORD(value);
  const bool ok = RegSetValueExW(h, reinterpret_cast<LPCWSTR>(n.c_str()), 0, REG_DWORD,
                                 reinterpret_cast<const BYTE*>(&v), sizeof v) == ERROR_SUCCESS;
  RegCloseKey(h);
  return ok;
}

std::string ProgramAvSetPath() {
  wchar_t exe[MAX_PATH * 2] = {};
  const DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH * 2);
  std::wstring path(exe, n);
  const auto slash = path.find_last_of(L"\\/");
  path = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
  return Utf16ToGbk(std::u16string(path.begin(), path.end())) + kAvSetFile;
}

}  // namespace rk::win
