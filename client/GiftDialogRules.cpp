/*
 * Holds the decisions of the gift dialogs as free functions that keep no state. Some pick gifts
 * from a catalogue, some build picture paths and captions, and the rest turn typed text into a
 * count, a message or a check result. The gift lists hold pointers into the catalogue, so it must
 * outlive them.
 */
#include "client/GiftDialogRules.h"

#include "shared/DelphiFormat.h"
#include "shared/GbkText.h"
#include "shared/TextNumber.h"

namespace rk {
namespace {
std::string_view Trim(std::string_view s) {
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}
}  // namespace

std::vector<const GiftInfo*> MessageGifts(const GiftCatalog& c) {
  std::vector<const GiftInfo*> out;
  for (const auto& g : c.gifts)
    if (g.groupId == 5 && g.type == 4) out.push_back(&g);
  return out;
}

std::vector<const GiftInfo*> FairyGifts(const GiftCatalog& c) {
  std::vector<const GiftInfo*> out;
  for (const auto& g : c.gifts)
    if (g.type == 8) out.push_back(&g);
  return out;
}

std::vector<std::int16_t> QuickGifts(const GiftCatalog& c) {
  std::vector<std::int16_t> out;
  for (const auto& g : c.gifts)
    if (g.simple && out.size() < 4) out.push_back(g.giftId);
  return out;
}

std::string ListGiftPicture(std::string_view dir, std::int16_t giftId) {
  // The ID is padded with blanks to three places, the same form that GiftPictureName builds: 7
  // gives "  7.bmp".
  return Format("%sGiftItem\\%3d.bmp", {dir, giftId});
}

std::string QuickGiftPicture(std::string_view dir, std::int16_t giftId) {
  return Format("%sGiftItem\\%d.bmp", {dir, giftId});
}

std::string GiftListCaption(const GiftInfo& g) { return std::string(GbkCut(g.name, 6)); }

std::string GiftListHint(const GiftInfo& g) { return Format("%s,价格:%d币", {g.name, g.value}); }

std::optional<std::int32_t> GiftCount(std::string_view text) {
  TextNumber n = ParseTextNumber(text);
  // Tested before the general failure check, so that text such as "abc" counts as 1 while "0" or a
  // number too large gives nothing.
  if (n.status == TextNumber::NotANumber) return 1;
  if (!n || n.value < 1) return std::nullopt;
  return n.value;
}

// The cut comes before the trim, so leading blanks use up part of the 40 bytes.
std::string GiftMessage(std::string_view text) { return std::string(Trim(GbkCut(text, 40))); }

std::int32_t FairyTarget(int checkedRadio) {
  // Radio 2 gives -2 - 2 = -4; a value outside 0 to 3 gives the same target as radio 0.
  return checkedRadio >= 0 && checkedRadio <= 3 ? -2 - checkedRadio : -2;
}

ChequeCheck CheckCheque(std::string_view amountText, std::string_view confirmIdText, std::int32_t toId) {
  ChequeCheck c;
  // Text that is not a number becomes 0 and is then refused as below 50. Both limits, 50 and 5000,
  // are accepted.
  c.amount = TextToIntDef(amountText, 0);
  if (c.amount < 50 || c.amount > 5000) {
    c.kind = ChequeCheck::BadAmount;
    c.hint = "提示：支票金额只能是50到5000万";
  } else if (toId == 0 || TextToIntDef(confirmIdText, 0) != toId) {  // 0: no user to confirm
    c.kind = ChequeCheck::BadId;
    c.hint = "提示：请重新输入确认ID";
  }
  return c;
}

ExchangeCheck CheckExchange(std::string_view text, std::int32_t available) {
  ExchangeCheck e;
  const TextNumber n = ParseTextNumber(text);
  e.points = n ? n.value : 0;
  const bool huge = n.status == TextNumber::TooLarge;
  // A number too large leaves points at 0, so its sign has to be read from the text itself.
  const bool negative = huge && Trim(text).substr(0, 1) == "-";
  if (e.points < 0 || negative) {
    // The order of the tests decides which box appears: with 500 available, "800" is reported as
    // over the balance, not as too few. Exactly 1000 passes when the balance covers it.
    e = {ExchangeCheck::Negative, e.points, "兑换的礼品价值不能小于0！", "兑换错误", true};
  } else if (huge || e.points > available) {
    e = {ExchangeCheck::OverBalance, e.points, "兑换的积分不能超过现有礼品积分！", "兑换错误", true};
  } else if (e.points < 1000) {
    e = {ExchangeCheck::TooFew, e.points, "积分大于1000才能兑换！", "注意", false};
  }
  return e;
}

QuickChoice ChooseQuickGift(const std::vector<std::int16_t>& quick, int checkedRadio, std::string_view countText) {
  QuickChoice q;
  int position = checkedRadio >= 0 && checkedRadio <= 3 ? checkedRadio : 0;
  q.count = GiftCount(countText);
  // A position beyond the list leaves giftId empty, while the count is still returned.
  if (position < static_cast<int>(quick.size())) q.giftId = quick[static_cast<std::size_t>(position)];
  return q;
}

}  // namespace rk
