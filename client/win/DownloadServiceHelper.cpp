/*
 * Loads the engine library from this module's own folder, asks its exported factory for one
 * service and holds both until they are given back. CreateInstance starts by closing what was
 * held, and a failed call leaves neither library nor service behind. The destructor closes as
 * well, so an owner may simply drop the helper.
 */
#include "client/win/DownloadServiceHelper.h"

#include "shared/Debug.h"
#include "shared/win/ModuleFolder.h"

namespace rk {

TDownloadServiceHelper::TDownloadServiceHelper(std::string library) : library_(std::move(library)) {
  WriteDebugLine("TDownLoadServiceHelper.Create called");
}

TDownloadServiceHelper::~TDownloadServiceHelper() {
  CloseInstance();
  WriteDebugLine("TDownLoadServiceHelper.Destroy called");
}

bool TDownloadServiceHelper::CreateInstance() {
  CloseInstance();
  static const int anchor = 0;  // an address inside this module: the library lies beside it
  module_ = LoadLibraryBeside(library_.c_str(), &anchor);
  if (!module_) {
    WriteLog(library_ + " could not be loaded");
    return false;
  }
  auto create = reinterpret_cast<CreateDownLoadServiceFn>(
      reinterpret_cast<void*>(GetProcAddress(module_, "CreateDownLoadService")));
  if (!create) {
    WriteLog(library_ + " has no CreateDownLoadService");
    CloseInstance();
    return false;
  }
  IDownLoadService* service = nullptr;
  try {
    // The pointer starts null and is reset after an exception, so a factory that throws and one
    // that hands back nothing take the same failure path.
    create(&service);
  } catch (...) {
    service = nullptr;
  }
  if (!service) {
    WriteLog(library_ + ": CreateDownLoadService gave no service");
    CloseInstance();
    return false;
  }
  service_ = service;
  WriteDebugLine("TDownLoadServiceHelper.CreateInstance successed");
  return true;
}

bool TDownloadServiceHelper::CloseInstance() {
  // The service goes before the library: its code lives in the module, and Release after
  // FreeLibrary would jump into unloaded memory.
  if (service_) {
    IDownLoadService* service = service_;
    service_ = nullptr;
    service->Release();
  }
  if (module_) {
    FreeLibrary(module_);
    module_ = nullptr;
  }
  WriteDebugLine("TDownLoadServiceHelper.CloseInstance() successed");
  return true;
}

}  // namespace rk
