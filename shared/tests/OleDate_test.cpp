/*
 * Converts between OLE dates, which count days from 1899-12-30 with the time of day as the
 * fraction, and DateTime fields. One table is run in both directions, and further tests cover
 * rounding and the limits of the range. Both conversions return an empty result for input they
 * refuse.
 */
#include "shared/OleDate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

namespace rk {
// GoogleTest finds this by argument-dependent lookup, so it must stay in DateTime's namespace; it
// makes failures print a readable date.
void PrintTo(const DateTime& t, std::ostream* os) {
  *os << t.year << "-" << t.month << "-" << t.day << " " << t.hour << ":" << t.minute << ":" << t.second << "."
      << t.millisecond;
}
}  // namespace rk

namespace {

using rk::DateTime;

// For -1.25 the day is -1, 1899-12-29, and .25 is added to it as 06:00. Plain arithmetic would
// give 18:00 on the 28th.
TEST(OleDate, ConvertsBothWays) {
  struct Case { double ole; DateTime t; };
  const Case cases[] = {
      {0.0, {1899, 12, 30, 0, 0, 0, 0}},
      {2.5, {1900, 1, 1, 12, 0, 0, 0}},
      {36526.0, {2000, 1, 1, 0, 0, 0, 0}},
      {-1.25, {1899, 12, 29, 6, 0, 0, 0}},  // the fraction counts forward from midnight
      {-657434.0, {100, 1, 1, 0, 0, 0, 0}},
      {2958465.0, {9999, 12, 31, 0, 0, 0, 0}},
      {45291.75, {2023, 12, 31, 18, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    auto t = rk::OleDateToDateTime(c.ole);
    ASSERT_TRUE(t) << c.ole;
    EXPECT_EQ(*t, c.t) << c.ole;
    auto back = rk::DateTimeToOleDate(c.t);
    ASSERT_TRUE(back) << c.ole;
    EXPECT_DOUBLE_EQ(*back, c.ole);
  }
}

TEST(OleDate, RoundsToTheMillisecondAndCarriesIntoTheNextDay) {
  // 1e-10 of a day is about 0.009 ms, so the time rounds up to 24:00 and must carry into the day
  // instead of showing hour 24.
  auto t = rk::OleDateToDateTime(1.0 - 1e-10);  // a hair before midnight of 1899-12-31
  ASSERT_TRUE(t);
  EXPECT_EQ(*t, (DateTime{1899, 12, 31, 0, 0, 0, 0}));
  auto s = rk::OleDateToDateTime(0.5 + 1.0 / 86400000.0);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->millisecond, 1);
}

TEST(OleDate, RejectsWhatIsNotADate) {
  // The two finite limits are one day outside the range that the first test accepts. NaN compares
  // false with everything, so a check for "below or above" alone would let it through.
  const double bad[] = {std::nan(""), std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity(), -657435.0, 2958466.0, 1e300, -1e300};
  for (double v : bad) EXPECT_FALSE(rk::OleDateToDateTime(v)) << v;
  const DateTime badTimes[] = {
      {2023, 2, 29, 0, 0, 0, 0}, {2023, 13, 1, 0, 0, 0, 0}, {99, 12, 31, 0, 0, 0, 0},
      {2023, 1, 1, 24, 0, 0, 0}, {2023, 1, 1, 0, 60, 0, 0}, {2023, 1, 1, 0, 0, 0, 1000},
  };
  for (const auto& t : badTimes) EXPECT_FALSE(rk::DateTimeToOleDate(t)) << t.year << "-" << t.month;
  EXPECT_TRUE(rk::DateTimeToOleDate({2024, 2, 29, 0, 0, 0, 0}));
}

}  // namespace
