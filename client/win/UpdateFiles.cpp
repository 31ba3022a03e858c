/*
 * Deletes one file through the ANSI Win32 call and tells an already missing file from a real
 * failure by the thread's last error.
 */
#include "client/win/UpdateFiles.h"

#include <windows.h>

namespace rk::win {

bool Win32FileRemover::RemoveFile(const std::string& path) {
  if (DeleteFileA(path.c_str())) return true;
  const DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

}  // namespace rk::win
