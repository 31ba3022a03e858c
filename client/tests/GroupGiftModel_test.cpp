#include "client/GroupGiftModel.h"

#include <gtest/gtest.h>

namespace rk {
namespace {

TUserEntry User(std::int32_t id, int role, int vip, std::int16_t weight, bool hidden = false) {
  TUserEntry e;
  e.id = id;
  e.nick = "u" + std::to_string(id);
  e.role = static_cast<std::uint16_t>(role);
  e.vip = static_cast<std::uint16_t>(vip);
  e.weight = weight;
  e.hidden = hidden;
  e.badge.Run(10, 13);
  e.status.Run(75, 78);
  return e;
}

std::shared_ptr<const GiftCatalog> Catalog() {
  auto c = std::make_shared<GiftCatalog>();
  GiftInfo a;
  a.giftId = 7;
  a.groupId = 1;
  a.value = 10;
  GiftInfo free = a;
  free.giftId = 8;
  free.value = 0;
  GiftInfo big = a;
  big.giftId = 9;
  big.groupId = 5;
  big.value = 2147483647;
  c->gifts = {free, a, big};
  return c;
}

TEST(GroupGift, RowsByWeightTotalsAndQuickSelections) {
  TGroupGiftModel m;
  m.Prepare({User(1, 1, 0, 10), User(2, 29, 2010, 70), User(3, 30, 1010, 60), User(4, 1, 0, 10), User(5, 50, 0, 170)},
            1000, Catalog());
  std::vector<std::int32_t> order;
  for (const auto& r : m.Rows()) order.push_back(r.id);
  EXPECT_EQ(order, (std::vector<std::int32_t>{5, 2, 3, 1, 4}));  // equal weights keep their order
  ASSERT_EQ(m.Gifts().size(), 1u);  // gifts without a value are not offered
  EXPECT_EQ(m.Gift()->giftId, 7);
  m.QuickSelect(false, false, true, false);
  EXPECT_EQ(m.SelectedCount(), 2);  // rights 30 and 50, not 29
  m.QuickSelect(false, true, false, false);
  EXPECT_EQ(m.SelectedCount(), 1);  // the host (VIP 20xx)
  m.QuickSelect(false, true, false, true);
  EXPECT_EQ(m.SelectedCount(), 2);  // or VIP members
  m.countText = "99";
  m.QuickSelect(false, false, true, true);
  EXPECT_EQ(m.SelectedCount(), 3);
  EXPECT_EQ(m.Total(), 3 * 10 * 99);
  EXPECT_EQ(m.SelectedText(), "您已经选中：3人");
  m.countText = "abc";
  EXPECT_EQ(m.Total(), 0);
  EXPECT_TRUE(m.Sends(nullptr).empty());
  m.SetGiftType(5);
  m.countText = "999999";
  m.QuickSelect(true, false, false, false);
  EXPECT_EQ(m.Total(), 999999LL * 2147483647 * 5);  // 64 bits
  m.countText = "2147483647";
  EXPECT_EQ(m.Total(), std::numeric_limits<std::int64_t>::max());  // saturates
}

TEST(GroupGift, SendsStopWhenMoneyIsShortAndSkipUsersWhoLeft) {
  TGroupGiftModel m;
  m.Prepare({User(1, 1, 0, 10), User(2, 1, 0, 10), User(3, 1, 0, 10), User(4, 1, 0, 10), User(5, 1, 0, 10)}, 5,
            Catalog());
  m.QuickSelect(true, false, false, false);
  auto sends = m.Sends(nullptr);
  ASSERT_EQ(sends.size(), 1u);  // 5 gold for a gift of 10: the first only
  EXPECT_EQ(sends[0].toId, 1);
  m.money = 1000;
  m.RemoveUser(3);  // a leaver's row goes
  sends = m.Sends([](std::int32_t id) { return id != 2; });  // and a user gone since is skipped
  ASSERT_EQ(sends.size(), 3u);
  EXPECT_EQ(sends[0].toId, 1);
  EXPECT_EQ(sends[1].toId, 4);
  EXPECT_EQ(sends[0].count, 1);
  m.Clear();
  EXPECT_TRUE(m.Sends(nullptr).empty());
}

TEST(GroupGift, MarkSquareColoursAndIcons) {
  // Column 0 of 20 pixels, a 13 x 13 mark, rows of 22: the square starts at 2 + 3 = 5, top 4.
  EXPECT_TRUE(GroupGiftMarkHit(20, 13, 13, 0, 0, 22, 5, 4));
  EXPECT_TRUE(GroupGiftMarkHit(20, 13, 13, 0, 0, 22, 18, 17));
  EXPECT_FALSE(GroupGiftMarkHit(20, 13, 13, 0, 0, 22, 4, 10));
  EXPECT_FALSE(GroupGiftMarkHit(20, 13, 13, 0, 0, 22, 19, 10));
  EXPECT_FALSE(GroupGiftMarkHit(20, 13, 13, 0, 0, 22, 10, 18));
  GroupGiftRow r;
  r.role = 70;
  EXPECT_EQ(GroupGiftTextColor(r), 0u);
  r.role = 50;
  EXPECT_EQ(GroupGiftTextColor(r), 255u);
  r.hidden = true;
  EXPECT_EQ(GroupGiftTextColor(r), 3643906u);
  TGroupGiftModel m;
  m.Prepare({User(1, 1, 1060, 10), User(2, 1, 0, 10)}, 0, Catalog());
  EXPECT_EQ(m.Rows()[0].icon.first, 75);  // high status: the animated badge of the status column
  EXPECT_EQ(m.Rows()[1].icon.first, 10);
  m.Tick();
  EXPECT_EQ(m.Rows()[1].icon.current, 11);
}

}  // namespace
}  // namespace rk
