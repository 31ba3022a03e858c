// Fakes of the platform seams for the engine's native tests.
#pragma once
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "shared/Platform.h"

namespace rk::test {

// Time stands still until a test changes it. The two readings are independent: advancing now
// leaves local as it was.
class FakeClock : public IClock {
 public:
  std::uint32_t now = 0;
  LocalTime local{2026, 12, 21, 9, 5, 7, 0};
  std::uint32_t TickCount() override { return now; }
  LocalTime Now() override { return local; }
};

class FakeFiles : public IFileSystem {
 public:
  std::set<std::string> existing;
  // Paths match by exact text, so a different case or slash counts as a missing file.
  bool FileExists(const std::string& path) override { return existing.count(path) != 0; }
  bool ReadFile(const std::string&, std::string&) override { return false; }
  bool WriteFile(const std::string&, std::string_view) override { return false; }
};

class FakeLauncher : public IProcessLauncher {
 public:
  std::vector<std::pair<std::string, std::string>> launched;  // program, command line
  bool running = false;  // what LastStillRunning says
  // Records the call and reports success even while running is true. It never sets running, so a
  // test must do that itself to imitate a program that is still open.
  bool Launch(const std::string& program, const std::string& commandLine) override {
    launched.emplace_back(program, commandLine);
    return true;
  }
  bool LastStillRunning() override { return running; }
};

class FakeHostFacts : public IHostFacts {
 public:
  std::string mac = "00-1A-2B-3C-4D-5E";
  bool camera = true;
  std::string MacAddressText() override { return mac; }
  bool HasVideoCaptureDevice() override { return camera; }
};

}  // namespace rk::test
