// The update form's loader of the download service: RoomEngine.dll loaded by full path from the
// program's folder, its CreateDownLoadService called for a service of our own. The library stays
// loaded until CloseInstance, which releases the service first (its last release cancels and waits
// for the tasks still running).
#pragma once
#include <windows.h>

#include <string>

#include "shared/DownloadInf.h"

namespace rk {

inline constexpr const char* kEngineLibraryName = "RoomEngine.dll";

class TDownloadServiceHelper {
 public:
  // library: a plain file name beside the program (tests name a missing one).
  explicit TDownloadServiceHelper(std::string library = kEngineLibraryName);
  ~TDownloadServiceHelper();
  TDownloadServiceHelper(const TDownloadServiceHelper&) = delete;
  TDownloadServiceHelper& operator=(const TDownloadServiceHelper&) = delete;

  // CloseInstance, then a new service; false (no service) when the library or its export is missing.
  bool CreateInstance();
  bool CloseInstance();
  // The service reference the form calls through (null while there is none).
  IDownLoadService** ServiceRef() { return &service_; }
  IDownLoadService* service() const { return service_; }

 private:
  std::string library_;
  HMODULE module_ = nullptr;
  IDownLoadService* service_ = nullptr;
};

}  // namespace rk
