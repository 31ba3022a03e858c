// What the room engine needs from its platform. The DLL fills it with the Win32 implementations;
// native tests with fakes. Every member may be left empty: the engine then does without it.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "shared/Platform.h"
#include "shared/WireLinkInf.h"

namespace rk {

// The engine's 20 ms timer. The callback runs on the engine's thread.
class IEngineTimer {
 public:
  virtual ~IEngineTimer() = default;
  virtual void SetEnabled(bool enabled) = 0;
  virtual bool Enabled() const = 0;
};

// Owns the one link of an engine (the socket library's proxy on Windows).
class ILinkHolder {
 public:
  virtual ~ILinkHolder() = default;
  virtual bool CreateInstance() = 0;
  virtual bool CloseInstance() = 0;
  virtual IWireLink** LinkRef() = 0;  // address of the current link (null inside when none)
};

// Plays a wave file without waiting for it.
class ISoundPlayer {
 public:
  virtual ~ISoundPlayer() = default;
  virtual void PlayAsync(const std::string& wavPath) = 0;
};

struct EngineEnv {
  IClock* clock = nullptr;
  IFileSystem* files = nullptr;
  IProcessLauncher* launcher = nullptr;
  IHostFacts* host = nullptr;
  ISoundPlayer* sound = nullptr;
  std::function<std::unique_ptr<ILinkHolder>()> makeLink;
  std::function<std::unique_ptr<IEngineTimer>(std::function<void()> onTick)> makeTimer;
  std::function<void(const std::string& line)> log;  // the daily log file
  std::string programDir;                            // with its trailing separator
  std::string rechargeUrl;  // the recharge page of the gift result lines; "" = the constant table's
};

}  // namespace rk
