/*
 * Tests two menu models: LumoMenu2Model, whose items have one height and are reported by index and
 * text, and LumoMenu3Model, whose items have their own heights and are reported by id. The usual
 * path is to hover with OnMouseMove and then click, which notifies the receiver and hides the
 * menu. The first also derives its place from an anchor and its width from the measured texts.
 */
#include "engine2d/widgets/MenuModel.h"

#include <gtest/gtest.h>

#include "engine2d/widgets/tests/Fakes.h"

namespace rk::e2d {
namespace {
using test::FakeMeasurer;
using test::Recorder;

std::vector<LumoMenu2Model::MenuItem> Items(std::initializer_list<const char*> texts) {
  std::vector<LumoMenu2Model::MenuItem> v;
  for (const char* t : texts) v.push_back({"", t});
  return v;
}

TEST(Menu2, AnchorsPlaceTheMenu) {
  FakeMeasurer m;
  // Three rows of 15 make the menu 45 high. Anchors 0 to 3 put the point at its top left, top
  // right, bottom left and bottom right corner; another value puts the menu at the origin.
  struct Case { int anchor; Rect expect; } cases[] = {
      {0, {200, 300, 280, 345}}, {1, {120, 300, 200, 345}}, {2, {200, 255, 280, 300}},
      {3, {120, 255, 200, 300}}, {7, {0, 0, 80, 45}}};
  for (const Case& c : cases) {
    LumoMenu2Model menu(m, {200, 300}, c.anchor, 80, 15, Items({"a", "b", "c"}));
    EXPECT_EQ(menu.LayerRect(), c.expect) << c.anchor;
    EXPECT_FALSE(menu.visible());
  }
}

TEST(Menu2, FittedWidthWidensNeverNarrows) {
  FakeMeasurer m;
  LumoMenu2Model menu(m, {0, 0}, 0, 0, 15, Items({"abc", "\xC4\xE3\xBA\xC3"}));
  // A given width of 0 means fitted: the widest text, two characters of 12, plus 30.
  EXPECT_EQ(menu.MenuRect().Width(), 24 + 30);
  menu.InsertItem({"", "abcdefghij"}, 99);
  EXPECT_EQ(menu.MenuRect().Width(), 60 + 30);
  EXPECT_EQ(menu.MenuRect().Height(), 45);
  // Index 99 was taken as the end, so this removes the wide item; the width still stays at 90.
  menu.DeleteItem(2);
  EXPECT_EQ(menu.MenuRect().Width(), 90);
  LumoMenu2Model fixed(m, {0, 0}, 0, 50, 15, Items({"a"}));
  fixed.InsertItem({"", "abcdefghijklmnop"}, 0);
  EXPECT_EQ(fixed.MenuRect().Width(), 50);
}

TEST(Menu2, HoverFollowsInsertsDeletesAndChoiceNotifies) {
  FakeMeasurer m;
  Recorder r;
  LumoMenu2Model menu(m, {0, 0}, 0, 80, 15, Items({"a", "b", "b"}), r.Fn());
  EXPECT_EQ(menu.FindString("b"), 1);
  EXPECT_EQ(menu.FindString("zz"), -1);
  menu.Show(true);
  // Row 31 / 15 = 2. The hover then follows its item to 3 and back as a row is added and removed
  // above it.
  menu.OnMouseMove({5, 31});
  EXPECT_EQ(menu.GetCurSel(), 2);
  menu.InsertItem({"", "x"}, 0);
  EXPECT_EQ(menu.GetCurSel(), 3);
  menu.DeleteItem(0);
  EXPECT_EQ(menu.GetCurSel(), 2);
  ASSERT_TRUE(menu.OnLMouseDown());
  ASSERT_EQ(r.sent.size(), 1u);
  EXPECT_EQ(r.sent[0].w, 2u);
  EXPECT_STREQ(reinterpret_cast<const char*>(r.sent[0].l), "b");
  EXPECT_FALSE(menu.visible());
  EXPECT_EQ(menu.GetItemData(9), -1);
}

TEST(Menu2, EmptyOrZeroHeightIgnoresTheMouse) {
  FakeMeasurer m;
  LumoMenu2Model empty(m, {0, 0}, 0, 0, 15, {});
  empty.OnMouseMove({1, 1});
  EXPECT_EQ(empty.GetCurSel(), -1);
  EXPECT_EQ(empty.MenuRect(), (Rect{0, 0, 0, 0}));
  LumoMenu2Model flat(m, {0, 0}, 0, 0, 0, Items({"a"}));
  flat.OnMouseMove({1, 1});
  EXPECT_EQ(flat.GetCurSel(), -1);
}

TEST(Menu2, ReceiverMayDestroyTheMenu) {
  FakeMeasurer m;
  std::unique_ptr<LumoMenu2Model> menu;
  menu = std::make_unique<LumoMenu2Model>(m, Point{0, 0}, 0, 80, 15, Items({"a"}),
                                          [&](std::uint32_t, std::uintptr_t, std::intptr_t) { menu.reset(); });
  // The receiver deletes the menu inside this call, so nothing of it may be used afterwards; the
  // result is false, where a menu that lives on returned true.
  EXPECT_FALSE(menu->OnLMouseDown());
  EXPECT_EQ(menu, nullptr);
}

TEST(Menu3, IdsHeightsSelectionAndClicks) {
  Recorder r;
  LumoMenu3Model menu(95, r.Fn());
  int a = menu.AppandItem(MenuItemIconAndTxt("", "\xC8\xAB\xD1\xA1", 16));
  int sep = menu.AppandItem(MenuItemSeprateLine());
  // Passing 0 puts the new item last: the mouse points below find the first item from 5, the
  // separator from 21 and this one from 31.
  int b = menu.InsertItem(MenuItemIconAndTxt("", "b", 16), 0);
  EXPECT_EQ((std::vector<int>{a, sep, b}), (std::vector<int>{0, 1, 2}));
  // Margins of 5 above and below, then the three item heights.
  EXPECT_EQ(menu.Height(), 10 + 16 + 10 + 16);
  menu.OnMouseMove({10, 5 + 16});  // on the separator's top edge: nothing new
  EXPECT_EQ(menu.GetSelectedItem(), -1);
  menu.OnMouseMove({10, 5 + 17});
  EXPECT_EQ(menu.GetSelectedItem(), sep);
  // A click on a separator is accepted but sends nothing and leaves the menu open.
  EXPECT_TRUE(menu.OnLeftClick());
  EXPECT_TRUE(r.sent.empty());
  EXPECT_TRUE(menu.visible());

  menu.Enable(b, false);
  menu.OnMouseMove({10, 5 + 16 + 10 + 3});
  // A disabled item still becomes the hovered one, but is not drawn as selected and cannot be
  // chosen.
  EXPECT_EQ(menu.GetSelectedItem(), b);
  auto* item = static_cast<const MenuItemIconAndTxt*>(menu.Find(b));
  EXPECT_FALSE(item->selected());
  EXPECT_EQ(item->TextColour(), 0xFF5C5C5Cu);
  menu.OnLeftClick();
  EXPECT_TRUE(r.sent.empty());

  menu.OnMouseMove({10, 8});
  EXPECT_TRUE(static_cast<const MenuItemIconAndTxt*>(menu.Find(a))->selected());
  EXPECT_TRUE(menu.OnLeftClick());
  EXPECT_EQ(r.sent, (std::vector<test::Sent>{{kMsgMenuChosen, 0, 0}}));
  EXPECT_FALSE(menu.visible());

  menu.DeleteItem(a);
  EXPECT_EQ(menu.Find(a), nullptr);
  menu.Clear();
  EXPECT_EQ(menu.Height(), 10);
  // Clear() does not restart the ids: 0 to 2 were given out, so the next is 3.
  EXPECT_EQ(menu.AppandItem(MenuItemSeprateLine(4)), 3);
  menu.ResetItem(3, MenuItemIconAndTxt("", "c", 20));
  EXPECT_EQ(menu.Height(), 30);
}

}  // namespace
}  // namespace rk::e2d
