// In-memory file system for the catalogue tests and fuzz targets.
#pragma once
#include <map>
#include <string>
#include <string_view>

#include "shared/Platform.h"

namespace rk::testing {

// Paths are exact map keys, so letter case and separators count and no folder is needed first.
// Tests may seed or inspect the map directly. A failed read leaves the caller's bytes unchanged.
class MemoryFiles : public IFileSystem {
 public:
  std::map<std::string, std::string> files;

  bool FileExists(const std::string& path) override { return files.count(path) != 0; }
  bool ReadFile(const std::string& path, std::string& bytes) override {
    auto it = files.find(path);
    if (it == files.end()) return false;
    bytes = it->second;
    return true;
  }
  bool WriteFile(const std::string& path, std::string_view bytes) override {
    files[path] = std::string(bytes);
    return true;
  }
};

}  // namespace rk::testing
