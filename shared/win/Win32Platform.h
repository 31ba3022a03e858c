// Win32 implementations of the core's seams: clock, files, the daily log of the calling module.
#pragma once
#include <string>

#include "shared/Debug.h"
#include "shared/Platform.h"

namespace rk::win {

class Win32Clock : public IClock {
 public:
  std::uint32_t TickCount() override;
  LocalTime Now() override;
};

class Win32FileSystem : public IFileSystem {
 public:
  bool FileExists(const std::string& path) override;
  bool ReadFile(const std::string& path, std::string& bytes) override;
  bool WriteFile(const std::string& path, std::string_view bytes) override;
};

// Appends with FILE_APPEND_DATA and one WriteFile per line under a named mutex for the file: lines of
// several threads and of both modules (engine library and program) never interleave or overwrite
// each other.
class Win32LogFileWriter : public ILogFileWriter {
 public:
  bool Append(const std::string& folder, const std::string& path, std::string_view bytes) override;
};

// Folder of the module that holds this code (the DLL or EXE that linked it), with a trailing '\'.
std::string ModuleFolder();

// Installs the daily log "<ModuleFolder()>Log\<m>-<d>.log" as this module's log sink (idempotent).
void InstallModuleLog();

}  // namespace rk::win
