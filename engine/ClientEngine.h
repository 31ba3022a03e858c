// TClientEngine: one room session. Connects to the room servers in turn, logs in, keeps the link
// alive, sends every request and hands received messages to TMessageHandler. Reference counted;
// it keeps itself alive for the length of every callback, so a view sink may release or replace
// the engine inside any call it receives. The link holds a small sink of the engine's, not the
// engine: a host that releases its last reference ends the engine, its timer and its link.
#pragma once
#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "engine/EngineEnv.h"
#include "shared/ClientEngineInf.h"
#include "shared/ClientViewSinkInf.h"
#include "shared/Debug.h"
#include "shared/PacketHeader.h"
#include "shared/PacketIO.h"
#include "shared/Records.h"
#include "shared/UserManagerInf.h"
#include "shared/WireLinkInf.h"

namespace rk {

class TMessageHandler;
class TGiftManager;

class TClientEngine final : public IClientEngine, public ISocketEventSink {
 public:
  // The engine starts with no reference: the creator takes the first.
  explicit TClientEngine(EngineEnv env);
  TClientEngine(const TClientEngine&) = delete;
  TClientEngine& operator=(const TClientEngine&) = delete;

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // IClientEngine
  void STDMETHODCALLTYPE SetViewSink(IClientViewSink** sinkRef) override;
  void STDMETHODCALLTYPE AddServer(std::int32_t ipNetworkOrder) override;
  void STDMETHODCALLTYPE ClearServers() override;
  void STDMETHODCALLTYPE EnterRoom(std::int32_t roomId, std::int32_t userId, const char* roomPassword,
                                   const char* passwordMd5, std::uint16_t port, std::uint8_t hidden) override;
  void STDMETHODCALLTYPE LeaveRoom() override;
  void STDMETHODCALLTYPE RequestMic(std::int32_t micType) override;
  void STDMETHODCALLTYPE InviteToMic(std::int16_t micType, std::int32_t userId) override;
  void STDMETHODCALLTYPE ReleaseMic() override;
  void STDMETHODCALLTYPE DropFromMic(std::int32_t userId) override;
  void STDMETHODCALLTYPE SetHasVideo(std::int32_t flag) override;
  void STDMETHODCALLTYPE SendChat(std::int32_t toId, const char* toName, std::uint8_t isPrivate,
                                  std::uint8_t isAutoReply, const char* text) override;
  void STDMETHODCALLTYPE SendGift(std::int32_t toId, std::int32_t giftId, std::int32_t count,
                                  const char* message, std::uint8_t isWorld) override;
  void STDMETHODCALLTYPE SendCheque(std::int32_t toId, std::int16_t pictureId, std::int32_t amount,
                                    const char* toName) override;
  const SessionRecord* STDMETHODCALLTYPE GetSession() override;
  const UserRecord* STDMETHODCALLTYPE FindUser(std::int32_t userId) override;
  void STDMETHODCALLTYPE UpdateProfile(const char* text1, const char* text2, const char* text3,
                                       std::int16_t value) override;
  void STDMETHODCALLTYPE ExchangePoints(std::int32_t points) override;
  void STDMETHODCALLTYPE RollDice(std::int16_t kind) override;
  void STDMETHODCALLTYPE AddFavoriteRoom() override;
  void STDMETHODCALLTYPE QueryUserInfo(std::int32_t userId) override;
  void STDMETHODCALLTYPE ApplySeal(std::int32_t userId, std::int32_t sealId, const char* userName) override;
  void STDMETHODCALLTYPE ClearSeal(std::int32_t userId, const char* userName) override;
  void STDMETHODCALLTYPE QueryUserIp(std::int32_t userId) override;
  void STDMETHODCALLTYPE AddTempAdmin(std::int32_t userId) override;
  void STDMETHODCALLTYPE CancelTempAdmin(std::int32_t userId) override;
  void STDMETHODCALLTYPE AddRoomAdmin(std::int32_t userId) override;
  void STDMETHODCALLTYPE KickUser(std::uint8_t kind, std::int32_t userId) override;
  void STDMETHODCALLTYPE SendTempNotice(const char* html) override;
  void STDMETHODCALLTYPE SendSystemNotice(const char* html) override;
  void STDMETHODCALLTYPE SendHorn(const char* html, std::int32_t isWorld) override;
  const RoomRecord* STDMETHODCALLTYPE GetRoom() override;
  const RoomNotices* STDMETHODCALLTYPE GetNotices() override;
  void STDMETHODCALLTYPE UpdateRoomSettings(const RoomRecord* room, std::uint8_t sendRoom,
                                            const RoomNotices* notices, std::uint8_t sendNotices) override;
  void STDMETHODCALLTYPE RequestVideo(std::int32_t userId) override;
  void STDMETHODCALLTYPE StopVideo(std::int32_t userId) override;
  void STDMETHODCALLTYPE DropViewer(std::int32_t userId) override;
  void STDMETHODCALLTYPE AnswerVideo(std::int32_t userId, std::uint8_t accept) override;
  void STDMETHODCALLTYPE BanChat(std::int32_t userId, std::int32_t kind, std::int32_t durationMs,
                                 std::uint8_t on) override;
  void STDMETHODCALLTYPE DetachLink() override;
  void STDMETHODCALLTYPE ShakeWindow(std::int32_t userId) override;

