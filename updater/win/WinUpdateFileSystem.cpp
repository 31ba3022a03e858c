#include "updater/win/WinUpdateFileSystem.h"

#include <windows.h>
#include <dbghelp.h>
#include <shlwapi.h>

namespace rk::updater {

bool WinUpdateFileSystem::FileExists(const std::string& path) {
  if (!PathFileExistsA(path.c_str())) return false;
  const DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool WinUpdateFileSystem::MakeFolders(const std::string& folder) {
  return MakeSureDirectoryPathExists(folder.c_str()) != FALSE;
}

std::FILE* WinUpdateFileSystem::OpenRead(const std::string& path) { return std::fopen(path.c_str(), "rb"); }

std::FILE* WinUpdateFileSystem::OpenWrite(const std::string& path, std::uint32_t& error) {
  SetLastError(0);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  error = f ? 0 : GetLastError();
  return f;
}

bool WinUpdateFileSystem::Remove(const std::string& path) { return DeleteFileA(path.c_str()) != FALSE; }

bool WinUpdateFileSystem::Replace(const std::string& from, const std::string& to, std::uint32_t& error) {
  const bool ok = MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
  error = ok ? 0 : GetLastError();
  return ok;
}

}  // namespace rk::updater
