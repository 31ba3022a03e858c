// TMessageHandler: the dispatcher of received room messages and their handlers. It keeps no state
// of its own: it works on the engine's records, user table, gift queue and view sink through the
// addresses it was given. A message shorter than what its handler reads is dropped.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/EngineEnv.h"
#include "engine/EngineFormat.h"
#include "engine/GiftManager.h"
#include "shared/ClientViewSinkInf.h"
#include "shared/PacketIO.h"
#include "shared/Records.h"
#include "shared/UserManagerInf.h"
#include "shared/WireLinkInf.h"

namespace rk {

class TMessageHandler {
 public:
  TMessageHandler(SessionRecord& session, RoomRecord& room, RoomNotices& notices, IUserManager** users,
                  const EngineEnv& env);

  void SetLink(IWireLink** link) { link_ = link; }
  void SetViewSink(IClientViewSink** sinkRef) { sinkRef_ = sinkRef; }
  void SetGiftManager(TGiftManager* gifts) { gifts_ = gifts; }
  // What the handlers tell the engine about the session, before they tell the view sink.
  enum class SessionEvent { Entered, Refused, Incomplete, Ended };
  void SetSessionHook(std::function<void(SessionEvent)> hook) { sessionHook_ = std::move(hook); }

  void Dispatch(const std::uint8_t* data, std::size_t size);

  // Shared with the engine's own calls.
  void SendVideoAnswer(std::int32_t userId, std::uint8_t accept);
  std::string GiftLine(const UserRecord& sender, const UserRecord& receiver, const GiftBatch& batch,
                       const std::string& unit) const;
  std::string NoticeLine(const std::string& text, const std::string& author, std::int32_t authorId) const;

 private:
  using Msg = PacketReader;

  const FormatContext& Ctx() const { return format_.Context(); }
  std::int32_t Me() const { return session_.ownId; }
  IUserManager* Users() const { return *users_; }
  UserRecord* FindUser(std::int32_t id) const;
  std::uint32_t Now() const;
  void Send(const PacketWriter& w);
  void Line(const std::string& html, std::int32_t toPublic, std::int32_t kind);
  void SystemLine(const std::string& text, std::int32_t toPublic = 0, std::int32_t kind = 0);
  void BalanceChanged();
  bool Masked(int sw) const;
  std::string Unit(std::int32_t giftId) const;
  void DrainUser(std::int32_t userId);
  void PlayGiftSound(std::int32_t giftId);
  void LoginFailed(const std::string& text);
  void Tell(SessionEvent e) const {
    if (sessionHook_) sessionHook_(e);
  }

  // Session, room, users, mics, notices and administration.
  void OnLoginReply(Msg& m);
  void OnKeepaliveReply(Msg& m);
  void OnProfileReply(Msg& m);
  void OnRoomState(Msg& m);
  void OnRoomError(Msg& m);
  void OnKicked(Msg& m);
  void OnAdminChange(Msg& m, std::uint32_t type);
  void OnUserEntered(Msg& m);
  void OnUserList(Msg& m);
  void OnUserLeft(Msg& m);
  void OnMicList(Msg& m, bool skipOwn);
  void OnVideoList(Msg& m);
  void OnMicStatus(Msg& m);
  void OnMicDown(Msg& m);
  void OnTempNotice(Msg& m);
  void OnChatBan(Msg& m);
  void OnFavoriteReply(Msg& m);
  void OnUserInfo(Msg& m);
  void OnNoticeChanged(Msg& m);
  void OnUserIp(Msg& m);
  void OnUserRenamed(Msg& m);
  void OnCastleInfo(Msg& m);
  void OnRoomInfoChanged(Msg& m);

  // Chat, gifts, horns, video, seals and balances.
  void OnChat(Msg& m);
  void OnGiftResult(Msg& m);
  void OnGiftDelivered(Msg& m);
  void OnGiftLine(Msg& m);
  void OnBigGift(Msg& m);
  void OnGroupGiftBroadcast(Msg& m);
  void OnLuckyGift(Msg& m, bool broadcast);
  void OnChequeNotice(Msg& m);
  void OnWorldHorn(Msg& m);
  void OnSystemBroadcast(Msg& m);
  void OnSystemNotice(Msg& m);
  void OnBalanceReply(Msg& m, bool userFirst);
  void OnBalance(Msg& m);
  void OnExchangeReply(Msg& m);
  void OnDiceReply(Msg& m);
  void OnDiceResult(Msg& m);
  void OnMicReply(Msg& m);
  void OnInviteMicReply(Msg& m);
  void OnVideoRequest(Msg& m);
  void OnVideoAnswer(Msg& m);
  void OnStopVideo(Msg& m);
  void OnDropViewer(Msg& m);
  void OnSeal(Msg& m, bool applied);
  void OnShake(Msg& m);

  SessionRecord& session_;
  RoomRecord& room_;
  RoomNotices& notices_;
  IUserManager** users_;
  const EngineEnv& env_;
  TEngineFormat format_;
  IWireLink** link_ = nullptr;
  IClientViewSink** sinkRef_ = nullptr;
  TGiftManager* gifts_ = nullptr;
  std::function<void(SessionEvent)> sessionHook_;
};

}  // namespace rk
