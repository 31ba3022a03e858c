// The update procedure's files on Windows. Paths arrive as GBK and go to the wide functions through
// an explicit code page 936 conversion; a path that does not convert exactly or is MAX_PATH
// characters or longer is refused (ERROR_FILENAME_EXCED_RANGE or ERROR_NO_UNICODE_TRANSLATION).
// Nothing is written through a folder that is a reparse point (junction, symbolic link, mount
// point), nor into a file that is one (ERROR_CANT_ACCESS_FILE).
#pragma once
#include <string>

#include "updater/UpdateFileSystem.h"

namespace rk::updater {

class WinUpdateFileSystem : public IUpdateFileSystem {
 public:
  // Folders of root and above it are trusted as they are; every folder below it is checked. An
  // empty root checks every folder below the drive's root.
  explicit WinUpdateFileSystem(std::string root = {});

  bool FileExists(const std::string& path) override;
  bool MakeFolders(const std::string& folder) override;
  std::FILE* OpenRead(const std::string& path) override;
  std::FILE* OpenWrite(const std::string& path, std::uint32_t& error) override;
  bool CloseWrite(std::FILE* file) override;
  bool Remove(const std::string& path) override;
  bool Replace(const std::string& from, const std::string& to, std::uint32_t& error) override;

 private:
  std::wstring root_;
};

// The path as a wide path for the file functions: "\" separators, code page 936; false (with the
// reason in error) when it does not fit.
bool WidePath(const std::string& gbk, std::wstring& wide, std::uint32_t& error);

}  // namespace rk::updater
