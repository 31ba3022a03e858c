// IClientViewSink: the room window's side of the engine. The engine calls it for every line, user,
// mic, gift, seal, balance, notice and connection event, and asks it three questions. Texts are
// zero-terminated GBK, valid only during the call; HTML comes from FormatInfo.
#pragma once
#include <cstdint>

#include "shared/ComBase.h"

namespace rk {

inline constexpr GUID IID_IClientViewSink = {
    0xF23B8413, 0x7A3A, 0x4B52, {0x8C, 0x33, 0x02, 0x4E, 0xE1, 0xC7, 0xF3, 0xDE}};

struct IClientViewSink : public IUnknown {
  // toPublic: 1 public pane, 0 private pane; kind: 0 tip/system, 1 public, 2 private, 3 users, 4 gifts.
  virtual void STDMETHODCALLTYPE OnChatText(const char* html, std::int32_t toPublic, std::int32_t kind) = 0;
  virtual void STDMETHODCALLTYPE OnRoomEntered(const char* roomName, const char* unused, std::int32_t roomId,
                                               std::int32_t gold, std::int32_t points, std::int32_t role,
                                               std::int32_t vip) = 0;
  virtual void STDMETHODCALLTYPE OnMoneyChanged(std::int32_t gold, std::int32_t points) = 0;
  virtual void STDMETHODCALLTYPE OnLoginFailed(const char* text) = 0;
  virtual void STDMETHODCALLTYPE OnRollingTip(const char* html) = 0;
  virtual void STDMETHODCALLTYPE OnRoomNote(const char* html) = 0;
  virtual void STDMETHODCALLTYPE OnHornText(const char* html) = 0;
  virtual void STDMETHODCALLTYPE OnUserEnter(std::int32_t userId, const char* nick, std::int32_t face,
                                             std::int32_t role, std::int32_t vip, std::int32_t star,
                                             std::int32_t micType, std::int32_t hasCamera, std::int32_t hidden,
                                             std::int32_t chatBanned, std::int32_t sealId) = 0;
  virtual void STDMETHODCALLTYPE OnUserLeave(std::int32_t userId) = 0;
  // role, vip and micType are all -1 when the user left the mic.
  virtual void STDMETHODCALLTYPE OnUserMicState(std::int32_t userId, const char* nick, std::int32_t role,
                                                std::int32_t vip, std::int32_t micType) = 0;
  virtual void STDMETHODCALLTYPE OnUserRoleChanged(std::int32_t userId, std::int32_t role) = 0;
  virtual std::int32_t STDMETHODCALLTYPE OnUserRenamed(std::int32_t userId, const char* nick,
                                                       std::int32_t face) = 0;
  virtual void STDMETHODCALLTYPE OnShowUserInfo(std::int32_t userId, std::int32_t giftScore, std::int32_t gold,
                                                std::uint32_t ip) = 0;
  virtual void STDMETHODCALLTYPE OnRoomName(std::int32_t roomId, const char* name) = 0;
  // micIndex -1 for a private mic; addresses are IPv4 in network byte order.
  virtual void STDMETHODCALLTYPE OnVideoStart(std::int32_t isOwn, std::int32_t userId, const char* nick,
                                              std::int32_t role, std::int32_t vip, std::int32_t micType,
                                              std::int32_t micIndex, std::uint32_t address,
                                              std::uint32_t altAddress, std::int32_t port) = 0;
  virtual void STDMETHODCALLTYPE OnVideoStop(std::int32_t userId, std::int32_t micIndex) = 0;
  virtual void STDMETHODCALLTYPE OnPrivateMicDropped(std::int32_t userId, const char* nick) = 0;
  // reconnect: 1 the window reconnects later, 0 final.
  virtual void STDMETHODCALLTYPE OnDisconnected(const char* text, std::int32_t reconnect) = 0;
  virtual void STDMETHODCALLTYPE OnAutoReply(std::int32_t fromId, const char* fromNick, std::int32_t isPrivate) = 0;
  virtual void STDMETHODCALLTYPE OnColorWordText(const char* fromNick, const char* toNick, const char* text,
                                                 std::int32_t fromId, std::int32_t toId, std::int32_t senderRole,
                                                 std::int32_t senderVip, std::int32_t receiverRole,
                                                 std::int32_t receiverVip, std::int32_t senderSeal,
                                                 std::int32_t receiverSeal) = 0;
  virtual void STDMETHODCALLTYPE OnUserFlag(std::int32_t userId, std::int32_t kind, std::int32_t banned) = 0;
  virtual void STDMETHODCALLTYPE OnGiftRecord(std::int32_t senderId, std::int32_t receiverId,
                                              const char* senderNick, const char* receiverNick,
                                              std::int32_t giftId, std::int32_t giftKind, std::int32_t count,
                                              const char* giftName, std::int32_t cost, std::int32_t gain) = 0;
  virtual void STDMETHODCALLTYPE OnPrivateMicViewer(std::int32_t userId, const char* nick, std::int32_t vip,
                                                    std::int32_t role, std::int32_t added) = 0;
  // sealId -1: seal removed.
  virtual void STDMETHODCALLTYPE OnUserSeal(std::int32_t userId, std::int32_t sealId) = 0;
  virtual void STDMETHODCALLTYPE OnShake() = 0;
  virtual BOOL STDMETHODCALLTYPE IsTopValueGift(std::int32_t giftId) = 0;
  // The gift's counting word; the sink keeps the text alive until its next call.
  virtual const char* STDMETHODCALLTYPE GiftUnitName(std::int32_t giftId) = 0;
  virtual void STDMETHODCALLTYPE OnUserListReset() = 0;
  // True when the user switched message kind sw (4..10) off.
  virtual BOOL STDMETHODCALLTYPE IsKindMasked(std::int32_t sw) = 0;

 protected:
  ~IClientViewSink() = default;
};

}  // namespace rk
