// The update procedure's files on Windows (ANSI paths in code page 936).
#pragma once
#include "updater/UpdateFileSystem.h"

namespace rk::updater {

class WinUpdateFileSystem : public IUpdateFileSystem {
 public:
  bool FileExists(const std::string& path) override;
  bool MakeFolders(const std::string& folder) override;
  std::FILE* OpenRead(const std::string& path) override;
  std::FILE* OpenWrite(const std::string& path, std::uint32_t& error) override;
  bool Remove(const std::string& path) override;
  bool Replace(const std::string& from, const std::string& to, std::uint32_t& error) override;
};

}  // namespace rk::updater
