/*
 * Binds the engine to Win32: a message-loop timer, program starts, sound playback and the
 * environment that carries them. A timer without a window is known to its callback only by id, so
 * SetEnabled enters the tick function in a shared map and TimerProc looks it up there. The map
 * holds weak references, so an entry does not keep a tick function alive. MakeEngineEnv hands out
 * pointers to static objects shared by all environments, while links and timers are made anew on
 * request.
 */
#include "engine/win/EngineWinSeams.h"

#include <mmsystem.h>

#include <map>
#include <vector>

#include "shared/Debug.h"
#include "shared/win/Win32Platform.h"
#include "shared/win/WinUtils.h"

namespace rk::win {

namespace {

// Timers by id. Engines and their timers live on the program's main thread: no lock.
std::map<UINT_PTR, std::weak_ptr<std::function<void()>>>& Timers() {
  static std::map<UINT_PTR, std::weak_ptr<std::function<void()>>> timers;
  return timers;
}

}  // namespace

WinEngineTimer::WinEngineTimer(UINT intervalMs, std::function<void()> onTick)
    : interval_(intervalMs), onTick_(std::make_shared<std::function<void()>>(std::move(onTick))) {}

WinEngineTimer::~WinEngineTimer() { SetEnabled(false); }

void WinEngineTimer::SetEnabled(bool enabled) {
  if (enabled == (id_ != 0)) return;
  if (enabled) {
    id_ = ::SetTimer(nullptr, 0, interval_, &WinEngineTimer::TimerProc);
    // SetTimer gives 0 on failure; id_ then stays 0, Enabled() reports false and a later
    // SetEnabled(true) tries again.
    if (id_) Timers()[id_] = onTick_;
  } else {
    ::KillTimer(nullptr, id_);
    Timers().erase(id_);
    id_ = 0;
  }
}

void CALLBACK WinEngineTimer::TimerProc(HWND, UINT, UINT_PTR id, DWORD) {
  try {
    auto it = Timers().find(id);
    // KillTimer leaves a WM_TIMER that is already queued, so a tick can arrive for an id that is
    // no longer in the map.
    if (it == Timers().end()) return;
    // Held for the call: the tick may end its own timer.
    if (std::shared_ptr<std::function<void()>> tick = it->second.lock()) (*tick)();
  } catch (...) {
    WriteLog("TClientEngine.OnTimer: unexpected error");
  }
}

bool Win32ProcessLauncher::Launch(const std::string& program, const std::string& commandLine) {
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION pi = {};
  std::vector<char> line(commandLine.begin(), commandLine.end());
  line.push_back('\0');
  if (!::CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    return false;
  }
  ::CloseHandle(pi.hThread);
  // The old handle is given up only after a successful start; after a failed one LastStillRunning
  // still answers for the earlier program.
  if (last_) ::CloseHandle(last_);
  last_ = pi.hProcess;
  return true;
}

bool Win32ProcessLauncher::LastStillRunning() {
  return last_ && ::WaitForSingleObject(last_, 0) == WAIT_TIMEOUT;
}

Win32ProcessLauncher::~Win32ProcessLauncher() {
  if (last_) ::CloseHandle(last_);
}

void Win32SoundPlayer::PlayAsync(const std::string& wavPath) {
  ::PlaySoundA(wavPath.c_str(), nullptr, SND_ASYNC | SND_FILENAME | SND_NODEFAULT);
}

EngineEnv MakeEngineEnv() {
  static Win32Clock clock;
  static Win32FileSystem files;
  static Win32ProcessLauncher launcher;
  static Win32SoundPlayer sound;
  static Win32HostFacts host;
  EngineEnv env;
  env.host = &host;
  env.clock = &clock;
  env.files = &files;
  env.launcher = &launcher;
  env.sound = &sound;
  env.programDir = ModuleFolder();
  env.makeLink = [] { return std::make_unique<WinLinkHolder>(); };
  env.makeTimer = [](std::function<void()> onTick) {
    return std::make_unique<WinEngineTimer>(20, std::move(onTick));
  };
  return env;
}

}  // namespace rk::win
