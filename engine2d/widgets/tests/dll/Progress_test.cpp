// Progress bars on a real engine: widths, the fill drawn to the percentage, and the timed bar's
// looks alternating on its timer.
#include <gtest/gtest.h>

#include "engine2d/widgets/tests/dll/WidgetHost.h"

using widgettest::PumpUntil;
using widgettest::Stage;

TEST(ProgressBar, FillsToThePercentageAndIgnoresOneHundred) {
  Stage s;
  LumoLayer back(s.engine.GetBackLayer(), CRect(0, 0, 400, 300), D3DXCOLOR(0, 0, 0, 1));
  LumoProgressBar bar(&back, CPoint(10, 10), 200, nullptr, nullptr);
  RECT r{};
  bar.GetRect(r);
  EXPECT_EQ(CRect(r), CRect(10, 10, 210, 24));  // the background picture's height
  const DWORD empty = s.Pixel(100, 17), cap = s.Pixel(16, 17);
  bar.SetProgress(50);
  EXPECT_EQ(bar.GetProgress(), 50);
  EXPECT_NE(s.Pixel(100, 17), empty);  // filled up to x 110
  EXPECT_EQ(s.Pixel(150, 17), empty);
  bar.SetProgress(100);
  bar.SetProgress(-1);
  EXPECT_EQ(bar.GetProgress(), 50);
  bar.SetProgress(5);  // 10 pixels: not longer than the two front caps, no fill at all
  EXPECT_EQ(s.Pixel(16, 17), cap);
  EXPECT_EQ(s.Pixel(100, 17), empty);
  bar.SetProgress(7);  // 14 pixels: the caps and two pixels of middle
  EXPECT_NE(s.Pixel(16, 17), cap);
}

TEST(FakeProgressBar, WidthsComeInThirteenPixelStepsAndTheLooksAlternate) {
  Stage s;
  LumoLayer back(s.engine.GetBackLayer(), CRect(0, 0, 400, 300), D3DXCOLOR(0, 0, 0, 1));
  struct Case {
    int asked, width;
  } cases[] = {{46, 46}, {58, 46}, {59, 59}, {40, 46}, {30, 33}};
  for (const Case& c : cases) {
    LumoFakeProgressBar bar(&back, CPoint(0, 0), c.asked);
    RECT r{};
    bar.GetRect(r);
    EXPECT_EQ(r.right - r.left, c.width) << c.asked;
    EXPECT_EQ(r.bottom - r.top, 12);
  }
  LumoFakeProgressBar bar(&back, CPoint(10, 100), 200);
  bar.SetProgress(40);
  EXPECT_EQ(bar.GetProgress(), 40);
  const DWORD first = s.Pixel(60, 101);
  EXPECT_TRUE(PumpUntil([&] { return s.Pixel(60, 101) != first; }));  // the second look
  EXPECT_TRUE(PumpUntil([&] { return s.Pixel(60, 101) == first; }));  // and back
}
