/*
 * Checks the values that the room's dialogs show or send: user details, the world gift list and
 * its order, and the centring of the about box. Each function is called directly with fixed input.
 */
#include "client/RoomDialogRules.h"

#include <gtest/gtest.h>

#include "shared/APIUtils.h"

namespace rk {
namespace {

TEST(RoomDialogRules, UserInfoWorldGiftAndAbout) {
  UserInfoFields f = MakeUserInfo(42, std::string(30, 'n') + "名", 50, 1010, 20, 14, 7, 9, 0x0100007F);
  EXPECT_EQ(f.nick, std::string(30, 'n'));
  EXPECT_EQ(f.ip, "127.0.0.1");
  EXPECT_EQ(f.userType, UserTypeName(50));
  EXPECT_EQ(f.face, -1);  // outside the face list
  EXPECT_EQ(MakeUserInfo(1, "a", 1, 0, 3, 14, 0, 0, 0).face, 3);

  GiftCatalog c;
  GiftInfo g;
  g.giftId = 7;
  g.name = "ab玫瑰花";
  g.pictureIndex = -1;
  c.gifts = {g};
  auto items = WorldGiftItems(c);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].caption, "ab玫瑰");
  EXPECT_EQ(items[0].picture, -1);  // no earlier picture is reused
  EXPECT_EQ(WorldGiftTarget("Nick", 5), "Nick(5)");
  // A count that is not a number falls back to 1, whereas a plain 0 is refused below.
  auto s = DecideWorldGift(5, &c.gifts[0], "abc", "  hi  ");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->count, 1);
  EXPECT_EQ(s->message, "hi");
  EXPECT_FALSE(DecideWorldGift(5, nullptr, "1", ""));
  EXPECT_FALSE(DecideWorldGift(5, &c.gifts[0], "0", ""));

  // The two labels are centred as a pair 20 apart: (397 - 120 - 20 - 150) / 2 = 53, then 53 + 120
  // + 20 = 193. The third stands alone: (397 - 200) / 2 = 98.
  AboutLayout l = LayoutAbout(397, 120, 150, 200);
  EXPECT_EQ(l.appLeft, 53);
  EXPECT_EQ(l.companyLeft, 193);
  EXPECT_EQ(l.companyEnLeft, 98);
  EXPECT_EQ(LayoutAbout(100, 120, 150, 201).appLeft, -95);  // wider than the box: truncated toward zero
}

}  // namespace
}  // namespace rk
