// Starts the lobby. An elevated updater asks the desktop shell to start it, so that the lobby runs
// with the signed-in user's ordinary rights; where the shell cannot, the lobby is not started (the
// window reports it). An updater that is not elevated starts it directly.
#pragma once
#include "updater/UpdateProcedure.h"

namespace rk::updater {

class ShellLobbyStarter : public ILobbyStarter {
 public:
  ShellLobbyStarter();  // elevated as the process is
  explicit ShellLobbyStarter(bool elevated) : elevated_(elevated) {}
  bool Start(const std::string& program, const std::string& folder) override;

 private:
  bool elevated_;
};

// True when the process runs with an elevated token.
bool IsProcessElevated();
// Through the desktop's shell view (Explorer); false when there is none to ask.
bool StartThroughDesktopShell(const std::wstring& program, const std::wstring& folder);

}  // namespace rk::updater
