/*
 * Prepares the values the room dialogs show or send: user details, the world gift list and order,
 * and the about box positions. The functions are independent and stateless, and lean on shared
 * helpers for text cutting, titles and gift counts.
 */
#include "client/RoomDialogRules.h"

#include "client/GiftDialogRules.h"
#include "shared/APIUtils.h"
#include "shared/GbkText.h"

namespace rk {

UserInfoFields MakeUserInfo(std::int32_t userId, std::string_view nick, std::int32_t role, std::int32_t vip,
                            std::int32_t face, std::int32_t faceCount, std::int32_t giftScore, std::int32_t gold,
                            std::uint32_t ip) {
  UserInfoFields f;
  f.id = std::to_string(userId);
  // The limit is in bytes, not characters, and a GBK Chinese character takes two.
  f.nick = std::string(GbkCut(nick, 31));
  f.giftScore = std::to_string(giftScore);
  f.gold = std::to_string(gold);
  f.ip = IpToStr(ip);
  f.userType = UserTypeName(role);
  f.userOrder = VipLevelName(vip);
  f.face = face >= 0 && face < faceCount ? face : -1;
  return f;
}

std::vector<WorldGiftItem> WorldGiftItems(const GiftCatalog& catalog) {
  std::vector<WorldGiftItem> out;
  // Each item keeps a pointer into the catalogue, so the list is usable only while the catalogue's
  // gifts stay in place.
  for (const auto& g : catalog.gifts) out.push_back({std::string(GbkCut(g.name, 6)), g.pictureIndex, &g});
  return out;
}

std::string WorldGiftTarget(std::string_view nick, std::int32_t userId) {
  return std::string(nick) + "(" + std::to_string(userId) + ")";
}

std::optional<WorldGiftSend> DecideWorldGift(std::int32_t toId, const GiftInfo* selected, std::string_view countText,
                                             std::string_view message) {
  if (!selected) return std::nullopt;
  std::optional<std::int32_t> count = GiftCount(countText);
  if (!count) return std::nullopt;
  return WorldGiftSend{toId, selected->giftId, *count, GiftMessage(message)};
}

AboutLayout LayoutAbout(int clientWidth, int appWidth, int companyWidth, int companyEnWidth) {
  AboutLayout l;
  // With a client width of 400 and texts of 100 and 80, the pair is 200 wide: appLeft is 100 and
  // companyLeft 220.
  l.appLeft = (clientWidth - (appWidth + companyWidth + 20)) / 2;
  l.companyLeft = l.appLeft + appWidth + 20;
  l.companyEnLeft = (clientWidth - companyEnWidth) / 2;
  return l;
}

}  // namespace rk
