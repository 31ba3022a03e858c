/*
 * Checks that the width cache asks its measurer once for a single character, while a longer text
 * goes to the measurer on each call and leaves no entry behind. A measurer that counts its calls
 * makes the misses visible.
 */
#include "engine2d/widgets/CharWidthCache.h"

#include <gtest/gtest.h>

#include "engine2d/widgets/tests/Fakes.h"

namespace rk::e2d {
namespace {

class CountingMeasurer : public test::FakeMeasurer {
 public:
  int calls = 0;
  Size Measure(std::u16string_view text) override {
    ++calls;
    return FakeMeasurer::Measure(text);
  }
};

TEST(CharWidthCache, MeasuresEachCharacterOnce) {
  CountingMeasurer m;
  CharWidthCache cache(m);
  EXPECT_EQ(cache.Measure(u"a"), (Size{6, 12}));
  EXPECT_EQ(cache.Measure(u"a"), (Size{6, 12}));
  EXPECT_EQ(cache.Measure(u"你"), (Size{12, 12}));
  EXPECT_EQ(m.calls, 2);
  EXPECT_EQ(cache.Measure(u"ab"), (Size{12, 12}));
  EXPECT_EQ(cache.Measure(u"ab"), (Size{12, 12}));
  // Two calls for the single characters, plus one for each of the two "ab" calls.
  EXPECT_EQ(m.calls, 4);
  EXPECT_EQ(cache.size(), 2u);
  ASSERT_NE(cache.Find(u'a'), nullptr);
  EXPECT_EQ(*cache.Find(u'a'), (Size{6, 12}));
  EXPECT_EQ(cache.Find(u'b'), nullptr);  // only measured inside a longer text
  // Find() only looks up, so a miss must not reach the measurer.
  EXPECT_EQ(m.calls, 4);
  cache.Clear();  // a new font: measured again
  EXPECT_EQ(cache.Find(u'a'), nullptr);
  EXPECT_EQ(cache.Measure(u"a"), (Size{6, 12}));
  EXPECT_EQ(m.calls, 5);
}

}  // namespace
}  // namespace rk::e2d
