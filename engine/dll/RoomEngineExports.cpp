// RoomEngine.dll: the room engine's exports. Every export catches everything: nothing thrown
// leaves the library.
#include "engine/win/EngineWinSeams.h"

#include "engine/ClientEngine.h"
#include "shared/ClientEngineInf.h"
#include "shared/Debug.h"
#include "shared/win/Win32Platform.h"

namespace {
void* g_ownApplication = reinterpret_cast<void*>(1);  // the library's own, before any host's
void* g_application = g_ownApplication;
}  // namespace

// The host hands its application object at start and nothing at its end.
extern "C" void WINAPI SetApplication(void* app) {
  static void* remembered = nullptr;
  if (app) {
    remembered = g_application;
    g_application = app;
  } else if (remembered) {
    g_application = remembered;
    remembered = nullptr;
  }
}

extern "C" void WINAPI CreateClientEngine(rk::IClientEngine** engine) {
  if (!engine) return;
  *engine = nullptr;
  try {
    rk::win::InstallModuleLog();
    *engine = rk::CreateEngine(rk::win::MakeEngineEnv());
  } catch (...) {
    rk::WriteLog("CreateClientEngine: the engine could not be created");
  }
}
