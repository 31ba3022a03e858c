/*
 * Drives the gift panel's model without a window: a catalogue is sorted into tabs, recipients are
 * picked, and clicks are turned into the action the caller has to carry out. A click combines
 * three things the model keeps between calls: the gift at a tab and row, the selected recipient
 * and the quantity text. The click tests therefore run as one sequence, where earlier steps decide
 * what later ones return.
 */
#include "client/GiftPanelModel.h"

#include <gtest/gtest.h>

namespace rk {
namespace {

GiftInfo Gift(std::int16_t id, std::int16_t group, std::int16_t type, const char* name, std::int32_t value, int picture) {
  GiftInfo g;
  g.giftId = id;
  g.groupId = group;
  g.type = type;
  g.name = name;
  g.value = value;
  g.pictureIndex = picture;
  return g;
}

// Each test gets a panel of its own, filled in the constructor, so recipients and quantity don't
// carry over.
class GiftPanelTest : public ::testing::Test {
 protected:
  GiftPanelTest() {
    GiftCatalog c;
    // A gift of group n lands on tab n - 1: group 1 on tab 0, group 5 on tab 4, group 6 on tab 5.
    c.gifts = {Gift(1, 1, 1, "ab玫瑰花", 10, 0), Gift(2, 1, 5, "a玫瑰花", 0, -1), Gift(3, 9, 1, "hidden", 1, 1),
               Gift(4, 6, 6, "幸运星", 10, 2),    Gift(5, 5, 7, "群礼", 100, 3),   Gift(6, 5, 8, "仙女", 100, 4)};
    panel.SetGifts(c);
  }
  TGiftPanelModel panel;
};

TEST_F(GiftPanelTest, TabsCaptionsAndPictures) {
  ASSERT_EQ(panel.Tab(0).size(), 2u);
  EXPECT_EQ(panel.Tab(0)[0].caption, "ab玫瑰");
  EXPECT_EQ(panel.Tab(0)[1].caption, "a玫瑰");
  EXPECT_EQ(panel.Tab(0)[1].picture, -1);  // a missing picture blanks that gift only
  EXPECT_EQ(panel.Tab(5)[0].picture, 2);
  std::size_t listed = 0;
  for (int t = 0; t < TGiftPanelModel::kTabs; ++t) listed += panel.Tab(t).size();
  EXPECT_EQ(listed, 5u);  // group 9 is left out
}

TEST_F(GiftPanelTest, ClicksByTypeAndQuantity) {
  using K = TGiftPanelModel::Click::Kind;
  EXPECT_EQ(panel.ClickGift(4, 0).kind, K::GroupGift);  // no recipient needed
  EXPECT_EQ(panel.ClickGift(4, 1).kind, K::XianNv);
  // An ordinary gift needs a recipient, so the same click that gives gift 1 further down does
  // nothing yet.
  EXPECT_EQ(panel.ClickGift(0, 0).kind, K::Nothing);  // no recipient
  panel.SelectRecipient(42, "Nick");
  panel.quantity = "1314";
  auto c = panel.ClickGift(0, 0);
  EXPECT_EQ(c.kind, K::GiveGift);
  EXPECT_EQ(c.userId, 42);
  EXPECT_EQ(c.giftId, 1);
  EXPECT_EQ(c.count, 1314);
  // A click that gives uses up the quantity: 1314 goes into the result and the field returns to
  // "1".
  EXPECT_EQ(panel.quantity, "1");
  // Refused quantities also put the field back to "1", so it must be set again before each click.
  for (const char* q : {"0", "-5", "99999999999", "abc", "", "1 314"}) {
    panel.quantity = q;
    EXPECT_EQ(panel.ClickGift(0, 0).kind, K::Nothing) << q;
    EXPECT_EQ(panel.quantity, "1");
  }
  // Digits followed by a label are read up to the label, giving 99, whereas "1 314" above is
  // refused.
  panel.quantity = "99(久久)";
  EXPECT_EQ(panel.ClickGift(0, 0).count, 99);
  c = panel.ClickGift(0, 1);
  EXPECT_EQ(c.kind, K::Special);
  EXPECT_EQ(c.userName, "Nick");
  // Removing the selected recipient clears the selection instead of moving it to a neighbour.
  panel.RemoveRecipient(42);
  EXPECT_EQ(panel.SelectedRecipient(), -1);
  EXPECT_EQ(panel.ClickGift(0, 0).kind, K::Nothing);
  EXPECT_EQ(panel.ClickGift(0, 7).kind, K::Nothing);
  EXPECT_EQ(panel.ClickGift(7, 0).kind, K::Nothing);
}

TEST_F(GiftPanelTest, RecipientsHintsAndKeys) {
  panel.SelectRecipient(1, "a");
  panel.SelectRecipient(2, "b");
  // Selecting a known id again adds no row; it only moves the selection back to index 0.
  panel.SelectRecipient(1, "a");
  EXPECT_EQ(panel.RecipientItems().size(), 2u);
  EXPECT_EQ(panel.RecipientIds(), (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(panel.SelectedRecipient(), 0);
  panel.RenameRecipient(2, "bee");
  EXPECT_EQ(panel.RecipientItems()[1], "bee");
  panel.RemoveRecipient(2);
  EXPECT_EQ(panel.SelectedRecipient(), 0);
  EXPECT_EQ(GiftHint(panel.Tab(5)[0].gift), "幸运星,价格:10币,送出有机会获赠最高500倍金币");
  // A gift with value 0 shows its name alone, and uncut, unlike its caption.
  EXPECT_EQ(GiftHint(panel.Tab(0)[1].gift), "a玫瑰花");
  EXPECT_TRUE(QuantityKeyAllowed(u'7'));
  // 8 is the backspace character, which must pass or typed digits could not be deleted.
  EXPECT_TRUE(QuantityKeyAllowed(8));
  EXPECT_FALSE(QuantityKeyAllowed(u'a'));
  EXPECT_FALSE(QuantityKeyAllowed(u'１'));
}

}  // namespace
}  // namespace rk
