// The menus on a real engine: placement at anchors, hover and choice by mouse, hiding on a choice
// and on a lost focus, owned item clones, disabled items and separators.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "engine2d/widgets/tests/dll/WidgetHost.h"

using widgettest::Recorder;
using widgettest::Stage;

namespace {

MenuItem Item(const char* text) {
  MenuItem m{};
  std::snprintf(m.text, sizeof m.text, "%s", text);
  return m;
}

const FontInfo kFont{12, 0, 600, 0, "宋体"};

// A host's own item type, counting the live copies the menu keeps.
class CountedItem : public MenuItemIconAndTxt {
 public:
  CountedItem(const char* text, int* live) : MenuItemIconAndTxt(nullptr, text, 20), live_(live) { ++*live_; }
  CountedItem(const CountedItem& o) : MenuItemIconAndTxt(o), live_(o.live_) { ++*live_; }
  ~CountedItem() override { --*live_; }
  MenuItemBase* Clone() const override { return new CountedItem(*this); }

 private:
  int* live_;
};

}  // namespace

TEST(Menu2, PlacedAtEachAnchorAndSizedToItsTexts) {
  Stage s;
  Recorder parent(s.engine.GetBackLayer(), CRect(0, 0, 400, 300));
  MenuItem items[] = {Item("a"), Item("b"), Item("c")};
  struct Case {
    AnchorType anchor;
    CRect expect;
  } cases[] = {{AnchorTopLeft, CRect(200, 300, 280, 345)},
               {AnchorTopRight, CRect(120, 300, 200, 345)},
               {AnchorBottomLeft, CRect(200, 255, 280, 300)},
               {AnchorBottomRight, CRect(120, 255, 200, 300)},
               {static_cast<AnchorType>(7), CRect(0, 0, 80, 45)}};
  for (const Case& c : cases) {
    LumoMenu2 menu(&s.engine, CPoint(200, 300), c.anchor, 80, kFont, &parent, items, 3, &parent, 15);
    EXPECT_EQ(LumoMenu2::GetLayerRect(&menu), c.expect) << c.anchor;
    EXPECT_FALSE(menu.GetVisible());
  }
  // Width 0: the widest text plus two item heights; a longer insert widens it, deleting it does not narrow.
  LumoMenu2 fit(&s.engine, CPoint(10, 10), AnchorTopLeft, 0, kFont, &parent, items, 3, &parent, 15);
  const LONG narrow = LumoMenu2::GetLayerRect(&fit).Width();
  const CRect measured = LumoMenu2::MesureMenuRect(&fit, items, 3, s.engine.GetFont(12, 0, 600, 0, "宋体"), 0, 15);
  EXPECT_EQ(narrow, measured.Width());
  EXPECT_GT(narrow, 30);
  EXPECT_LT(narrow, 60);
  MenuItem longer = Item("a much longer text");
  EXPECT_EQ(fit.InsertItem(longer, 99), 3);
  const LONG wide = LumoMenu2::GetLayerRect(&fit).Width();
  EXPECT_GT(wide, narrow + 50);
  EXPECT_EQ(LumoMenu2::GetLayerRect(&fit).Height(), 60);
  fit.DeleteItem(3);
  EXPECT_EQ(LumoMenu2::GetLayerRect(&fit).Width(), wide);
  EXPECT_EQ(LumoMenu2::GetLayerRect(&fit).Height(), 45);
  // A reset with a larger font measures afresh, one-character texts too.
  MenuItem one[] = {Item("W")};
  fit.Reset(CPoint(10, 10), AnchorTopLeft, 0, 15, kFont, one, 1);
  const LONG small = LumoMenu2::GetLayerRect(&fit).Width() - 2 * 15;
  fit.Reset(CPoint(10, 10), AnchorTopLeft, 0, 15, FontInfo{36, 0, 600, 0, "宋体"}, one, 1);
  EXPECT_GT(small, 0);
  EXPECT_GE(LumoMenu2::GetLayerRect(&fit).Width() - 2 * 15, 2 * small);
}

