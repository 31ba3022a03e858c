// Export of the download service.
#include "engine/win/DownloadThread.h"
#include "shared/win/Win32Platform.h"

extern "C" void WINAPI CreateDownLoadService(IDownLoadService** service) {
  if (!service) return;
  *service = nullptr;
  // A log that cannot be installed must not keep the caller from getting the service.
  try {
    rk::win::InstallModuleLog();
  } catch (...) {
  }
  *service = rk::win::NewWin32DownLoadService();
}
