// The portable core's seams to the platform. Windows implementations live in the Win32 libraries,
// tests use fakes. Implementations must not throw.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace rk {

struct LocalTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
};

class IClock {
 public:
  virtual ~IClock() = default;
  virtual std::uint32_t TickCount() = 0;  // milliseconds, wraps modulo 2^32
  virtual LocalTime Now() = 0;            // local wall-clock time
};

class IFileSystem {
 public:
  virtual ~IFileSystem() = default;
  virtual bool FileExists(const std::string& path) = 0;  // GBK path
  virtual bool ReadFile(const std::string& path, std::string& bytes) = 0;
  virtual bool WriteFile(const std::string& path, std::string_view bytes) = 0;
};

class IProcessLauncher {
 public:
  virtual ~IProcessLauncher() = default;
  // Starts program with the whole command line (program path quoted by the caller); false on failure.
  virtual bool Launch(const std::string& program, const std::string& commandLine) = 0;
  // True while the program this launcher started last is still running.
  virtual bool LastStillRunning() { return false; }
};

class IHostFacts {
 public:
  virtual ~IHostFacts() = default;
  virtual std::string MacAddressText() = 0;  // "" when no adapter
  virtual bool HasVideoCaptureDevice() = 0;
};

}  // namespace rk
