// Edge cases of the list widgets that need the real classes: zero-height menu items, a bar with no
// track, a click past the last title, an open drop list without items, menu pictures replaced.
#include <gtest/gtest.h>

#include "engine2d/widgets/tests/dll/WidgetHost.h"

using widgettest::PumpUntil;
using widgettest::Recorder;
using widgettest::Stage;
using widgettest::TexturePath;

TEST(EdgeCases, ZeroHeightMenuItemsIgnoreTheMouse) {
  Stage s;
  Recorder parent(s.engine.GetBackLayer(), CRect(0, 0, 400, 300));
  MenuItem items[2] = {};
  std::snprintf(items[0].text, sizeof items[0].text, "a");
  std::snprintf(items[1].text, sizeof items[1].text, "b");
  const FontInfo font{12, 0, 0, 0, "宋体"};
  LumoMenu2 menu(&s.engine, CPoint(10, 10), AnchorTopLeft, 100, font, &parent, items, 2, &parent, 0);
  menu.Show(true);
  RECT r{};
  menu.GetRect(r);
  EXPECT_EQ(r.bottom - r.top, 0);
  // No point lies on a zero-height menu: the move and the press go to the parent, the menu stays.
  s.Move(20, 10);
  EXPECT_EQ(menu.GetCurSel(), -1);
  menu.OnMouseMove(0, POINTS{5, 0});  // straight to the handler: no division by the zero height
  EXPECT_EQ(menu.GetCurSel(), -1);
  LumoMenu2 empty(&s.engine, CPoint(10, 50), AnchorTopLeft, 100, font, &parent, nullptr, 0, &parent, 20);
  empty.Show(true);
  empty.OnMouseMove(0, POINTS{5, 5});
  EXPECT_EQ(empty.GetCurSel(), -1);
  empty.OnLMouseDown(0, POINTS{5, 5});  // chooses nothing: (-1, 0)
  ASSERT_EQ(parent.Of(LUMO_MSG_MENUCHOSEN).size(), 1u);
  EXPECT_EQ(parent.Of(LUMO_MSG_MENUCHOSEN)[0].w, static_cast<WPARAM>(-1));
  EXPECT_EQ(parent.Of(LUMO_MSG_MENUCHOSEN)[0].l, 0);
  EXPECT_FALSE(empty.GetVisible());
}

TEST(EdgeCases, ABarWithoutTrackHasNoThumbToDragAndStillStepsWithItsArrows) {
  Stage s;
  Recorder parent(s.engine.GetBackLayer(), CRect(0, 0, 400, 300));
  LumoScrollBar bar(&parent, CPoint(10, 10), 26, true);  // two arrows, no track
  bar.SetAllLen(1000);
  bar.SetPageLen(10);  // line length 1
  bar.SetCurPos(100);
  EXPECT_EQ(bar.GetCurPos(), 100u);
  // A drag from the seam between the arrows moves nothing (no thumb there to take it).
  s.Move(23, 15);
  s.Down(23, 15);
  s.Send(WM_MOUSEMOVE, MK_LBUTTON, 60, 15);
  s.Up(60, 15);
  EXPECT_EQ(bar.GetCurPos(), 100u);
  EXPECT_TRUE(parent.Of(LUMO_MSG_THUMBDRAGEND).empty());
  s.Click(30, 15);  // the right arrow
  EXPECT_EQ(bar.GetCurPos(), 101u);
  s.Click(15, 15);  // the left arrow
  EXPECT_EQ(bar.GetCurPos(), 100u);
}

TEST(EdgeCases, AClickPastTheLastTitleSortsNothing) {
  Stage s;
  Recorder parent(s.engine.GetBackLayer(), CRect(0, 0, 400, 300));
  LumoListWnd list(&parent, CRect(0, 0, 300, 200), D3DXCOLOR(0, 0, 0, 1), nullptr, nullptr);
  ColumnInfo col(ColumnNum, 80, "k");
  list.Init(&col, 1);
  for (int v : {2, 3, 1}) {
    ColumnItem c(v);
    list.AppandRow(&c, 1, nullptr);
  }
  s.Click(200, 10);  // past the only title
  std::vector<ColumnItem> first;
  list.GetRow(0, first);
  EXPECT_EQ(first[0].GetNum(), 2);
  EXPECT_FALSE(list.SetColumnTopBg(TexturePath("menuIcon.png").c_str(), TexturePath("ColumnTopArraySep.png").c_str(),
                                   TexturePath("ColumnTopArrayMDown.png").c_str()));
  EXPECT_TRUE(list.SetColumnTopBg(TexturePath("ColumnTopArrayBg.png").c_str(),
                                  TexturePath("ColumnTopArraySep.png").c_str(),
                                  TexturePath("ColumnTopArrayMDown.png").c_str()));
  EXPECT_FALSE(list.SetScrollBarBgH(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
}

TEST(EdgeCases, AnOpenDropListWithoutItemsChoosesNothing) {
  Stage s;
  Recorder parent(s.engine.GetBackLayer(), CRect(0, 0, 400, 300));
  LumoComboBox2 box(&parent, CRect(20, 20, 180, 44), ComboMenuDown, 0, 5, nullptr, D3DXCOLOR(0, 0, 0, 1), nullptr);
  s.Click(170, 32);
  ASSERT_TRUE(PumpUntil([&] { return s.engine.GetFocusLayer() == box.GetDropMenu(); }));
  s.Click(60, 20 + 24 + 8);
  EXPECT_TRUE(box.GetDropMenu()->GetVisible());  // no row, no click, still open
  EXPECT_EQ(box.GetCurSelItem(), -1);
  for (const auto& n : parent.Of(LUMO_MSG_DROPLIST)) EXPECT_EQ(n.w, 5u);
  // New pictures and colours for the list: a missing picture changes nothing.
  box.SetMenuBgImg(TexturePath("missing.png").c_str(), nullptr);
  box.SetMenuBgImg(TexturePath("MenuBg.png").c_str(), nullptr);
  box.SetMenuItemSelectBgImg(nullptr);
  box.SetMenuTextColor(D3DXCOLOR(1, 1, 1, 1));
  box.SetMenuTextSelectColor(D3DXCOLOR(1, 0, 0, 1));
  s.engine.SnapShot(RK_TEST_ARTIFACTS "widgets_combo2_empty_open.png");
}
