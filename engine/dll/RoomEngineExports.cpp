// RoomEngine.dll: the room engine's exports. Every export catches everything: nothing thrown
// leaves the library.
#include "engine/win/EngineWinSeams.h"
#include "engine/win/HostApplication.h"

#include "engine/ClientEngine.h"
#include "shared/ClientEngineInf.h"
#include "shared/Debug.h"
#include "shared/win/Win32Platform.h"

// The host hands its application object at start and nothing at its end.
extern "C" void WINAPI SetApplication(void* app) { rk::win::SetHostApplication(app); }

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
