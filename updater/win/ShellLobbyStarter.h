// Starts the lobby. An elevated updater asks the desktop shell to start it, so that the lobby runs
// with the signed-in user's ordinary rights; where that is not possible it is started directly.
#pragma once
#include "updater/UpdateProcedure.h"

namespace rk::updater {

class ShellLobbyStarter : public ILobbyStarter {
 public:
  bool Start(const std::string& program, const std::string& folder) override;
};

// True when the process runs with an elevated token.
bool IsProcessElevated();
// Through the desktop's shell view (Explorer); false when there is none to ask.
bool StartThroughDesktopShell(const std::wstring& program, const std::wstring& folder);

}  // namespace rk::updater
