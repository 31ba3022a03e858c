/*
 * Checks the arithmetic of the scrolling models: bar, thumb, slider tip and scrolled window. Input
 * such as drags, wheel turns and clicks goes straight into a model, and the tests read back
 * positions and rectangles. Where notifications matter, a Recorder is passed as the callback;
 * Take() hands over what it has collected, so calling it after setup keeps later comparisons to
 * the step under test.
 */
#include "engine2d/widgets/ScrollModel.h"

#include <gtest/gtest.h>

#include "engine2d/widgets/tests/Fakes.h"

namespace rk::e2d {
namespace {
using test::Recorder;
using test::Sent;

TEST(ScrollBar, PositionsThumbAndWheelsBothWays) {
  Recorder r;
  ScrollBarModel bar(100, true, r.Fn());
  EXPECT_EQ(bar.TrackLen(), 74u);
  bar.SetAllLen(1000);
  r.Take();
  // The arrows take 13 pixels at each end, leaving a track of 74. The thumb is 74 * 100 / 1000 = 7
  // pixels long and starts at 13 + 74 * 450 / 1000 = 46, both rounded down. A wheel notch moves a
  // third of the page, 33.
  bar.SetCurPos(450);
  EXPECT_EQ(bar.ThumbRect().Width(), 7);
  EXPECT_EQ(bar.ThumbRect().left, 46);
  EXPECT_EQ(r.Take(), (std::vector<Sent>{{kMsgHScrolled, 1000, 450}}));
  bar.OnWheel(120);
  EXPECT_EQ(bar.GetCurPos(), 417u);
  bar.OnWheel(-240);
  EXPECT_EQ(bar.GetCurPos(), 483u);
}

TEST(ScrollBar, DragByOnePixelMovesByTheScaledAmount) {
  ScrollBarModel bar(126, false);
  bar.SetAllLen(1000);
  bar.SetCurPos(500);
  bar.OnThumbDrag(1);
  EXPECT_EQ(bar.GetCurPos(), 510u);
  // The two drags do not cancel out: on a 100 pixel track one pixel is worth about 10 units, yet
  // the way back ends at 501.
  bar.OnThumbDrag(-1);
  EXPECT_EQ(bar.GetCurPos(), 501u);
}

TEST(ScrollBar, EverythingVisibleKeepsPositionZero) {
  Recorder r;
  ScrollBarModel bar(100, false, r.Fn());
  bar.SetAllLen(80);
  bar.SetCurPos(50);
  EXPECT_EQ(bar.GetCurPos(), 0u);
  EXPECT_EQ(bar.ThumbRect().Height(), 74);
  bar.OnWheel(-120);
  EXPECT_EQ(bar.GetCurPos(), 0u);
  std::uint32_t line = bar.GetLineLen();
  bar.SetLineLen(3);
  EXPECT_EQ(bar.GetLineLen(), line);
}

TEST(ScrollBar, PastTheEndStopsAndNotifiesTheLimit) {
  Recorder r;
  ScrollBarModel bar(100, false, r.Fn());
  bar.SetAllLen(300);
  r.Take();
  // The position is limited to the total less one page, 300 - 100 = 200, and the notification
  // carries that limited value.
  bar.SetCurPos(5000);
  EXPECT_EQ(r.Take(), (std::vector<Sent>{{kMsgVScrolled, 300, 200}}));
}

TEST(ScrollBar, TrackClicksPageAndThumbEdgesDoNothing) {
  ScrollBarModel bar(126, true);
  bar.SetAllLen(1000);
  bar.SetCurPos(500);
  Rect t = bar.ThumbRect();
  bar.OnTrackClick({t.left, 5});
  bar.OnTrackClick({t.right, 5});
  EXPECT_EQ(bar.GetCurPos(), 500u);
  // One pixel before the thumb is already track, and a click there moves back one page of 126, the
  // bar's own length.
  bar.OnTrackClick({t.left - 1, 5});
  EXPECT_EQ(bar.GetCurPos(), 374u);
  bar.OnTrackClick({120, 5});
  EXPECT_EQ(bar.GetCurPos(), 500u);
}

TEST(ScrollBar, DegenerateLengthsStaySound) {
  ScrollBarModel shortBar(26, true);
  EXPECT_EQ(shortBar.TrackLen(), 0u);
  shortBar.SetAllLen(1000);
  shortBar.SetCurPos(10);
  shortBar.OnThumbDrag(5);  // a 0-pixel track ignores drags
  EXPECT_EQ(shortBar.GetCurPos(), 10u);
  // A bar shorter than its two arrows must give a track of 0, since an unsigned length would wrap.
  ScrollBarModel tiny(10, true);
  EXPECT_EQ(tiny.TrackLen(), 0u);
  ScrollBarModel zero(100, true);
  zero.SetPageLen(0);
  // With page and total both 0, the fraction must come out as 0 instead of 0 / 0.
  zero.SetAllLen(0);
  EXPECT_EQ(zero.fraction(), 0.f);
  EXPECT_EQ(zero.GetCurPos(), 0u);
  zero.OnSizeChanged(-500, 0);
  EXPECT_EQ(zero.TrackLen(), 0u);
}

TEST(ScrollBar, ResizeFollowsOrientation) {
  ScrollBarModel v(100, false);
  v.OnSizeChanged(50, 0);
  EXPECT_EQ(v.TrackLen(), 74u);
  v.OnSizeChanged(0, 20);
  EXPECT_EQ(v.TrackLen(), 94u);
}

TEST(Thumb, CapsAndGripFollowTheLength) {
  auto a = HoriOrVertMoveableBar(true, {40, 13}, 12, {4, 7});
  EXPECT_TRUE(a.capsFit);
  EXPECT_TRUE(a.gripShown);
  // The 12 by 7 grip is centred in the 40 by 13 thumb: (40 - 12) / 2 = 14 and (13 - 7) / 2 = 3.
  EXPECT_EQ(a.grip, (Rect{14, 3, 26, 10}));
  auto b = HoriOrVertMoveableBar(false, {13, 10}, 12, {7, 4});
  EXPECT_FALSE(b.capsFit);
  EXPECT_FALSE(b.gripShown);
}

TEST(ScrollTip, ReportsOneOnlyAtTheRightEnd) {
  Recorder r;
  ScrollTipModel tip(100, 20, r.Fn());
  tip.OnLMouseDown({30, 5});
  EXPECT_EQ(tip.offset(), 30);
  // Moves are deltas. The offset ranges to 100 - 20 = 80, so 30 + 49 = 79 still reports 0 and one
  // more pixel reports 1.
  tip.OnTouchMov({49, 0});
  tip.OnTouchMov({1, 0});
  tip.OnTouchMov({10, 0});  // clamped: no change, no notification
  EXPECT_EQ(r.Take(), (std::vector<Sent>{{kMsgScrollTipMoved, 0, 0}, {kMsgScrollTipMoved, 0, 0},
                                         {kMsgScrollTipMoved, 1, 0}}));
  tip.SetOffset(0.5f);
  EXPECT_EQ(tip.offset(), 40);
  // A fraction above 1 is ignored, not limited to the end.
  tip.SetOffset(1.5f);
  EXPECT_EQ(tip.offset(), 40);
  ScrollTipModel none(20, 20);
  EXPECT_EQ(none.GetOffset(), 0.f);
  none.OnLMouseDown({15, 0});
  EXPECT_EQ(none.offset(), 0);
}

TEST(ScrollWnd, BarsSizesAndEnds) {
  int vChanged = 0, dh = 0;
  ScrollWndModel both({200, 100}, kScrollBoth, {{}, [&] { ++vChanged; }, {}, [&] { ++dh; }});
  EXPECT_EQ(both.ShowSize(), (Size{187, 87}));
  both.SetDrawWidth(1000);
  both.SetDrawHeight(1000);
  EXPECT_EQ(dh, 1);
  // Each end is the drawing size less the shown size: 1000 - 187 = 813 across and 1000 - 87 = 913
  // down. A wheel notch is 87 / 3 = 29.
  both.MoveScrollToEnd(3);
  EXPECT_EQ(both.CurPos(), (Point{813, 0}));
  both.MoveScrollToEnd(2);
  EXPECT_EQ(both.CurPos(), (Point{813, 913}));
  EXPECT_EQ(vChanged, 1);
  both.OnWheel(120);
  EXPECT_EQ(both.CurPos().y, 913 - 29);
  both.OnWheel(120 * 100);
  EXPECT_EQ(both.CurPos().y, 0);

  int called = 0;
  ScrollWndModel h({200, 100}, kScrollHori, {{}, {}, {}, [&] { ++called; }});
  // Without a vertical bar the height is still stored, but the callback stays silent.
  h.SetDrawHeight(500);
  EXPECT_EQ(h.DrawSize().cy, 500);
  EXPECT_EQ(called, 0);
}

}  // namespace
}  // namespace rk::e2d
