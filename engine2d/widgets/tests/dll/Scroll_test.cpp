// Scroll bars, the scroll tip and the scroll window on a real engine: positions and notifications
// from the wheel, the arrows, the track and thumb drags by real mouse messages.
#include <gtest/gtest.h>

#include "engine2d/widgets/tests/dll/WidgetHost.h"

using widgettest::Recorder;
using widgettest::Stage;

namespace {

CRect ThumbOf(LumoScrollBar& bar) {
  // The thumb is the bar's sub-layer that is neither arrow: the one not at either end.
  RECT b{};
  bar.GetRect(b);
  for (iLumoLayer* l : bar.GetSUbLayer()) {
    RECT r{};
    l->GetRect(r);
    const bool arrow = (r.left == 0 && r.top == 0 && r.right == 13 && r.bottom == 13) ||
                       (r.right == b.right - b.left && r.bottom == b.bottom - b.top && r.right - r.left == 13 &&
                        r.bottom - r.top == 13);
    if (!arrow) return CRect(r);
  }
  return CRect();
}

}  // namespace

TEST(ScrollBar, WheelOverTheBarMovesByAThirdOfThePageAndNotifies) {
  Stage s;
  Recorder parent(s.engine.GetBackLayer(), CRect(0, 0, 400, 300));
  LumoScrollBar bar(&parent, CPoint(50, 100), 100, true);
  EXPECT_EQ(bar.GetAllLen(), 100u);
  EXPECT_EQ(bar.GetPageLen(), 100u);
  EXPECT_EQ(bar.GetLineLen(), 10u);
  bar.SetAllLen(1000);
  bar.SetCurPos(450);
  EXPECT_EQ(ThumbOf(bar), CRect(46, 0, 53, 13));  // 7 pixels of a 74-pixel track
  const auto moved = parent.Of(LUMO_MSG_HSCROLLED);
  ASSERT_FALSE(moved.empty());
  EXPECT_EQ(moved.back().w, 1000u);
  EXPECT_EQ(moved.back().l, 450);
  s.Wheel(90, 105, 120);
  EXPECT_EQ(bar.GetCurPos(), 417u);
  s.Wheel(90, 105, -240);
  EXPECT_EQ(bar.GetCurPos(), 483u);
  EXPECT_EQ(parent.Of(LUMO_MSG_HSCROLLED).back().l, 483);
  // Beyond the end stops at all - page and still notifies with that value.
  bar.SetCurPos(5000);
  EXPECT_EQ(bar.GetCurPos(), 900u);
  EXPECT_EQ(parent.Of(LUMO_MSG_HSCROLLED).back().l, 900);
  // All length not above the page: the thumb fills the track, the wheel does nothing.
  bar.SetAllLen(80);
  EXPECT_EQ(bar.GetCurPos(), 0u);
  EXPECT_EQ(ThumbOf(bar), CRect(13, 0, 87, 13));
  s.Wheel(90, 105, -120);
  EXPECT_EQ(bar.GetCurPos(), 0u);
}

TEST(ScrollBar, DraggingTheThumbOnePixelMovesATenthOfTheTrackShare) {
  Stage s;
  Recorder parent(s.engine.GetBackLayer(), CRect(0, 0, 400, 300));
  LumoScrollBar bar(&parent, CPoint(20, 40), 126, true);  // a 100-pixel track
  bar.SetAllLen(1000);
  bar.SetCurPos(500);
  const CRect t = ThumbOf(bar);
  const int x = 20 + (t.left + t.right) / 2, y = 46;
  s.Move(x, y);
  s.Down(x, y);
  s.Send(WM_MOUSEMOVE, MK_LBUTTON, x + 1, y);
  EXPECT_EQ(bar.GetCurPos(), 510u);
  s.Send(WM_MOUSEMOVE, MK_LBUTTON, x, y);
  EXPECT_EQ(bar.GetCurPos(), 501u);
  s.Up(x, y);
  const auto ended = parent.Of(LUMO_MSG_THUMBDRAGEND);
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended[0].w, 1000u);
  EXPECT_EQ(ended[0].l, 501);
  // The thumb followed the position.
  EXPECT_EQ(ThumbOf(bar).left, 13 + static_cast<int>(501 / 1000.f * 100 + 0.5f));
}

TEST(ScrollBar, ArrowsStepByTheLineAndTheTrackByThePage) {
  Stage s;
  Recorder parent(s.engine.GetBackLayer(), CRect(0, 0, 400, 300));
  LumoScrollBar bar(&parent, CPoint(300, 20), 200, false);
  bar.SetAllLen(2000);
  bar.SetPageLen(200);
  EXPECT_EQ(bar.GetLineLen(), 20u);
  s.Click(306, 20 + 200 - 6);  // the bottom arrow
  EXPECT_EQ(bar.GetCurPos(), 20u);
  s.Click(306, 26);  // the top arrow
  EXPECT_EQ(bar.GetCurPos(), 0u);
  s.Click(306, 20 + 150);  // the track below the thumb
  EXPECT_EQ(bar.GetCurPos(), 200u);
  const CRect t = ThumbOf(bar);
  s.Click(306, 20 + t.top - 1);  // just above the thumb
  EXPECT_EQ(bar.GetCurPos(), 0u);
  EXPECT_EQ(parent.Of(LUMO_MSG_VSCROLLED).back().l, 0);
  bar.SetCurPosToEnd();
  EXPECT_EQ(bar.GetCurPos(), 1800u);
  // New pictures must have the sizes of the old ones.
  const std::string t1 = widgettest::TexturePath("scrollBarBtTop.png"), t2 = widgettest::TexturePath("scrollBarBtBottom.png");
  const std::string n = widgettest::TexturePath("scrollBarVBgNormal.png"), h = widgettest::TexturePath("scrollBarVBgMMove.png");
  const std::string g = widgettest::TexturePath("scrollBarVTex.png"), bg = widgettest::TexturePath("scrollBarVBg.png");
  EXPECT_TRUE(bar.SetBg(t1.c_str(), t2.c_str(), h.c_str(), n.c_str(), g.c_str(), bg.c_str()));
  EXPECT_FALSE(bar.SetBg(t1.c_str(), t2.c_str(), n.c_str(), h.c_str(), g.c_str(),
                         widgettest::TexturePath("menuIcon.png").c_str()));
  EXPECT_FALSE(bar.SetBg(nullptr, t2.c_str(), n.c_str(), h.c_str(), g.c_str(), bg.c_str()));
}

