/*
 * Checks the rules behind the gift dialogs: which gifts a list offers, how pictures, hints and
 * captions are spelled, and how typed text turns into counts, messages, cheques and point
 * exchanges. The functions under test take plain values and return a result, so the tests share no
 * state and can run in any order. Refused input comes back as an empty optional or as a kind with
 * its text for the user. Many checks run from tables whose rows sit on both sides of a limit.
 */
#include "client/GiftDialogRules.h"

#include <gtest/gtest.h>

#include <utility>

namespace rk {
namespace {

// Name and value follow from the id, so expected texts can be worked out: id 1 gives 礼物1 at 1 * 10
// = 10.
GiftInfo Gift(std::int16_t id, std::int16_t group, std::int16_t type, bool simple) {
  GiftInfo g;
  g.giftId = id;
  g.groupId = group;
  g.type = type;
  g.simple = simple;
  g.name = "礼物" + std::to_string(id);
  g.value = id * 10;
  return g;
}

TEST(GiftDialogRules, ListsPicturesAndHints) {
  GiftCatalog c;
  // Near misses surround the message gifts: gift 3 shares type 4 but not group 5, gift 2 shares
  // the group but not the type. Quick gifts go by the simple flag alone, so 1 and 3 come from
  // different groups.
  c.gifts = {Gift(1, 5, 4, true), Gift(2, 5, 3, false), Gift(3, 1, 4, true), Gift(4, 2, 8, false), Gift(5, 5, 4, false)};
  auto m = MessageGifts(c);
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[1]->giftId, 5);
  ASSERT_EQ(FairyGifts(c).size(), 1u);
  EXPECT_EQ(QuickGifts(c), (std::vector<std::int16_t>{1, 3}));
  // The list picture pads the id with spaces to three places; the quick picture uses the bare
  // number.
  EXPECT_EQ(ListGiftPicture("C:\\R\\", 7), "C:\\R\\GiftItem\\  7.bmp");
  EXPECT_EQ(QuickGiftPicture("C:\\R\\", 7), "C:\\R\\GiftItem\\7.bmp");
  EXPECT_EQ(GiftListHint(c.gifts[0]), "礼物1,价格:10币");
  GiftInfo g;
  for (auto [name, caption] : {std::pair{"ab玫瑰花", "ab玫瑰"}, {"a玫瑰花", "a玫瑰"}, {"Car", "Car"}}) {
    g.name = name;
    EXPECT_EQ(GiftListCaption(g), caption) << name;
  }
}

TEST(GiftDialogRules, CountsMessagesAndTargets) {
  // Text that is no number counts as 1, but a number that is zero, negative or beyond 32 bits
  // gives no count at all.
  struct Case { const char* text; std::optional<std::int32_t> count; } cases[] = {
      {"1314", 1314}, {" 7 ", 7}, {"abc", 1}, {"", 1}, {"0", std::nullopt}, {"-5", std::nullopt},
      {"99999999999", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(GiftCount(c.text), c.count) << c.text;
  EXPECT_EQ(GiftMessage("  hello  "), "hello");
  EXPECT_EQ(GiftMessage(std::string(39, 'a') + "玫瑰"), std::string(39, 'a'));  // 41 bytes
  // Row i maps to -2 - i, so row 3 gives -5. No selection (-1) falls back to the first row.
  EXPECT_EQ(FairyTarget(0), -2);
  EXPECT_EQ(FairyTarget(1), -3);
  EXPECT_EQ(FairyTarget(2), -4);
  EXPECT_EQ(FairyTarget(3), -5);
  EXPECT_EQ(FairyTarget(-1), -2);
}

TEST(GiftDialogRules, ChequeAndExchangeChecks) {
  // Both limits, 50 and 5000, are accepted. The typed id must match the target passed as the third
  // argument.
  struct Cheque { const char* amount; const char* id; ChequeCheck::Kind kind; } cheques[] = {
      {"49", "42", ChequeCheck::BadAmount}, {"50", "42", ChequeCheck::Send}, {"5000", "42", ChequeCheck::Send},
      {"5001", "42", ChequeCheck::BadAmount}, {"abc", "42", ChequeCheck::BadAmount}, {"100", "41", ChequeCheck::BadId},
      {"100", "", ChequeCheck::BadId},
  };
  for (const auto& c : cheques) EXPECT_EQ(CheckCheque(c.amount, c.id, 42).kind, c.kind) << c.amount << " " << c.id;
  EXPECT_EQ(CheckCheque("49", "42", 42).hint, "提示：支票金额只能是50到5000万");
  EXPECT_EQ(CheckCheque("100", "1", 42).hint, "提示：请重新输入确认ID");
  // A typed "0" equals a target of 0, so the missing target has to be refused on its own account.
  EXPECT_EQ(CheckCheque("100", "0", 0).kind, ChequeCheck::BadId);  // no target
  EXPECT_EQ(CheckCheque("100", "", 0).kind, ChequeCheck::BadId);

  // Numbers too long for 32 bits keep their meaning: the huge positive one is over the balance and
  // the huge negative one is negative, while "x" counts as too few. 1000 itself passes.
  struct Exchange { const char* text; std::int32_t available; ExchangeCheck::Kind kind; } ex[] = {
      {"-1", 5000, ExchangeCheck::Negative}, {"999", 5000, ExchangeCheck::TooFew},
      {"1000", 5000, ExchangeCheck::Exchange}, {"6000", 5000, ExchangeCheck::OverBalance},
      {"x", 5000, ExchangeCheck::TooFew}, {"99999999999", 5000, ExchangeCheck::OverBalance},
      {" -99999999999", 5000, ExchangeCheck::Negative},
  };
  for (const auto& e : ex) EXPECT_EQ(CheckExchange(e.text, e.available).kind, e.kind) << e.text;
  EXPECT_EQ(CheckExchange("999", 5000).text, "积分大于1000才能兑换！");
  EXPECT_EQ(CheckExchange("6000", 5000).caption, "兑换错误");
}

TEST(GiftDialogRules, QuickChoiceWithTwoSimpleGifts) {
  std::vector<std::int16_t> quick = {11, 12};
  QuickChoice q = ChooseQuickGift(quick, 2, "38");
  EXPECT_FALSE(q.giftId);  // the third radio has no gift: the quick gift stays
  EXPECT_EQ(q.count, 38);
  q = ChooseQuickGift(quick, 1, "x");
  EXPECT_EQ(q.giftId, 12);
  EXPECT_EQ(q.count, 1);
  EXPECT_FALSE(ChooseQuickGift(quick, 1, "0").count);
  // With no radio chosen (-1) the first quick gift is taken.
  EXPECT_EQ(ChooseQuickGift(quick, -1, "1").giftId, 11);
}

}  // namespace
}  // namespace rk
