// The gift dialogs' rules without windows: which catalogue gifts each lists, the gift with a
// message, the fairy group gift's target, the cheque's and the points exchange's checks, and the
// quick gift pop-up's choice.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/GiftInfoManager.h"

namespace rk {

// The gift-with-message list: group 5 and type 4. The fairy list: type 8. Catalogue order.
std::vector<const GiftInfo*> MessageGifts(const GiftCatalog& c);
std::vector<const GiftInfo*> FairyGifts(const GiftCatalog& c);
// The first simple gifts of the quick pop-up, at most four.
std::vector<std::int16_t> QuickGifts(const GiftCatalog& c);

// The picture of a list dialog ("GiftItem\" + "%3d.bmp") and of the quick pop-up (no padding).
std::string ListGiftPicture(std::string_view programDir, std::int16_t giftId);
std::string QuickGiftPicture(std::string_view programDir, std::int16_t giftId);

// The caption of a gift in both lists: the first 6 bytes of its name, characters kept whole.
std::string GiftListCaption(const GiftInfo& g);
// The gift hint of both lists.
std::string GiftListHint(const GiftInfo& g);

// A typed gift count: 1 when it is not a number; nothing (no send) below 1 or too large.
std::optional<std::int32_t> GiftCount(std::string_view text);
// The message of both gift dialogs: at most 40 bytes of whole characters, trimmed.
std::string GiftMessage(std::string_view text);

// The fairy group gift's target for the checked radio (0 to 3, -1 none): -2 to -5.
std::int32_t FairyTarget(int checkedRadio);

// The cheque: a refusal hint, or nothing when the cheque may go (amount in ten thousands). Without a
// target (ID 0) no ID confirms it.
struct ChequeCheck {
  enum Kind { Send, BadAmount, BadId } kind = Send;
  std::int32_t amount = 0;
  std::string hint;
};
ChequeCheck CheckCheque(std::string_view amountText, std::string_view confirmIdText, std::int32_t toId);

// The points exchange: a box, or the points to exchange. A number too large for 32 bits is over the
// balance (or below 0 with a minus sign), never "too few".
struct ExchangeCheck {
  enum Kind { Exchange, Negative, OverBalance, TooFew } kind = Exchange;
  std::int32_t points = 0;
  std::string text, caption;
  bool error = false;
};
ExchangeCheck CheckExchange(std::string_view text, std::int32_t available);

// The quick pop-up's OK: the radio position (0 when none) picks the gift when there is one.
// A count below 1 or too large leaves the quick count as it was (count empty).
struct QuickChoice {
  std::optional<std::int16_t> giftId;
  std::optional<std::int32_t> count;
};
QuickChoice ChooseQuickGift(const std::vector<std::int16_t>& quick, int checkedRadio, std::string_view countText);

}  // namespace rk
