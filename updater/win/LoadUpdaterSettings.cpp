#include "updater/win/LoadUpdaterSettings.h"

#include <windows.h>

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
  v.updateHost = key.Text("UpdateHost");
  return v;
}

UpdaterSettings LoadUpdaterSettings(const char* word) {
  char module[512] = {}, current[512] = {};
  const DWORD m = GetModuleFileNameA(nullptr, module, sizeof module);
  const DWORD c = GetCurrentDirectoryA(sizeof current, current);
  RegistryValues reg = ReadPlazaRegistry(PlazaKeyPath(word));
  if (reg.path && !reg.path->empty()) reg.path = FullPath(*reg.path);
  return ComposeUpdaterSettings(std::string(module, m < sizeof module ? m : 0),
                                std::string(current, c < sizeof current ? c : 0), reg);
}

}  // namespace rk::updater