TEST(Menu2, HoverAndPressChooseAnItemThenTheMenuHides) {
  Stage s;
  Recorder parent(s.engine.GetBackLayer(), CRect(0, 0, 400, 300));
  MenuItem items[] = {Item("one"), Item("two"), Item("two"), Item("four")};
  LumoMenu2 menu(&s.engine, CPoint(50, 40), AnchorTopLeft, 120, kFont, &parent, items, 4, &parent, 20);
  EXPECT_EQ(menu.FindString("two"), 1);
  EXPECT_EQ(menu.FindString("none"), -1);
  menu.SetItemData(2, 77);
  EXPECT_EQ(menu.GetItemData(2), 77);
  EXPECT_EQ(menu.GetItemData(9), -1);
  CString text("kept");
  menu.GetItemText(9, text);
  EXPECT_TRUE(text == "kept");
  menu.GetItemText(3, text);
  EXPECT_TRUE(text == "four");
  menu.Show(true);
  EXPECT_TRUE(menu.GetVisible());
  EXPECT_EQ(s.engine.GetFocusLayer(), &menu);
  EXPECT_EQ(parent.GetSubLayerIndex(&menu), 0);
  s.Move(60, 40 + 2 * 20 + 5);
  EXPECT_EQ(menu.GetCurSel(), 2);
  // The hovered row's text is yellow; the others keep their brown (smoothed edges aside).
  const auto px = s.Picture();
  auto Close = [](DWORD c, DWORD want) {
    for (int shift : {0, 8, 16})
      if (std::abs(int(c >> shift & 0xFF) - int(want >> shift & 0xFF)) > 24) return false;
    return true;
  };
  int yellow = 0, brown = 0, yellowElsewhere = 0;
  for (int y = 80; y < 100; ++y)
    for (int x = 70; x < 170; ++x) yellow += Close(Stage::At(px, 400, x, y), 0xFFFF00);
  for (int y = 40; y < 60; ++y)
    for (int x = 70; x < 170; ++x) {
      brown += Close(Stage::At(px, 400, x, y), 0x8F5E35);
      yellowElsewhere += Close(Stage::At(px, 400, x, y), 0xFFFF00);
    }
  EXPECT_GT(yellow, 10);
  EXPECT_GT(brown, 10);
  EXPECT_EQ(yellowElsewhere, 0);
  s.Down(60, 40 + 2 * 20 + 5);
  const auto chosen = parent.Of(LUMO_MSG_MENUCHOSEN);
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0].w, 2u);
  EXPECT_STREQ(reinterpret_cast<const char*>(chosen[0].l), "two");
  EXPECT_EQ(chosen[0].from, &menu);
  EXPECT_FALSE(menu.GetVisible());
  // Shown again, a click elsewhere takes the focus away: hidden.
  menu.Show(true);
  s.Click(350, 250);
  EXPECT_FALSE(menu.GetVisible());
  // Reset replaces the items, re-places and shows the menu with no hover.
  MenuItem two[] = {Item("x"), Item("y")};
  menu.Reset(CPoint(300, 200), AnchorBottomRight, 50, 10, kFont, two, 2);
  EXPECT_EQ(LumoMenu2::GetLayerRect(&menu), CRect(250, 180, 300, 200));
  EXPECT_TRUE(menu.GetVisible());
  EXPECT_EQ(menu.GetCurSel(), -1);
  EXPECT_EQ(menu.GetCount(), 2u);
}

TEST(Menu2, AReceiverMayDestroyTheMenuInItsHandler) {
  Stage s;
  Recorder parent(s.engine.GetBackLayer(), CRect(0, 0, 400, 300));
  MenuItem items[] = {Item("one")};
  auto* menu = new LumoMenu2(&s.engine, CPoint(0, 0), AnchorTopLeft, 100, kFont, &parent, items, 1, &parent, 20);
  parent.onNote = [&](const Recorder::Note& n) {
    if (n.code == LUMO_MSG_MENUCHOSEN) {
      delete menu;
      menu = nullptr;
    }
  };
  menu->Show(true);
  s.Move(10, 10);
  s.Down(10, 10);
  EXPECT_EQ(menu, nullptr);
  EXPECT_EQ(parent.Of(LUMO_MSG_MENUCHOSEN).size(), 1u);
}

