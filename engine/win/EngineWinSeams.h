// The Win32 side of the engine's seams: its 20 ms timer, the socket library's proxy, the flash
// player's launcher, the big gift sound, and the environment that RoomEngine.dll hands its engines.
#pragma once
// The link proxy brings winsock2.h, which must come before windows.h.
#include "shared/win/WireLinkInf.h"

#include <functional>
#include <memory>
#include <string>

#include "engine/EngineEnv.h"

namespace rk::win {

// A thread timer (SetTimer without a window) of the creating thread; the tick runs in its message
// loop. The timer may be destroyed inside its own tick.
class WinEngineTimer : public IEngineTimer {
 public:
  WinEngineTimer(UINT intervalMs, std::function<void()> onTick);
  ~WinEngineTimer() override;
  WinEngineTimer(const WinEngineTimer&) = delete;
  WinEngineTimer& operator=(const WinEngineTimer&) = delete;
  void SetEnabled(bool enabled) override;
  bool Enabled() const override { return id_ != 0; }

 private:
  static void CALLBACK TimerProc(HWND, UINT, UINT_PTR id, DWORD);
  UINT interval_;
  std::shared_ptr<std::function<void()>> onTick_;
  UINT_PTR id_ = 0;
};

// TWireLinkHelper behind the engine's link seam: WireLink.dll from the folder of RoomEngine.dll.
class WinLinkHolder : public ILinkHolder {
 public:
  bool CreateInstance() override { return helper_.CreateInstance(); }
  bool CloseInstance() override { return helper_.CloseInstance(); }
  IWireLink** LinkRef() override { return helper_.LinkRef(); }

 private:
  TWireLinkHelper helper_{"WireLink.dll"};
};

// Starts a program with its own normally shown window and does not wait for it; keeps the handle
// of the one started last, to tell whether it still runs.
class Win32ProcessLauncher : public IProcessLauncher {
 public:
  Win32ProcessLauncher() = default;
  ~Win32ProcessLauncher() override;
  Win32ProcessLauncher(const Win32ProcessLauncher&) = delete;
  Win32ProcessLauncher& operator=(const Win32ProcessLauncher&) = delete;
  bool Launch(const std::string& program, const std::string& commandLine) override;
  bool LastStillRunning() override;

 private:
  HANDLE last_ = nullptr;
};

class Win32SoundPlayer : public ISoundPlayer {
 public:
  void PlayAsync(const std::string& wavPath) override;
};

// The environment of the engines of this module: Win32 seams, the module's folder.
EngineEnv MakeEngineEnv();

}  // namespace rk::win
