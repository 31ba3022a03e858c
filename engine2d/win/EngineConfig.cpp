#include "engine2d/win/EngineConfig.h"

#include <windows.h>

#include "engine2d/win/CoreRect.h"

namespace rk::e2d::win {

std::string EngineConfigPath() {
  char exe[MAX_PATH + 1] = {};
  const DWORD n = GetModuleFileNameA(nullptr, exe, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return {};
  return ConfigPath(HostProgramFolder(), std::string_view(exe, n));
}

EngineConfig ReadEngineConfig(const std::string& path) {
  EngineConfig c;
  if (path.empty()) return c;
  // Read as signed values so that negative and huge settings are seen as such, then checked.
  auto read = [&](const char* key, int fallback) {
    return static_cast<long long>(static_cast<INT>(GetPrivateProfileIntA("tovra", key, fallback, path.c_str())));
  };
  c.layered = LayeredFromConfig(read("UpdateToLayerWindow", 1));
  c.intervals = CheckedIntervals(read("UpdateInterval", 40), read("LayerInterval", 15));
  return c;
}

}  // namespace rk::e2d::win
