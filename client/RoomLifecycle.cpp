/*
 * Drives one room session as a state machine: Create binds an engine, SetRoomParams stores the
 * entry values and connects, and the engine's reports move state_ on to Entered, Reconnecting or a
 * final close. A disconnect that allows reconnecting swaps the engine in a posted task, after
 * which each timer tick calls Connect with the same stored values. Fatal reports go through
 * FinalReport, which posts a message box and then Close. Posted tasks hold a weak pointer to
 * alive_ and stop once the object is gone. Closing is terminal.
 */
#include "client/RoomLifecycle.h"

#include <memory>

#include "shared/Debug.h"
#include "shared/Platform.h"

namespace rk {

WindowBox PlaceRoomWindow(const WindowBox& work, int screenWidth, int width, int height) {
  if (screenWidth <= 1024) return work;
  // A 1000x700 window in a 1920x1040 work area at 0,0 lands at 460,170.
  return {work.left + (work.width - width) / 2, work.top + (work.height - height) / 2, width, height};
}

std::int32_t ServerAddressOf(const std::string& text) {
  std::uint64_t v = 0;
  // An unsigned 64-bit value has at most 20 decimal digits, so longer text is refused before the
  // loop.
  if (text.empty() || text.size() > 20) return 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    v = v * 10 + static_cast<unsigned>(c - '0');  // wraps modulo 2^64 like the 64-bit read
  }
  // Keeps the bit pattern rather than the value: "4294967295" comes back as -1.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
}

TRoomLifecycle::TRoomLifecycle(IRoomLifecycleHost& host, IRoomEngineFactory& factory, IClock& clock,
                               IClientViewSink** sink)
    : host_(host), factory_(factory), clock_(clock), sink_(sink) {}

TRoomLifecycle::~TRoomLifecycle() {
  *alive_ = false;
  DropEngine();
  ReleaseRetired();
}

// The pointer is cleared before the calls, so a nested call finds nothing and the reference is
// released once.
void TRoomLifecycle::ReleaseRetired() {
  IClientEngine* old = retired_;
  retired_ = nullptr;
  if (!old) return;
  old->DetachLink();
  old->Release();
}

void TRoomLifecycle::LeaveOnce() {
  // Without an engine left_ stays false, so a later call can still leave; once set it is not
  // cleared, even for a replacement engine.
  if (left_ || !engine_) return;
  left_ = true;
  engine_->LeaveRoom();
}

// Takes over the reference from CreateEngine without adding one. It overwrites engine_, so the
// caller must have moved any earlier engine out first.
void TRoomLifecycle::Bind(IClientEngine* engine) {
  engine_ = engine;
  if (engine_) engine_->SetViewSink(sink_);
}

void TRoomLifecycle::DropEngine() {
  IClientEngine* old = engine_;
  engine_ = nullptr;
  if (!old) return;
  old->SetViewSink(nullptr);
  old->DetachLink();
  old->Release();
}

bool TRoomLifecycle::Create() {
  Hint("正在创建房间...");
  Bind(factory_.CreateEngine());
  return engine_ != nullptr;
}

void TRoomLifecycle::Hint(const std::string& text) {
  if (watched_) host_.SetHintText(text);
}

void TRoomLifecycle::AddServer(std::uint32_t ip) { servers_.push_back(std::to_string(ip)); }

void TRoomLifecycle::SetRoomParams(std::int32_t roomId, std::int32_t userId, std::string password,
                                   std::string passwordMd5, std::uint16_t port, std::uint8_t hidden) {
  roomId_ = roomId;
  userId_ = userId;
  password_ = std::move(password);
  passwordMd5_ = std::move(passwordMd5);
  port_ = port;
  hidden_ = hidden;
  // Only the first call advances the state; the values are kept because each reconnect tick enters
  // with them again.
  if (state_ == RoomState::Creating) state_ = RoomState::Connecting;
  Connect();
}

void TRoomLifecycle::Connect() {
  if (Closing() || !engine_) return;
  Hint("正在连接房间服务器...");
  IClientEngine* e = engine_;
  e->AddRef();  // the engine may report, and be replaced, inside EnterRoom
  // Connect runs again on every reconnect tick, so the list is rebuilt from servers_ each time.
  e->ClearServers();
  for (const auto& s : servers_) e->AddServer(ServerAddressOf(s));
  e->EnterRoom(roomId_, userId_, password_.c_str(), passwordMd5_.c_str(), port_, hidden_);
  e->Release();
}

