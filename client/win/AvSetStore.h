// Where the audio and video choices are kept on Windows: "AVSet.ini" in the program folder (through
// IniFile, so other sections and keys of the file stay) and the camera value under HKEY_CURRENT_USER.
#pragma once
#include <string>

#include "client/AVSet.h"
#include "shared/Platform.h"

namespace rk::win {

class AvSetIniFile final : public IAvSetIni {
 public:
  // path: the INI file (GBK), e.g. the program folder + kAvSetFile.
  AvSetIniFile(IFileSystem& files, std::string path) : files_(files), path_(std::move(path)) {}
  std::optional<std::int32_t> ReadInt(const std::string& section, const std::string& key) override;
  bool WriteInt(const std::string& section, const std::string& key, std::int32_t value) override;
  const std::string& path() const { return path_; }

 private:
  IFileSystem& files_;
  std::string path_;
};

class Win32AvSetRegistry final : public IAvSetRegistry {
 public:
  bool WriteInt(const std::string& key, const std::string& name, std::int32_t value) override;
};

// The program folder's "AVSet.ini" (the folder of the running program).
std::string ProgramAvSetPath();

}  // namespace rk::win
