// Starts the lobby. An elevated updater asks the desktop shell to start it, so that the lobby runs
// with the signed-in user's ordinary rights; where the shell cannot, the lobby is not started (the
// window reports it). An updater that is not elevated starts it directly.
#pragma once
#include <string>

#include "updater/UpdateProcedure.h"

namespace rk::updater {

// True when the process runs with an elevated token.
bool IsProcessElevated();
// Through the desktop's shell view (Explorer); false when there is none to ask.
bool StartThroughDesktopShell(const std::wstring& program, const std::wstring& folder);

class ShellLobbyStarter : public ILobbyStarter {
 public:
  using ShellStart = bool (*)(const std::wstring& program, const std::wstring& folder);
  ShellLobbyStarter();  // elevated as the process is
  explicit ShellLobbyStarter(bool elevated, ShellStart shell = StartThroughDesktopShell)
      : elevated_(elevated), shell_(shell) {}
  bool Start(const std::string& program, const std::string& folder) override;

 private:
  bool elevated_;
  ShellStart shell_;
};

}  // namespace rk::updater
