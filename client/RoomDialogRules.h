// The room dialogs' rules without windows: the user detail fields, the world gift list and send,
// and the about box's layout.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "client/GiftInfoManager.h"

namespace rk {

struct UserInfoFields {
  std::string id, nick, giftScore, gold, ip, userType, userOrder;
  int face = -1;  // a picture of the face list, -1 when the index is outside it
};
// The user's row (nick, role, VIP, face) with the reply's three values.
UserInfoFields MakeUserInfo(std::int32_t userId, std::string_view nick, std::int32_t role, std::int32_t vip,
                            std::int32_t face, std::int32_t faceCount, std::int32_t giftScore, std::int32_t gold,
                            std::uint32_t ip);

// The world gift list: every catalogue gift in order with its caption (6 bytes, whole characters)
// and its own picture (-1 when its file is missing).
struct WorldGiftItem {
  std::string caption;
  int picture = -1;
  const GiftInfo* gift = nullptr;
};
std::vector<WorldGiftItem> WorldGiftItems(const GiftCatalog& catalog);
std::string WorldGiftTarget(std::string_view nick, std::int32_t userId);  // "nick(id)"

struct WorldGiftSend {
  std::int32_t toId;
  std::int16_t giftId;
  std::int32_t count;
  std::string message;
};
// OK: nothing without a selected gift or a count to send (not a number counts as 1).
std::optional<WorldGiftSend> DecideWorldGift(std::int32_t toId, const GiftInfo* selected, std::string_view countText,
                                             std::string_view message);

// The about box: the two lines centred as one with 20 pixels between them, the third alone.
struct AboutLayout {
  int appLeft, companyLeft, companyEnLeft;
};
AboutLayout LayoutAbout(int clientWidth, int appWidth, int companyWidth, int companyEnWidth);

}  // namespace rk