  // ISocketEventSink
  std::int32_t STDMETHODCALLTYPE OnConnect(std::int32_t errorCode, std::int32_t reserved, IWireLink* link) override;
  std::int32_t STDMETHODCALLTYPE OnReceive(const void* packet, std::int32_t length, IWireLink* link) override;
  std::int32_t STDMETHODCALLTYPE OnLinkEvent(IWireLink* link, std::int32_t value) override;

  // The 20 ms tick: keepalive, gift pacing, watchdog, notice repeat.
  void OnTimer();

  const std::vector<std::string>& Servers() const { return servers_; }
  bool TimerEnabled() const { return timer_ && timer_->Enabled(); }

 private:
  struct LoginParams {
    std::int32_t userId = 0;
    std::string passwordMd5;  // at most 33 bytes
    std::uint8_t hidden = 0;
    std::int32_t roomId = 0;
    std::string roomPassword;  // at most 33 bytes
    std::uint16_t port = 0;
  };
  class KeepAlive;
  class LinkSink;
  // Where the session stands, for the reports that end it: each end is reported once.
  enum class Phase { Idle, Connecting, LoggingIn, InRoom, Ended };

  ~TClientEngine();

  IWireLink* Link() const { return linkRef_ ? *linkRef_ : nullptr; }
  IUserManager* Users() const { return users_; }
  std::uint32_t Now() const { return env_.clock ? env_.clock->TickCount() : 0; }
  void SetTimer(bool on);
  SessionWords Words() const;
  void Send(const PacketWriter& w);
  void SendRoomLogin();
  void OnSessionEvent(int event);
  // The next server, as after a failed connection; the failure report when none is left.
  void FailOver(const char* why);
  // A link lost in the room: reported at once, as the watchdog would.
  void LinkLost();
  void PaceGifts(std::uint32_t now);
  bool CheckWatchdog(std::uint32_t now);
  void RepeatNotice(std::uint32_t now);
  void SystemLine(const std::string& text);
  // Runs body with the engine kept alive; an error is logged and goes no further.
  template <class F>
  void Guarded(const char* where, F&& body) {
    AddRef();
    try {
      body();
    } catch (const std::exception& e) {
      WriteLog(std::string(where) + ": " + e.what());
    } catch (...) {
      WriteLog(std::string(where) + ": unknown error");
    }
    Release();
  }

  std::atomic<ULONG> refs_{0};
  EngineEnv env_;
  LoginParams login_;
  std::unique_ptr<IEngineTimer> timer_;
  SessionRecord session_;
  RoomRecord room_;
  RoomNotices notices_;
  std::vector<std::string> servers_;
  std::unique_ptr<ILinkHolder> linkHolder_;
  IWireLink** linkRef_ = nullptr;
  IClientViewSink** sinkRef_ = nullptr;
  IUserManager* users_ = nullptr;
  std::unique_ptr<TMessageHandler> handler_;
  std::unique_ptr<TGiftManager> gifts_;
  std::uint32_t noticeTick_ = 0;
  std::uint32_t giftTick_ = 0;
  std::uint8_t hasVideo_ = 0;
  LinkSink* linkSink_ = nullptr;
  Phase phase_ = Phase::Idle;
  std::uint32_t loginSentTick_ = 0;
};

// A new engine with one reference held by the caller.
IClientEngine* CreateEngine(EngineEnv env);

}  // namespace rk