void TRoomLifecycle::OnRoomEntered() {
  if (Closing()) return;
  Hint("连接成功,正在加载数据...");
  state_ = RoomState::Entered;
  everEntered_ = true;
  enterTick_ = clock_.TickCount();
  if (timerRunning_) {
    host_.StopReconnectTimer();
    timerRunning_ = false;
  }
  // A re-entry after a reconnect also comes through here, but the one-time show must not repeat.
  if (!shown_) {
    shown_ = true;
    host_.FirstShow();
  }
  if (watched_) {
    watched_ = false;
    host_.HideHint();
  }
}

void TRoomLifecycle::FinalReport(const std::string& text, const std::string& caption, bool error, bool overHall,
                                 bool leave) {
  // The first final report wins; later ones are dropped so that only one box and one close are
  // posted.
  if (finalReported_ || Closing()) return;
  finalReported_ = true;
  if (leave) LeaveOnce();
  std::weak_ptr<bool> alive = alive_;
  host_.Post([this, alive, text, caption, error, overHall] {
    if (alive.expired()) return;
    host_.ShowMessage(text, caption, error, overHall);
    // The box is modal and the room may be destroyed while it is open, so the pointer is tested
    // again.
    if (!alive.expired()) Close();
  });
}

void TRoomLifecycle::OnLoginFailed(const std::string& text) {
  if (Closing()) return;
  if (watched_) {
    watched_ = false;
    host_.HideHint();
  }
  if (Reconnecting()) return;  // the next reconnect tick tries again
  FinalReport(text, "登录失败", true, true, false);
}

void TRoomLifecycle::OnDisconnected(const std::string& text, std::int32_t reconnect) {
  if (Closing()) return;
  host_.ResetAVWindows();
  if (reconnect == 0) {
    FinalReport(text, "提示", false, false, true);
    return;
  }
  // Any value other than 0 or 1 has only reset the audio and video windows.
  if (reconnect != 1) return;
  host_.WritePrivateSystemLine(text);
  state_ = RoomState::Reconnecting;
  // The reporting engine is inside its own tick: it is detached now and released afterwards.
  ReleaseRetired();
  retired_ = engine_;
  engine_ = nullptr;
  // With the sink cut, the old engine can no longer report into the session that is replacing it.
  if (retired_) retired_->SetViewSink(nullptr);
  std::weak_ptr<bool> alive = alive_;
  host_.Post([this, alive] {
    if (alive.expired()) return;
    ReleaseRetired();
    ReplaceEngine();
  });
}

void TRoomLifecycle::ReplaceEngine() {
  if (Closing()) return;
  Bind(factory_.CreateEngine());
  if (!engine_) {
    WriteLog("room: no engine could be made for the reconnect");
    // Leaving Reconnecting makes ReconnectTick ignore any further tick.
    state_ = RoomState::Connecting;
    FinalReport("与服务器连接失败！", "提示", true, false, false);
    return;
  }
  // No connect happens here: the new engine first tries on the first tick, by default after 15000
  // ms.
  host_.StartReconnectTimer(reconnectMs_);
  timerRunning_ = reconnectMs_ != 0;
}

void TRoomLifecycle::ReconnectTick() {
  if (!Reconnecting() || !engine_) return;
  host_.WritePrivateSystemLine("正在重连服务器....");
  Connect();
}

void TRoomLifecycle::HintExpired() {
  if (!watched_) return;
  watched_ = false;  // the hint lets go of the room before its box
  std::weak_ptr<bool> alive = alive_;
  host_.Post([this, alive] {
    if (alive.expired()) return;
    host_.ShowMessage("与服务器连接失败！", "提示", true, true);
    if (alive.expired()) return;  // the window went while its box was open
    host_.HideHint();
    // Tested after the box, so a room that was entered while the box was open stays.
    if (!everEntered_) Close();
  });
}

bool TRoomLifecycle::Close() {
  if (Closing()) return false;
  // Set before any outside call, so reports or a second Close arriving from within them return at
  // once.
  state_ = RoomState::Closing;
  if (timerRunning_) {
    host_.StopReconnectTimer();
    timerRunning_ = false;
  }
  if (watched_) {
    watched_ = false;
    host_.HideHint();
  }
  LeaveOnce();
  host_.ResetAVWindows();
  if (!closedReported_) {
    closedReported_ = true;
    host_.ClosedWithStatistics();
  }
  host_.ReleaseWindow();
  return true;
}

}  // namespace rk
