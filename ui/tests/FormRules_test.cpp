// Docking, timer and modal rules of the form layer.
#include <gtest/gtest.h>

#include "ui/Align.h"
#include "ui/ModalRules.h"
#include "ui/TimerRules.h"

namespace rk::ui {
namespace {

// The expected rectangles follow from a 400x300 area. The two top items take 30 and 10, so the
// middle starts at y 40; the bottom item takes 20, which leaves a height of 240. Left 100 and
// right 50 then leave the client item a width of 250.
TEST(Align, DocksByKindThenCreationOrder) {
  std::vector<DockItem> items = {
      {Align::Left, {0, 0, 100, 5}},     {Align::Top, {0, 0, 5, 30}},   {Align::Client, {1, 2, 3, 4}},
      {Align::Bottom, {0, 0, 5, 20}},    {Align::Right, {0, 0, 50, 5}}, {Align::None, {7, 8, 9, 10}},
      {Align::Top, {0, 0, 5, 10}},       {Align::Top, {0, 0, 5, 99}, false},
  };
  auto r = DockLayout(400, 300, items);
  EXPECT_EQ(r[1], (Rect{0, 0, 400, 30}));
  // The second top item lies below the first because it comes later in the list.
  EXPECT_EQ(r[6], (Rect{0, 30, 400, 10}));
  EXPECT_EQ(r[3], (Rect{0, 280, 400, 20}));
  EXPECT_EQ(r[0], (Rect{0, 40, 100, 240}));
  EXPECT_EQ(r[4], (Rect{350, 40, 50, 240}));
  EXPECT_EQ(r[2], (Rect{100, 40, 250, 240}));
  EXPECT_EQ(r[5], (Rect{7, 8, 9, 10}));      // not docked
  EXPECT_EQ(r[7], (Rect{0, 0, 5, 99}));      // invisible: untouched, takes no space
}

// Each item gets at most what is left: after the top's 80 of 100 the bottom gets 20, the left
// item's 80 is cut to the width of 50, and the client item ends with nothing.
TEST(Align, TooSmallAreaNeverGivesNegativeSizes) {
  std::vector<DockItem> items = {{Align::Top, {0, 0, 0, 80}}, {Align::Bottom, {0, 0, 0, 80}},
                                 {Align::Left, {0, 0, 80, 0}}, {Align::Client, {}}};
  auto r = DockLayout(50, 100, items);
  EXPECT_EQ(r[0], (Rect{0, 0, 50, 80}));
  EXPECT_EQ(r[1], (Rect{0, 80, 50, 20}));
  EXPECT_EQ(r[2], (Rect{0, 80, 50, 0}));
  EXPECT_EQ(r[3], (Rect{50, 80, 0, 0}));
  // A negative area counts as an empty one.
  EXPECT_EQ(DockLayout(-5, -5, items)[3], (Rect{0, 0, 0, 0}));
}

using A = TimerRules::Action;

// Fresh rules are enabled with an interval of 1000 but not armed, as no setter has gone through
// Update yet.
TEST(TimerRules, IntervalZeroNeverFiresAndChangesRestart) {
  TimerRules t;
  EXPECT_EQ(t.SetInterval(0), A::None);  // not armed yet: nothing to stop
  EXPECT_FALSE(t.BeginTick());
  EXPECT_EQ(t.SetInterval(50), A::Arm);
  // An equal value returns before Update; otherwise setting the same interval again would restart
  // the count.
  EXPECT_EQ(t.SetInterval(50), A::None);  // no change
  EXPECT_EQ(t.SetInterval(70), A::Arm);   // restart with the new interval
  EXPECT_EQ(t.SetInterval(0), A::Disarm);
  EXPECT_EQ(t.SetInterval(20), A::Arm);
  EXPECT_EQ(t.SetEnabled(false), A::Disarm);
  EXPECT_FALSE(t.BeginTick());            // a late system tick after disabling
  EXPECT_EQ(t.SetEnabled(true), A::Arm);
}

TEST(TimerRules, NoNestingAndDisableInsideHandler) {
  TimerRules t;
  t.SetInterval(10);
  ASSERT_TRUE(t.BeginTick());
  EXPECT_FALSE(t.BeginTick());  // due while its own handler runs: dropped
  // The stop is reported by the setter itself, while the handler still runs, so EndTick has
  // nothing left to report.
  EXPECT_EQ(t.SetEnabled(false), A::Disarm);
  EXPECT_EQ(t.EndTick(), A::None);
  // The handler has ended by now, so this refusal comes from enabled being off and not from
  // nesting.
  EXPECT_FALSE(t.BeginTick());
  EXPECT_EQ(t.SetEnabled(true), A::Arm);
  ASSERT_TRUE(t.BeginTick());
  EXPECT_EQ(t.EndTick(), A::None);
  // EndTick must have cleared the handler flag, or the timer would stay silent from here on.
  EXPECT_TRUE(t.BeginTick());
}

TEST(ModalRules, CloseOutcomes) {
  // The wanted outcome lists hide, release, minimise and the result. In a modal run Minimise hides
  // the form instead, and None leaves the result at mrNone so that the loop goes on.
  struct Case { bool modal; int result; CloseAction action; CloseOutcome want; } cases[] = {
      {false, mrNone, CloseAction::Hide, {true, false, false, mrNone}},
      {false, mrNone, CloseAction::Free, {true, true, false, mrNone}},
      {false, mrNone, CloseAction::Minimise, {false, false, true, mrNone}},
      {false, mrNone, CloseAction::None, {false, false, false, mrNone}},
      {true, mrNone, CloseAction::Hide, {true, false, false, mrCancel}},
      {true, mrOk, CloseAction::Hide, {true, false, false, mrOk}},
      {true, mrNone, CloseAction::Minimise, {true, false, false, mrCancel}},
      {true, mrNone, CloseAction::Free, {true, true, false, mrCancel}},
      {true, mrNone, CloseAction::None, {false, false, false, mrNone}},
  };
  for (const auto& c : cases) {
    CloseOutcome o = DecideClose(c.modal, c.result, c.action);
    EXPECT_EQ(o.hide, c.want.hide);
    EXPECT_EQ(o.release, c.want.release);
    EXPECT_EQ(o.minimise, c.want.minimise);
    EXPECT_EQ(o.modalResult, c.want.modalResult);
  }
  EXPECT_FALSE(ModalLoopEnds(mrNone, true));
  EXPECT_TRUE(ModalLoopEnds(mrYes, true));
  EXPECT_TRUE(ModalLoopEnds(mrNone, false));
  EXPECT_EQ(ModalReturn(mrNone), mrCancel);
  EXPECT_EQ(ModalReturn(mrYes), mrYes);
  // The fields are id, enabled, visible and isModalForm. Window 2 is disabled already, 3 is hidden
  // and 4 is the modal form itself, which leaves 1 and 5.
  EXPECT_EQ(WindowsToDisable({{1, true, true, false}, {2, false, true, false}, {3, true, false, false},
                              {4, true, true, true}, {5, true, true, false}}),
            (std::vector<int>{1, 5}));
}

}  // namespace
}  // namespace rk::ui

#include "ui/Look.h"

namespace rk::ui {
namespace {

TEST(Look, KeysSelectSchemesAndUnknownKeysGiveTheDefault) {
  // The scheme is chosen by the file name, whatever its folder or letter case.
  Look def, one("C:\\Prog\\Skin\\SKIN1.skn"), two("skin2.skn"), odd("nothing.skn");
  EXPECT_NE(one.Color(LookColor::Face), def.Color(LookColor::Face));
  EXPECT_NE(two.Color(LookColor::Face), one.Color(LookColor::Face));
  EXPECT_EQ(odd.Color(LookColor::Face), def.Color(LookColor::Face));
  // Count is the end marker and no colour of its own, so it yields 0.
  EXPECT_EQ(def.Color(LookColor::Count), 0u);
  EXPECT_EQ(def.Font(), "宋体,9,0,0,0,0");
}

}  // namespace
}  // namespace rk::ui
