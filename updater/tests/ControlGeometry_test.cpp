/*
 * Checks the arithmetic behind the updater's window without opening one: the progress position,
 * the frames of a three-part bar, the visible parts of a sliding picture show, and the timer
 * bookkeeping. The geometry functions are compared with literal tables. The timer test is one
 * sequence in which each step depends on the identifiers and counts left by the steps before it.
 */
#include "updater/ControlGeometry.h"

#include <gtest/gtest.h>

#include "updater/TimerTable.h"

namespace rk::updater {
namespace {

// The position is the fraction times 467, rounded to nearest: 0.5 gives 233.5 and so 234. Results
// outside 0 to 467 are clamped, and not-a-number counts as 0.
TEST(ControlGeometry, ProgressPositionRoundsAndClamps) {
  const struct {
    float fraction;
    std::uint32_t position;
  } cases[] = {{0.0f, 0}, {0.51f / 467, 1}, {0.49f / 467, 0}, {0.5f, 234}, {1.0f, 467}, {1.7f, 467},
               {-0.3f, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}, {std::numeric_limits<float>::infinity(), 467}};
  for (const auto& c : cases) EXPECT_EQ(ProgressPositionFor(c.fraction, 467), c.position) << c.fraction;
}

// Writes the frames of a bar that starts at 0 as "frame@x " text, with frames 7 wide, so that a
// whole layout compares as one string.
std::string Frames(int width) {
  std::string s;
  for (const auto& d : ThreeSliceFrames(7, 0, width)) s += std::to_string(d.frame) + "@" + std::to_string(d.x) + " ";
  return s;
}

// Frame 0 is the left cap, 1 the middle and 2 the right cap, which sits at width minus 7. At width
// 15 that is x = 8, so it covers most of the middle tile drawn at 7.
TEST(ControlGeometry, ThreeSliceBar) {
  EXPECT_EQ(Frames(0), "");
  EXPECT_EQ(Frames(6), "");  // below one frame: no fill
  EXPECT_EQ(Frames(7), "0@0 2@0 ");
  EXPECT_EQ(Frames(14), "0@0 2@7 ");
  EXPECT_EQ(Frames(15), "0@0 1@7 2@8 ");  // middle tiles from 15
  EXPECT_EQ(Frames(21), "0@0 1@7 2@14 ");
  const auto full = ThreeSliceFrames(7, 22, 467);
  EXPECT_EQ(full.back().x + 7, 22 + 467) << "the right cap ends the bar";
}

// Each slide takes 408 of the offset whatever its own width, so two slides repeat after 816.
// Opacity follows the share of the window, cut to a whole number: at offset 68 the slides cover
// 340 and 68 of 408, giving 212 and 42.
TEST(ControlGeometry, SlideShowParts) {
  const std::vector<int> widths = {408, 346};
  struct Case {
    std::uint32_t offset;
    std::vector<SlidePart> parts;
  };
  const Case cases[] = {
      {0, {{0, 0, 408, 0, 255}}},
      {68, {{0, 68, 340, 0, 212}, {1, 0, 68, 340, 42}}},
      {400, {{0, 400, 8, 0, 5}, {1, 0, 346, 8, 250}}},
      {408, {{1, 0, 346, 0, 255}}},  // the second slide rests; the background shows right of it
      {408 + 350, {{0, 0, 350, 58, 218}}},  // past the narrow slide's width only the next one draws
      {816, {{0, 0, 408, 0, 255}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    const auto parts = SlideParts(c.offset, 408, widths);
    // An assertion that stops the test, because the loop below indexes both lists by the same
    // position.
    ASSERT_EQ(parts.size(), c.parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
      EXPECT_EQ(parts[i].slide, c.parts[i].slide);
      EXPECT_EQ(parts[i].sourceX, c.parts[i].sourceX);
      EXPECT_EQ(parts[i].sourceWidth, c.parts[i].sourceWidth);
      EXPECT_EQ(parts[i].destX, c.parts[i].destX);
      EXPECT_EQ(parts[i].opacity, c.parts[i].opacity);
    }
  }
  EXPECT_EQ(SlideParts(5, 408, {408}).size(), 2u);  // one slide wraps onto itself
  EXPECT_TRUE(SlideParts(5, 0, widths).empty());
  EXPECT_TRUE(SlideParts(5, 408, {}).empty());
}

// A timer is identified by its control and key together. Identifiers count up from 4096, and the
// third argument of Set is how often the timer fires, with -1 for no end.
TEST(TimerTable, ArmRearmFireAndForget) {
  TimerTable t;
  int a = 0, b = 0;
  const auto first = t.Set(&a, 1, -1, 400);
  EXPECT_EQ(first.id, 4096u);
  EXPECT_TRUE(first.isNew);
  EXPECT_EQ(t.Set(&b, 2, 1, 5000).id, 4097u);
  EXPECT_EQ(t.Fire(4096).fireCount, 1u);
  EXPECT_EQ(t.Fire(4096).fireCount, 2u);
  const auto again = t.Set(&a, 1, -1, 120);  // re-armed: same identifier, fire count restarts
  EXPECT_EQ(again.id, 4096u);
  EXPECT_FALSE(again.isNew);
  EXPECT_EQ(t.Fire(4096).fireCount, 1u);
  EXPECT_FALSE(t.RemoveIfSpent(4096)) << "a count of -1 never ends";

  const auto once = t.Fire(4097);
  EXPECT_TRUE(once.found);
  EXPECT_EQ(once.control, &b);
  EXPECT_EQ(once.key, 2);
  // This timer was set for one firing and has had it, so it is removed and the identifier is no
  // longer found.
  EXPECT_TRUE(t.RemoveIfSpent(4097));
  EXPECT_FALSE(t.Fire(4097).found);

  EXPECT_EQ(t.Set(&b, 2, 1, 5000).id, 4098u) << "identifiers are never reused";
  // Key 3 was never set for this control, so Kill reports 0 instead of an identifier.
  EXPECT_EQ(t.Kill(&b, 3), 0u);
  EXPECT_EQ(t.Forget(&a), std::vector<std::uint32_t>{4096});
  EXPECT_EQ(t.Kill(&b, 2), 4098u);
  EXPECT_TRUE(t.Entries().empty());
}

}  // namespace
}  // namespace rk::updater
