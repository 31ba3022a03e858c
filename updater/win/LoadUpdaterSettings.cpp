/*
 * Collects the updater's settings from the registry, an ini file and the running process, then
 * hands them to ComposeUpdaterSettings. A source that cannot be read leaves its values unset
 * instead of failing the load.
 */
#include "updater/win/LoadUpdaterSettings.h"

#include <windows.h>

#include "shared/TextCodec.h"
#include "updater/UpdatePaths.h"

namespace rk::updater {
namespace {

class RegKey {
 public:
  explicit RegKey(const std::string& path) {
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key_) != ERROR_SUCCESS) key_ = nullptr;
  }
  ~RegKey() {
    if (key_) RegCloseKey(key_);
  }
  RegKey(const RegKey&) = delete;
  RegKey& operator=(const RegKey&) = delete;
  explicit operator bool() const { return key_ != nullptr; }

  std::optional<std::string> Text(const char* name) const {
    char buf[512];
    DWORD type = 0, size = sizeof buf;
    // A value larger than the buffer makes the query fail, so it counts as missing and is not cut
    // short.
    if (RegQueryValueExA(key_, name, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size) != ERROR_SUCCESS ||
        type != REG_SZ)
      return std::nullopt;
    // The stored bytes need not end in a terminator: stop at the first one or at the size.
    std::string s(buf, size > sizeof buf ? sizeof buf : size);
    s.resize(s.find('\0') == std::string::npos ? s.size() : s.find('\0'));
    return s;
  }
  std::optional<std::uint32_t> Dword(const char* name) const {
    DWORD value = 0, type = 0, size = sizeof value;
    if (RegQueryValueExA(key_, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof value)
      return std::nullopt;
    return value;
  }

 private:
  HKEY key_ = nullptr;
};

std::string FullPath(const std::string& path) {
  char buf[MAX_PATH * 2];
  const DWORD n = GetFullPathNameA(path.c_str(), sizeof buf, buf, nullptr);
  // When the buffer is too small the function returns the size it needs, not a length written, so
  // the path is then kept as it came.
  return n > 0 && n < sizeof buf ? std::string(buf, n) : path;
}

}  // namespace

std::string PlazaKeyPath(const char* word) { return std::string("Software\\") + word + "\\Hall\\Plaza"; }

RegistryValues ReadPlazaRegistry(const std::string& keyPath) {
  RegistryValues v;
  RegKey key(keyPath);
  if (!key) return v;
  v.path = key.Text("Path");
  v.agentArea = key.Dword("AgentArea");
  v.hallType = key.Dword("HallType");
  return v;
}

void ReadOwnSettings(const std::string& folder, RegistryValues& values) {
  const std::u16string path16 = GbkToUtf16(JoinPath(folder, kOwnSettingsFile));
  const std::wstring path(path16.begin(), path16.end());
  if (path.empty() || GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return;
  wchar_t host[512] = {};
  const DWORD n = GetPrivateProfileStringW(L"Update", L"UpdateHost", L"", host, 512, path.c_str());
  // A result of 511 means the text filled the buffer and may have been cut; such a host is dropped
  // rather than used in part.
  if (n > 0 && n < 511) {
    const std::wstring w(host, n);
    values.updateHost = Utf16ToGbk(std::u16string(w.begin(), w.end()));
  }
  const UINT seconds = GetPrivateProfileIntW(L"Update", L"TransferTimeout", 0, path.c_str());
  // The limit is applied before multiplying, which keeps the product within 32 bits: 90000 seconds
  // become 86400, that is 86400000 ms.
  if (seconds > 0) values.transferTimeoutMs = seconds > 86400u ? 86400u * 1000u : seconds * 1000u;
}

UpdaterSettings LoadUpdaterSettings(const char* word, const std::string& modulePath) {
  char module[512] = {}, current[512] = {};
  const DWORD m = GetModuleFileNameA(nullptr, module, sizeof module);
  const DWORD c = GetCurrentDirectoryA(sizeof current, current);
  // On truncation the returned length equals the buffer size, and the path is taken as empty
  // instead of cut.
  const std::string own = modulePath.empty() ? std::string(module, m < sizeof module ? m : 0) : modulePath;
  RegistryValues reg = ReadPlazaRegistry(PlazaKeyPath(word));
  // A relative Path is resolved against the current directory of the process.
  if (reg.path && !reg.path->empty()) reg.path = FullPath(*reg.path);
  const std::string ownFolder = FolderOf(own);
  // The empty check protects size() - 1 from wrapping around. The last character of the folder is
  // cut off before the file name is joined to it.
  if (!ownFolder.empty()) ReadOwnSettings(ownFolder.substr(0, ownFolder.size() - 1), reg);
  return ComposeUpdaterSettings(own, std::string(current, c < sizeof current ? c : 0), reg);
}

}  // namespace rk::updater
