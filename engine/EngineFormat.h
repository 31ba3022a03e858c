// The chat HTML that the engine's handlers show, built by the shared formatter with the engine's
// context (program folder, clock, files). Nicks, gift names and location texts are passed as they
// came from the server; escaping is done here.
#pragma once
#include <cstdint>
#include <string>

#include "engine/EngineEnv.h"
#include "shared/Records.h"

namespace rk {

struct ChatLineArgs {
  std::string fromNick, toNick, text;
  std::int32_t fromId = 0, toId = 0, ownId = 0;
  std::int32_t senderRole = 0, senderVip = 0, receiverRole = 0, receiverVip = 0;
  std::int32_t senderSeal = -1, receiverSeal = -1;
  bool isPrivate = false;
};

struct GiftLineArgs {
  const UserRecord* sender = nullptr;
  const UserRecord* receiver = nullptr;
  std::int32_t giftId = 0;
  std::string giftName;
  std::int32_t kind = 0, pictures = 0, count = 0, total = 0;
  std::string unit;
};

class TEngineFormat {
 public:
  explicit TEngineFormat(const EngineEnv& env) : env_(env) {}

  std::string SystemMessage(const std::string& text) const;
  std::string TipMessage(const std::string& text) const;
  std::string SealImage(std::int32_t sealId) const;
  std::string ApplyFontStyle(const std::string& text) const;
  int ColorWordIndex(const std::string& text) const;
  std::string TimeText() const;  // "hh:mm:ss" now

  std::string ChatLine(const ChatLineArgs& a) const;
  std::string NoticeLine(const std::string& text, const std::string& author, std::int32_t authorId) const;
  std::string GiftLine(const GiftLineArgs& a) const;
  std::string GroupGiftLine(const GiftBroadcastRecord& r, const std::string& unit) const;
  std::string RollingTip(const GiftBroadcastRecord& r, const std::string& unit) const;
  std::string RoomNotePage(const CastleRecord& r) const;
  std::string ChequeLine(const ChequeRecord& r) const;
  std::string VipEnterTip(const std::string& nick, std::int32_t userId, std::int32_t role, std::int32_t star,
                          std::int32_t vip) const;
  std::string PrivateMicTip(std::int32_t userId, const std::string& nick, std::int32_t ownVip,
                            std::int32_t micType) const;
  std::string HornLine(const std::string& nick, const std::string& text, std::int32_t senderId,
                       std::int32_t hornKind, std::int32_t platform, std::int32_t vip, std::int32_t role,
                       std::int32_t seal, std::int32_t roomId) const;
  std::string SystemNotice(const std::string& text) const;
  std::string SystemBroadcast(const std::string& text) const;
  std::string VideoRequest(const std::string& nick, std::int32_t userId) const;
  std::string DiceLine(std::int32_t points, std::int32_t userId, const std::string& nick) const;
  std::string LuckyGiftLine(std::int32_t userId, const std::string& nick, const std::string& giftName, bool isOwn,
                            std::int32_t coins, std::int32_t multiple) const;
  std::string LuckyGiftBroadcast(std::int32_t userId, std::int32_t roomId, const std::string& nick,
                                 std::int32_t coins, std::int32_t multiple, const std::string& giftName) const;
  std::string GroupGiftBroadcast(const std::string& senderNick, const std::string& receiverNick,
                                 const std::string& giftName, std::int32_t count, std::int32_t roomId,
                                 std::int32_t target, std::int32_t senderId, const std::string& unit) const;

 private:
  const EngineEnv& env_;
};

}  // namespace rk
