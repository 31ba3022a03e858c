// The file operations of the update procedure (Windows: win/WinUpdateFileSystem). Paths are GBK
// with "\" separators. Implementations must not throw.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace rk::updater {

class IUpdateFileSystem {
 public:
  virtual ~IUpdateFileSystem() = default;
  virtual bool FileExists(const std::string& path) = 0;
  // Creates every missing folder of a folder path that ends in "\"; false when one cannot be made.
  virtual bool MakeFolders(const std::string& folder) = 0;
  // Binary streams; nullptr on failure with the platform's error code in error.
  virtual std::FILE* OpenRead(const std::string& path) = 0;
  virtual std::FILE* OpenWrite(const std::string& path, std::uint32_t& error) = 0;
  // Closes a stream from OpenWrite after its bytes reached the disk; false when they may not have.
  virtual bool CloseWrite(std::FILE* file) = 0;
  virtual bool Remove(const std::string& path) = 0;
  // Moves from over to, replacing an existing file; on failure to is left as it was.
  virtual bool Replace(const std::string& from, const std::string& to, std::uint32_t& error) = 0;
};

}  // namespace rk::updater
