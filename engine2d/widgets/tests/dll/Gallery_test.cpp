// The widget gallery's scene in its states, with probe pixels and the screenshots kept as artifacts:
// at rest (list multi-selection, progress, bars), the drop list open past its rows with its bar,
// the context menu and the list menu open with a hovered item.
#include <gtest/gtest.h>

#include "engine2d/widgets/tests/dll/WidgetHost.h"
#include "tools/widgetgallery/GalleryParts.h"

using widgettest::Stage;

namespace {

int Brightness(DWORD c) { return ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF); }

struct GalleryStage {
  GalleryStage() : stage(gallery::kWidth, gallery::kHeight), scene(stage.engine) { scene.Pump(50); }
  DWORD At(int x, int y) { return stage.Pixel(x, y); }
  Stage stage;
  gallery::Scene scene;
};

}  // namespace

TEST(Gallery, AtRestShowsTheSelectionsBarsAndProgress) {
  GalleryStage g;
  gallery::Scene::Parts& p = g.scene.parts();
  EXPECT_EQ(p.list->GetSelection(), (std::vector<unsigned>{1, 3, 4}));
  EXPECT_EQ(p.hbar->GetCurPos(), 450u);
  EXPECT_EQ(p.drop->GetCurSelItem(), p.drop->GetMenuItemID(2));
  EXPECT_FALSE(p.drop->GetDropMenu()->GetVisible());
  EXPECT_FALSE(p.contextMenu->GetVisible());
  // Selected rows (1, 3, 4) carry the band; row 2 does not.
  const int x = 300, row = 200 + 21 + 9;
  const DWORD selected = g.At(x, row + 19), plain = g.At(x, row + 38);
  EXPECT_NE(selected, plain);
  EXPECT_EQ(g.At(x, row + 57), selected);
  EXPECT_GT(Brightness(selected), Brightness(plain));
  // The progress fill (62 % of 220) is green; past it the empty track.
  const DWORD fill = g.At(440, 111), track = g.At(600, 111);
  EXPECT_GT((fill >> 8) & 0xFF, (fill >> 16) & 0xFF);
  EXPECT_NE(fill, track);
  g.stage.engine.SnapShot(RK_TEST_ARTIFACTS "widgetgallery_test_initial.png");
}

TEST(Gallery, TheDropListOpensPastItsRowsWithItsBar) {
  GalleryStage g;
  gallery::Scene::Parts& p = g.scene.parts();
  const DWORD before = g.At(440, 300);
  g.scene.OpenDropList();
  LumoLayer* list = p.drop->GetDropMenu();
  ASSERT_TRUE(list->GetVisible());
  EXPECT_EQ(g.stage.engine.GetFocusLayer(), list);
  ASSERT_EQ(list->GetSUbLayer().size(), 1u);  // the bar: 7 items, 5 rows
  RECT box{}, r{};
  p.drop->GetRect(box);
  list->GetRect(r);
  EXPECT_EQ(r.bottom - r.top, 5 * 17 + 6);
  EXPECT_NE(g.At(440, 300), before);                             // the list covers what was there
  const DWORD thumb = g.At(box.left + r.right - 8, box.top + r.top + 20);
  EXPECT_NE(thumb, g.At(box.left + r.right - 8, box.top + r.bottom - 20));  // thumb over the track
  g.stage.engine.SnapShot(RK_TEST_ARTIFACTS "widgetgallery_test_droplist.png");
}

TEST(Gallery, TheMenusOpenWithAHoveredItem) {
  GalleryStage g;
  gallery::Scene::Parts& p = g.scene.parts();
  const DWORD plain = g.At(300, 48);
  g.scene.OpenContextMenu();
  ASSERT_TRUE(p.contextMenu->GetVisible());
  EXPECT_NE(g.At(300, 48), plain);  // the hovered item's band
  g.stage.engine.SnapShot(RK_TEST_ARTIFACTS "widgetgallery_test_contextmenu.png");
  g.scene.OpenListMenu();
  EXPECT_FALSE(p.contextMenu->GetVisible());  // the focus went to the list menu
  ASSERT_TRUE(p.listMenu->GetVisible());
  EXPECT_EQ(p.listMenu->GetCurSel(), 1);
  g.stage.engine.SnapShot(RK_TEST_ARTIFACTS "widgetgallery_test_listmenu.png");
}
