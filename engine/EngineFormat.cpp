#include "engine/EngineFormat.h"

#include <cstdio>

#include "shared/APIUtils.h"
#include "shared/DelphiFormat.h"

// Until every builder of the shared formatter is in, a line carries its plain content.
namespace rk {

namespace {
std::string Esc(const std::string& s) { return EscapeHtmlLine(s); }
std::string N(std::int32_t v) { return std::to_string(v); }
}  // namespace

std::string TEngineFormat::TimeText() const {
  const LocalTime t = env_.clock ? env_.clock->Now() : LocalTime{};
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour % 100, t.minute % 100, t.second % 100);
  return buf;
}

std::string TEngineFormat::SystemMessage(const std::string& text) const { return text; }
std::string TEngineFormat::TipMessage(const std::string& text) const { return text; }
std::string TEngineFormat::SealImage(std::int32_t sealId) const { return sealId < 0 ? "" : N(sealId % 1000); }
std::string TEngineFormat::ApplyFontStyle(const std::string& text) const { return text; }
int TEngineFormat::ColorWordIndex(const std::string& text) const {
  return text.find("\\ColorWord") == std::string::npos ? -1 : 0;
}
std::string TEngineFormat::ChatLine(const ChatLineArgs& a) const {
  return Esc(a.fromNick) + "(" + N(a.fromId) + ") " + Esc(a.toNick) + ": " + a.text;
}
std::string TEngineFormat::NoticeLine(const std::string& text, const std::string& author,
                                      std::int32_t authorId) const {
  return author.empty() && authorId == 0 ? text : text + " " + Esc(author) + "(" + N(authorId) + ")";
}
std::string TEngineFormat::GiftLine(const GiftLineArgs& a) const {
  return Esc(a.sender->nick.Get()) + " " + Esc(a.receiver->nick.Get()) + " " + N(a.count) + a.unit +
         Esc(a.giftName) + " " + N(a.pictures) + " " + N(a.total);
}
std::string TEngineFormat::GroupGiftLine(const GiftBroadcastRecord& r, const std::string& unit) const {
  return Esc(r.senderNick.Get()) + " " + N(r.count) + unit + Esc(r.giftName.Get());
}
std::string TEngineFormat::RollingTip(const GiftBroadcastRecord& r, const std::string& unit) const {
  return GroupGiftLine(r, unit);
}
std::string TEngineFormat::RoomNotePage(const CastleRecord& r) const {
  return Esc(r.lordNick.Get()) + " " + Esc(r.queenNick.Get());
}
std::string TEngineFormat::ChequeLine(const ChequeRecord& r) const {
  return Esc(r.senderNick.Get()) + " " + Esc(r.receiverNick.Get()) + " " + N(r.amount);
}
std::string TEngineFormat::VipEnterTip(const std::string& nick, std::int32_t userId, std::int32_t, std::int32_t,
                                       std::int32_t) const {
  return Esc(nick) + "(" + N(userId) + ")进入房间";
}
std::string TEngineFormat::PrivateMicTip(std::int32_t userId, const std::string& nick, std::int32_t,
                                         std::int32_t micType) const {
  return micType < 2 || micType > 4 ? "" : Esc(nick) + "(" + N(userId) + ")";
}
std::string TEngineFormat::HornLine(const std::string& nick, const std::string& text, std::int32_t senderId,
                                    std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                    std::int32_t) const {
  return Esc(nick) + "(" + N(senderId) + ") " + text;
}
std::string TEngineFormat::SystemNotice(const std::string& text) const { return text; }
std::string TEngineFormat::SystemBroadcast(const std::string& text) const { return text; }
std::string TEngineFormat::VideoRequest(const std::string& nick, std::int32_t userId) const {
  return Esc(nick) + "(" + N(userId) + ")";
}
std::string TEngineFormat::DiceLine(std::int32_t points, std::int32_t userId, const std::string& nick) const {
  return Esc(nick) + "(" + N(userId) + ") " + N(points);
}
std::string TEngineFormat::LuckyGiftLine(std::int32_t userId, const std::string& nick, const std::string& giftName,
                                         bool, std::int32_t coins, std::int32_t multiple) const {
  return Esc(nick) + "(" + N(userId) + ") " + Esc(giftName) + " " + N(multiple) + " " + N(coins);
}
std::string TEngineFormat::LuckyGiftBroadcast(std::int32_t userId, std::int32_t roomId, const std::string& nick,
                                              std::int32_t coins, std::int32_t multiple,
                                              const std::string& giftName) const {
  return LuckyGiftLine(userId, nick, giftName, false, coins, multiple) + " " + N(roomId);
}
std::string TEngineFormat::GroupGiftBroadcast(const std::string& senderNick, const std::string& receiverNick,
                                              const std::string& giftName, std::int32_t count,
                                              std::int32_t roomId, std::int32_t, std::int32_t senderId,
                                              const std::string& unit) const {
  return Esc(senderNick) + "(" + N(senderId) + ") " + Esc(receiverNick) + " " + N(count) + unit + Esc(giftName) +
         " " + N(roomId);
}

}  // namespace rk