TEST(Menu3, ItemsAreOwnedClonesDrawnInIdOrder) {
  Stage s;
  Recorder parent(s.engine.GetBackLayer(), CRect(0, 0, 400, 300));
  int live = 0;
  {
    LumoMenu3 menu(&parent, 120, D3DXCOLOR(0, 0, 0, 0));
    EXPECT_EQ(LumoMenu2::GetLayerRect(&menu).Height(), 10);
    {
      CountedItem a("a", &live), b("b", &live);
      EXPECT_EQ(menu.AppandItem(a), 0);
      EXPECT_EQ(menu.InsertItem(b, 0), 1);  // last whatever the position
      EXPECT_EQ(menu.AppandItem(MenuItemSeprateLine()), 2);
    }
    EXPECT_EQ(live, 2);  // the menu's clones outlive the host's items
    EXPECT_EQ(LumoMenu2::GetLayerRect(&menu).Height(), 5 + 20 + 20 + 10 + 5);
    menu.DeleteItem(0);
    EXPECT_EQ(live, 1);
    CountedItem tall("tall", &live);
    menu.ResetItem(1, MenuItemSeprateLine(30));
    EXPECT_EQ(live, 1);  // ResetItem destroyed the counted clone of "b"... and tall is the host's own
    EXPECT_EQ(LumoMenu2::GetLayerRect(&menu).Height(), 5 + 30 + 10 + 5);
    menu.Clear();
    EXPECT_EQ(LumoMenu2::GetLayerRect(&menu).Height(), 10);
    EXPECT_EQ(menu.AppandItem(tall), 3);  // ids are never reused
    EXPECT_EQ(live, 2);
  }
  EXPECT_EQ(live, 0);
}

TEST(Menu3, ClickChoosesEnabledItemsOnlyAndHides) {
  Stage s;
  Recorder parent(s.engine.GetBackLayer(), CRect(0, 0, 400, 300));
  LumoMenu3 menu(&parent, 140, D3DXCOLOR(0, 0, 0, 0));
  const int copy = menu.AppandItem(MenuItemIconAndTxt(nullptr, "复制", 20));
  const int line = menu.AppandItem(MenuItemSeprateLine());
  const int off = menu.AppandItem(MenuItemIconAndTxt(nullptr, "清空", 20));
  menu.Enable(off, false);
  menu.Pop(CPoint(100, 50));
  EXPECT_TRUE(menu.GetVisible());
  EXPECT_EQ(s.engine.GetFocusLayer(), &menu);
  EXPECT_EQ(LumoMenu2::GetLayerRect(&menu), CRect(100, 50, 240, 50 + 60));
  // The separator (y 25..35) and the disabled item (35..55) send nothing and leave the menu open.
  s.Click(150, 50 + 30);
  s.Click(150, 50 + 45);
  EXPECT_TRUE(parent.Of(LUMO_MSG_MENUCHOSEN).empty());
  EXPECT_TRUE(menu.GetVisible());
  (void)line;
  // The hovered enabled item gets the selected band behind it.
  s.Move(150, 50 + 15);
  const DWORD band = s.Pixel(108, 50 + 15);
  s.Move(150, 50 + 45);
  const DWORD plain = s.Pixel(108, 50 + 15);
  EXPECT_NE(band, plain);
  s.Click(150, 50 + 15);
  const auto chosen = parent.Of(LUMO_MSG_MENUCHOSEN);
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0].w, static_cast<WPARAM>(copy));
  EXPECT_EQ(chosen[0].l, 0);
  EXPECT_FALSE(menu.GetVisible());
  menu.Pop(CPoint(10, 10));
  s.Click(380, 280);  // the focus goes elsewhere
  EXPECT_FALSE(menu.GetVisible());
  s.engine.SnapShot(RK_TEST_ARTIFACTS "widgets_menu3_closed.png");
}
