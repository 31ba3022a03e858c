// LumoGameEngine.dll's entry: a plain DllMain (no application object) that fills the host folder.
#include <windows.h>

#include <cstring>
#include <string>

#include "engine2d/win/CoreRect.h"

extern "C" char g_szBaseDirect[260];

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    DisableThreadLibraryCalls(instance);
    const std::string folder = rk::e2d::win::HostProgramFolder();
    const std::size_t n = folder.size() < sizeof g_szBaseDirect ? folder.size() : 0;
    std::memcpy(g_szBaseDirect, folder.data(), n);
    g_szBaseDirect[n] = '\0';
  }
  return TRUE;
}
