/*
 * Checks when layer timers fire and when their records go away, with a fake clock so that no test
 * waits. Records are keyed by layer and id, and a log line shows the id and how often that record
 * has fired. The hard cases are handlers that kill, replace or destroy timers while Tick is still
 * walking over them.
 */
#include "engine2d/LayerTimers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine2d/tests/SceneFixture.h"

namespace rk::e2d {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Advance moves the clock and then ticks once, so the time in one call is judged by a single Tick.
struct Timers : ::testing::Test, test::SceneFixture {
  std::unique_ptr<test::LogLayer> a = Make("a", root.get(), {0, 0, 10, 10});
  std::unique_ptr<test::LogLayer> b = Make("b", root.get(), {0, 0, 10, 10});
  void Advance(std::uint64_t ms) {
    clock.now += ms;
    scene.timers().Tick();
  }
};

TEST_F(Timers, CountThreeFiresThreeTimesThenDisappears) {
  a->SetTimer(1, 3, 100);
  Advance(100);  // elapse must be strictly less than the time passed
  EXPECT_THAT(Take(), IsEmpty());
  for (int i = 0; i < 4; ++i) Advance(101);
  EXPECT_THAT(Take(), ElementsAre("a.Timer 1 1", "a.Timer 1 2", "a.Timer 1 3"));
  EXPECT_EQ(scene.timers().Count(), 0u);
}

TEST_F(Timers, KillInsideOnTimerStopsFiringAndExpiresAtTheNextDueTime) {
  a->SetTimer(1, -1, 10);
  // The kill succeeds, but the running record is merely marked. It stays visible to Has until it
  // is next due, then goes without firing, and a further kill returns 1.
  a->hooks["Timer"] = [&] { EXPECT_EQ(a->KillTimer(1), 0); };
  Advance(11);
  EXPECT_TRUE(scene.timers().Has(a.get(), 1));
  Advance(11);
  EXPECT_FALSE(scene.timers().Has(a.get(), 1));
  EXPECT_THAT(Take(), ElementsAre("a.Timer 1 1"));
  EXPECT_EQ(a->KillTimer(1), 1);
}

TEST_F(Timers, ReSetInsideOnTimerStartsAFreshRecordNotDueInTheSameTick) {
  a->SetTimer(1, -1, 10);
  b->SetTimer(2, -1, 10);
  // The new record starts its count again and goes behind b's, so from then on b fires first. It
  // ends after two shots.
  a->hooks["Timer"] = [&] { a->SetTimer(1, 2, 10); };
  Advance(11);
  EXPECT_THAT(Take(), ElementsAre("a.Timer 1 1", "b.Timer 2 1"));
  a->hooks.clear();
  Advance(11);
  Advance(11);
  Advance(11);
  EXPECT_THAT(Take(), ElementsAre("b.Timer 2 2", "a.Timer 1 1", "b.Timer 2 3", "a.Timer 1 2", "b.Timer 2 4"));
}

TEST_F(Timers, DestroyingLayersInsideOnTimer) {
  a->SetTimer(1, -1, 10);
  b->SetTimer(2, -1, 10);
  a->SetTimer(3, -1, 10);
  // The third record belongs to a, which is destroyed before its turn, so Tick must skip it.
  b->hooks["Timer"] = [&] {
    b.reset();
    a.reset();
  };
  Advance(11);
  EXPECT_THAT(Take(), ElementsAre("a.Timer 1 1", "b.Timer 2 1"));
  EXPECT_EQ(scene.timers().Count(), 0u);
  Advance(11);
  EXPECT_THAT(Take(), IsEmpty());
}

TEST_F(Timers, SetReplacesTheSamePairAndKillOfAMissingOneIsOne) {
  EXPECT_EQ(a->SetTimer(1, 5, 10), 0);
  EXPECT_EQ(a->SetTimer(1, 1, 10), 0);
  EXPECT_EQ(scene.timers().Count(), 1u);
  EXPECT_EQ(b->KillTimer(1), 1);
  EXPECT_EQ(a->KillTimer(1), 0);
  EXPECT_EQ(scene.timers().Count(), 0u);
  // A layer without a scene has no timer list, so both calls report failure with 1.
  test::LogLayer orphan(log, "o", static_cast<Scene*>(nullptr), {0, 0, 1, 1});
  EXPECT_EQ(orphan.SetTimer(1, 1, 1), 1);
  EXPECT_EQ(orphan.KillTimer(1), 1);
}

}  // namespace
}  // namespace rk::e2d
