// The room window's engine factory: RoomEngine.dll loaded by full path from the program's folder
// (again for every engine, never unloaded, as the system counts the loads) and its
// CreateClientEngine called.
#pragma once
#include "client/RoomLifecycle.h"

namespace rk {

class TClientEngineHelper : public IRoomEngineFactory {
 public:
  TClientEngineHelper();
  ~TClientEngineHelper() override;
  TClientEngineHelper(const TClientEngineHelper&) = delete;
  TClientEngineHelper& operator=(const TClientEngineHelper&) = delete;

  // A new engine (the caller's reference), or null when the library or its export is missing.
  IClientEngine* CreateEngine() override;
};

}  // namespace rk
