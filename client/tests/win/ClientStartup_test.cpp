// Client.exe as built, from its program folder: its version resource, and a start without account
// and password, which shows nothing and ends at once.
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include <gtest/gtest.h>

#include <string>

#include "client/win/HallPlatform.h"

namespace rk {
namespace {

const std::string kProgram = std::string(RK_PROGRAM_FOLDER) + "Client.exe";

TEST(ClientStartup, TheProgramCarriesItsVersion) {
  EXPECT_EQ(win::GetFileVersionText(kProgram), "4.0.0.1");
}

TEST(ClientStartup, WithoutArgumentsNothingIsShownAndTheProgramEnds) {
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  std::string command = "\"" + kProgram + "\"";
  ASSERT_TRUE(CreateProcessA(kProgram.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  const DWORD waited = WaitForSingleObject(pi.hProcess, 30000);
  DWORD code = 99;
  GetExitCodeProcess(pi.hProcess, &code);
  if (waited != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  EXPECT_EQ(waited, WAIT_OBJECT_0);
  EXPECT_EQ(code, 0u);
}

}  // namespace
}  // namespace rk
