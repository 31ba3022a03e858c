// The life of one room window's session, without windows: binding an engine, connecting with the
// kept servers and entry values, the first entry, the reconnect after a lost link (the old engine
// released only after its own report returned, the new one bound before the reconnect timer runs),
// the one final report of a refused login or a lost room, the login hint's watch and the close.
// Nothing modal happens inside an engine callback: boxes and replacements are posted.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shared/ClientEngineInf.h"

namespace rk {

class IClock;
struct IClientViewSink;

// Makes an engine (loading the library again); a new reference, or null when it cannot.
class IRoomEngineFactory {
 public:
  virtual ~IRoomEngineFactory() = default;
  virtual IClientEngine* CreateEngine() = 0;
};

// What the life cycle needs of its window.
class IRoomLifecycleHost {
 public:
  virtual ~IRoomLifecycleHost() = default;
  // Runs task after the current call has returned (from the message loop); dropped with the window.
  virtual void Post(std::function<void()> task) = 0;
  virtual void ResetAVWindows() = 0;
  virtual void WritePrivateSystemLine(const std::string& text) = 0;  // a system line, kind 0
  // A modal box (only ever called from a posted task). overHall: owned by the hall window.
  virtual void ShowMessage(const std::string& text, const std::string& caption, bool error, bool overHall) = 0;
  virtual void StartReconnectTimer(std::uint32_t intervalMs) = 0;
  virtual void StopReconnectTimer() = 0;
  virtual void FirstShow() = 0;                   // FormShow's one-time work, then the window shows
  virtual void ReleaseWindow() = 0;               // destroyed later from the message loop
  virtual void SetHintText(const std::string&) = 0;  // only while the login hint watches this room
  virtual void HideHint() = 0;
  virtual void ClosedWithStatistics() = 0;        // the hall's room-closed callback
};

enum class RoomState { Creating, Connecting, Entered, Reconnecting, Closing };

class TRoomLifecycle {
 public:
  TRoomLifecycle(IRoomLifecycleHost& host, IRoomEngineFactory& factory, IClock& clock, IClientViewSink** sink);
  ~TRoomLifecycle();
  TRoomLifecycle(const TRoomLifecycle&) = delete;
  TRoomLifecycle& operator=(const TRoomLifecycle&) = delete;

  // Creation: false when no engine could be made (the room window is not created).
  bool Create();

  void AddServer(std::uint32_t ip);  // kept as the decimal text of the unsigned value
  void SetReconnectInterval(std::uint32_t ms) { reconnectMs_ = ms; }
  void SetRoomParams(std::int32_t roomId, std::int32_t userId, std::string password, std::string passwordMd5,
                     std::uint16_t port, std::uint8_t hidden);
  void Connect();

  // The login hint watches this room from creation until its first entry or its expiry.
  void SetWatched(bool watched) { watched_ = watched; }
  // The hint's 15 s expired: drops the watch, shows the box, closes the room unless it entered.
  void HintExpired();

  // The engine's reports (forwarded by the sink).
  void OnRoomEntered();
  void OnLoginFailed(const std::string& text);
  void OnDisconnected(const std::string& text, std::int32_t reconnect);
  void ReconnectTick();

  // FormClose: false when refused (already closing).
  bool Close();

  IClientEngine* Engine() const { return engine_; }  // null while none is bound
  RoomState State() const { return state_; }
  bool Closing() const { return state_ == RoomState::Closing; }
  bool Reconnecting() const { return state_ == RoomState::Reconnecting; }
  std::uint32_t EnterTick() const { return enterTick_; }
  const std::vector<std::string>& Servers() const { return servers_; }

 private:
  void Bind(IClientEngine* engine);
  void DropEngine();
  void ReplaceEngine();
  void FinalReport(const std::string& text, const std::string& caption, bool error, bool overHall, bool leave);
  void Hint(const std::string& text);
  void ReleaseRetired();
  void LeaveOnce();

  IRoomLifecycleHost& host_;
  IRoomEngineFactory& factory_;
  IClock& clock_;
  IClientViewSink** sink_;
  IClientEngine* engine_ = nullptr;
  IClientEngine* retired_ = nullptr;  // replaced inside its own report, released afterwards
  RoomState state_ = RoomState::Creating;
  std::vector<std::string> servers_;
  std::uint32_t reconnectMs_ = 15000;
  std::int32_t roomId_ = 0, userId_ = 0;
  std::string password_, passwordMd5_;
  std::uint16_t port_ = 0;
  std::uint8_t hidden_ = 0;
  std::uint32_t enterTick_ = 0;
  bool watched_ = false, shown_ = false, everEntered_ = false, finalReported_ = false, closedReported_ = false;
  bool timerRunning_ = false, left_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Where a room window goes when it shows: centred in the work area on screens wider than 1024
// pixels (division truncating toward zero), the whole work area otherwise.
struct WindowBox {
  int left = 0, top = 0, width = 0, height = 0;
};
WindowBox PlaceRoomWindow(const WindowBox& workArea, int screenWidth, int width, int height);

// Low 32 bits of a kept server text read as a 64-bit decimal number (0 when it is not one).
std::int32_t ServerAddressOf(const std::string& text);

}  // namespace rk
