// LumoGameEngine.dll's entry: a plain DllMain (no application object) that fills the host folder.
#include <windows.h>

#include <cstring>
#include <string>

#include "engine2d/win/CoreRect.h"

extern "C" char g_szBaseDirect[260];

namespace lumo {
void ShutdownSoundService();
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) {
    DisableThreadLibraryCalls(instance);
    const std::string folder = rk::e2d::win::HostProgramFolder();
    const std::size_t n = folder.size() < sizeof g_szBaseDirect ? folder.size() : 0;
    std::memcpy(g_szBaseDirect, folder.data(), n);
    g_szBaseDirect[n] = '\0';
  }
  // At process exit the players' threads are gone: the service is left alone then.
  if (reason == DLL_PROCESS_DETACH && !reserved) lumo::ShutdownSoundService();
  return TRUE;
}
