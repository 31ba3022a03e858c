/*
 * Loads the engine library that lies beside this module and calls its exported factory, logging a
 * missing library or export and returning null for it.
 */
#include "client/win/ClientEngineHelper.h"

#include <windows.h>

#include "shared/Debug.h"
#include "shared/win/ModuleFolder.h"

namespace rk {

TClientEngineHelper::TClientEngineHelper() { WriteDebugLine("TClientEngineHelper.Create called"); }

TClientEngineHelper::~TClientEngineHelper() { WriteDebugLine("TClientEngineHelper.Destroy called"); }

IClientEngine* TClientEngineHelper::CreateEngine() {
  static const int anchor = 0;  // an address inside this module: the library lies beside it
  HMODULE dll = LoadLibraryBeside("RoomEngine.dll", &anchor);
  if (!dll) {
    WriteLog("RoomEngine.dll could not be loaded");
    return nullptr;
  }
  auto create = reinterpret_cast<CreateClientEngineFn>(reinterpret_cast<void*>(GetProcAddress(dll, "CreateClientEngine")));
  if (!create) {
    WriteLog("RoomEngine.dll has no CreateClientEngine");
    return nullptr;
  }
  IClientEngine* engine = nullptr;
  try {
    // No exception of the factory leaves this method. The pointer is reset because the call may
    // have written it before throwing, and the caller must then see null.
    create(&engine);
  } catch (...) {
    engine = nullptr;
  }
  if (engine) WriteDebugLine("TClientEngineHelper.CreateInstance successed");
  return engine;
}

}  // namespace rk
