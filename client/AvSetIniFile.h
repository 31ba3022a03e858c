// "AVSet.ini" as the set-up's store: every read loads the file again (another program, the AV
// control or the wizard, may have changed it) and every write loads, changes one key and saves, so
// other sections and keys stay as they were. A missing or unreadable file reads as empty.
#pragma once
#include <string>

#include "client/AVSet.h"
#include "shared/Platform.h"

namespace rk {

class AvSetIniFile final : public IAvSetIni {
 public:
  // path: the file's full path ("<program folder>AVSet.ini").
  AvSetIniFile(IFileSystem& files, std::string path) : files_(files), path_(std::move(path)) {}
  std::optional<std::int32_t> ReadInt(const std::string& section, const std::string& key) override;
  bool WriteInt(const std::string& section, const std::string& key, std::int32_t value) override;
  const std::string& path() const { return path_; }

 private:
  IFileSystem& files_;
  std::string path_;
};

}  // namespace rk