TEST(ScrollBar, AParentMayDestroyTheBarWhenItMoves) {
  Stage s;
  Recorder parent(s.engine.GetBackLayer(), CRect(0, 0, 400, 300));
  auto* bar = new LumoScrollBar(&parent, CPoint(0, 0), 200, true);
  bar->SetAllLen(1000);
  parent.onNote = [&](const Recorder::Note& n) {
    if (n.code == LUMO_MSG_HSCROLLED && bar) {
      delete bar;
      bar = nullptr;
    }
  };
  s.Click(200 - 6, 6);  // the right arrow
  EXPECT_EQ(bar, nullptr);
}

TEST(ScrollTip, TheKnobJumpsToTheClickAndReportsOneOnlyAtTheRightEnd) {
  Stage s;
  Recorder parent(s.engine.GetBackLayer(), CRect(0, 0, 400, 300));
  ScrollTip tip(&parent, CPoint(100, 100), 114);  // a 14-pixel knob: travel 100
  EXPECT_EQ(tip.GetOffset(), 0.f);
  s.Click(100 + 60, 110);
  EXPECT_FLOAT_EQ(tip.GetOffset(), 0.6f);
  ASSERT_FALSE(parent.Of(LUMO_MSG_SCROLLTIPMOVED).empty());
  EXPECT_EQ(parent.Of(LUMO_MSG_SCROLLTIPMOVED).back().w, 0u);
  // Dragged past the right end: clamped at the travel, reported as 1.
  s.Down(100 + 60, 110);
  s.Send(WM_MOUSEMOVE, MK_LBUTTON, 100 + 300, 110);
  s.Up(100 + 300, 110);
  EXPECT_FLOAT_EQ(tip.GetOffset(), 1.f);
  EXPECT_EQ(parent.Of(LUMO_MSG_SCROLLTIPMOVED).back().w, 1u);
  tip.SetOffset(2.f);  // ignored
  EXPECT_FLOAT_EQ(tip.GetOffset(), 1.f);
  tip.SetOffset(0.25f);
  EXPECT_FLOAT_EQ(tip.GetOffset(), 0.25f);
}

namespace {

class Content : public LumoScrollWnd {
 public:
  Content(iLumoLayer* parent, const CRect& r, WindowScrollType t) : LumoScrollWnd(parent, r, t, D3DXCOLOR(0, 0, 0, 1)) {}
  void OnHScrollPosChanged() override { log.push_back("h"); }
  void OnVScrollPosChanged() override { log.push_back("v"); }
  void OnDrawWidthChanged() override { log.push_back("dw"); }
  void OnDrawHeightChanged() override { log.push_back("dh"); }
  CPoint Pos() {
    CPoint p;
    GetCurPos(p);
    return p;
  }
  CSize Show() {
    CSize z;
    GetShowSize(z);
    return z;
  }
  using LumoScrollWnd::MoveScrollToEnd;
  std::vector<std::string> log;
};

}  // namespace

TEST(ScrollWnd, BarsFollowTheContentAndTellTheSubclass) {
  Stage s;
  Recorder parent(s.engine.GetBackLayer(), CRect(0, 0, 400, 300));
  Content both(&parent, CRect(10, 10, 210, 160), ScrollBoth);
  EXPECT_EQ(both.Show(), CSize(187, 137));
  both.SetDrawWidth(500);
  both.SetDrawHeight(400);
  EXPECT_EQ(both.log, (std::vector<std::string>{"dw", "dh"}));
  both.log.clear();
  both.MoveScrollToEnd(ScrollBoth);  // only the horizontal bar
  EXPECT_EQ(both.Pos(), CPoint(500 - 187, 0));
  EXPECT_EQ(both.log, (std::vector<std::string>{"h"}));
  both.log.clear();
  s.Wheel(100, 80, -120);  // down a third of the page
  EXPECT_EQ(both.Pos(), CPoint(313, 137 / 3));
  EXPECT_EQ(both.log, (std::vector<std::string>{"v"}));
  // The vertical bar's arrow moves the content too.
  both.log.clear();
  s.Click(10 + 187 + 6, 10 + 137 - 6);
  EXPECT_EQ(both.Pos().y, 137 / 3 + 13);
  EXPECT_EQ(both.log, (std::vector<std::string>{"v"}));
  // Without a vertical bar the height is stored, no handler is called.
  Content flat(&parent, CRect(220, 10, 380, 100), ScrollHori);
  flat.SetDrawHeight(900);
  EXPECT_TRUE(flat.log.empty());
}
