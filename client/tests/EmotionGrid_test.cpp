/*
 * Checks the emoticon picker without a window: paging, the cell under the mouse, the preview
 * beside it, clicks, sorting faces into tabs and placing the picker. The mouse position selects a
 * cell, and the preview and the click then work from that cell, so the tests move the mouse first.
 */
#include "client/EmotionGrid.h"

#include <gtest/gtest.h>

#include "client/tests/MemoryFiles.h"

namespace rk {
namespace {

// Builds n entries, the one at index missing having no picture; the default -1 matches none.
// Picture names count from 1, face names from 0.
std::vector<EmotionEntry> Entries(int n, int missing = -1) {
  std::vector<EmotionEntry> v;
  for (int i = 0; i < n; ++i) v.push_back({std::to_string(i + 1) + ".gif", "1", "face" + std::to_string(i), i != missing});
  return v;
}

TEST(EmotionGrid, PagesLabelsAndSheetPositions) {
  TEmotionGrid g;
  g.SetEntries(Entries(91));
  EXPECT_EQ(g.PageCount(), 2);
  EXPECT_EQ(g.PageLabel(), "1/2");
  EXPECT_FALSE(g.CanPrior());
  EXPECT_TRUE(g.CanNext());
  g.Next();
  EXPECT_EQ(g.PageLabel(), "2/2");
  EXPECT_FALSE(g.CanNext());
  g.Next();
  // Next on the last page has no effect. Page() counts from 0 while the label counts from 1.
  EXPECT_EQ(g.Page(), 1);
  ASSERT_TRUE(g.MouseMove(1, 1));
  EXPECT_EQ(g.Hovered(), 90);  // the first cell of page 2 is emoticon 91
  EXPECT_EQ(TEmotionGrid::ThumbPosition(0), (TEmotionGrid::Point{3, 3}));
  EXPECT_EQ(TEmotionGrid::ThumbPosition(16), (TEmotionGrid::Point{33, 33}));
  // A page has 15 columns and 6 rows of 30-pixel cells. Entry 90 opens the second page, which lies
  // to the right on the sheet: 15 * 30 + 3 = 453.
  EXPECT_EQ(TEmotionGrid::ThumbPosition(90), (TEmotionGrid::Point{453, 3}));
  EXPECT_EQ(g.SheetSize(), (TEmotionGrid::Point{900, 181}));
}

TEST(EmotionGrid, HoverPreviewSidesAndClicks) {
  TEmotionGrid g;
  g.SetEntries(Entries(20, 5));
  // Columns 0 to 3 ask for the right edge, 4 to 10 for no change and 11 to 14 for the left edge.
  struct Case { int x; TEmotionGrid::Preview::Side side; } cases[] = {
      {0, TEmotionGrid::Preview::RightEdge},   {3 * 30, TEmotionGrid::Preview::RightEdge},
      {4 * 30, TEmotionGrid::Preview::Stay},   {10 * 30, TEmotionGrid::Preview::Stay},
      {11 * 30, TEmotionGrid::Preview::LeftEdge}, {14 * 30, TEmotionGrid::Preview::LeftEdge},
  };
  for (const auto& c : cases) {
    g.MouseMove(c.x + 2, 2);
    auto p = g.UpdatePreview();
    EXPECT_TRUE(p.show);
    EXPECT_EQ(p.side, c.side) << c.x;
  }
  g.MouseMove(2, 2);
  EXPECT_TRUE(g.UpdatePreview().load);
  // MouseMove tells whether the hovered cell changed; (20, 20) is still in the first one.
  EXPECT_FALSE(g.MouseMove(20, 20));  // within one cell: nothing reloads
  EXPECT_FALSE(g.UpdatePreview().load);
  auto chosen = g.Click();
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->picture, "1.gif");
  g.MouseMove(5 * 30 + 2, 2);  // the face without its picture: a blank, inert cell
  g.UpdatePreview();
  EXPECT_FALSE(g.Click());
  // Row 3, column 10 is index 3 * 15 + 10 = 55, beyond the 20 entries.
  g.MouseMove(10 * 30 + 2, 3 * 30 + 2);  // an empty cell past the last face
  EXPECT_FALSE(g.UpdatePreview().show);
  EXPECT_FALSE(g.Click());
  g.MouseMove(-1, 5);  // negative coordinates are outside
  // Integer division turns -1 / 30 into 0, which would be the first column, so the sign matters
  // before dividing.
  EXPECT_EQ(g.Hovered(), -1);
}

TEST(EmotionGrid, FacesToTabsAndPlacement) {
  testing::MemoryFiles files;
  files.files["E\\faceconfig.xml"] =
      "<root><FaceTab><nType>7</nType><TabName>a</TabName></FaceTab><FaceTab><nType>8</nType><TabName>b</TabName></FaceTab>"
      "<FC><FP>1.gif</FP><nType>2</nType><FN>x</FN></FC><FC><FP>2.gif</FP><nType>z</nType><FN>y</FN></FC>"
      "<FC><FP>3.gif</FP><nType>9</nType><FN>w</FN></FC></root>";
  TEmotionManager m;
  m.LoadFromFolder(files, "E\\");
  ASSERT_EQ(m.Tabs().size(), 2u);
  ASSERT_EQ(m.Faces().size(), 3u);
  // The callback says whether a picture exists; a face without one keeps its place and is only
  // marked.
  auto tabs = AssignFaces(m, [](const std::string& p) { return p != "2.gif"; });
  ASSERT_EQ(tabs.size(), 2u);
  ASSERT_EQ(tabs[1].size(), 1u);  // by position: "2" is the second tab whatever its type text
  EXPECT_EQ(tabs[1][0].picture, "1.gif");
  ASSERT_EQ(tabs[0].size(), 1u);  // "z" is not a number: tab 1; "9" names no tab and is left out
  EXPECT_FALSE(tabs[0][0].hasPicture);
  EXPECT_EQ(PickerPosition({100, 100}, 460, 244, 1280, 1024), (TEmotionGrid::Point{100, 100}));
  // Where the picker would not fit, it opens on the other side of the point and is not merely
  // pushed back to the screen edge: 1200 - 460 = 740 and 900 - 244 = 656.
  EXPECT_EQ(PickerPosition({1200, 900}, 460, 244, 1280, 1024), (TEmotionGrid::Point{740, 656}));
}

}  // namespace
}  // namespace rk
