/*
 * Checks that a stored date text is parsed strictly and that the time since it is shown in days,
 * hours, minutes and seconds. A clock behind the stored date gives zeros, not a negative time.
 */
#include "client/RoomNoteClock.h"

#include <gtest/gtest.h>

namespace rk {
namespace {

TEST(RoomNoteClock, ElapsedSinceTheCaptureDate) {
  auto since = ParseLongDate("2026-12-20 18:30:00");
  ASSERT_TRUE(since);
  EXPECT_EQ(ElapsedText(*since, {2026, 12, 20, 18, 30, 0, 0}), "0天0小时0分0秒");
  EXPECT_EQ(ElapsedText(*since, {2026, 12, 22, 19, 31, 5, 0}), "2天1小时1分5秒");
  // 11 days to the end of December, 31 for January, 28 for February and 1 more make 71.
  EXPECT_EQ(ElapsedText(*since, {2027, 3, 1, 18, 30, 0, 0}), "71天0小时0分0秒");  // across the year end
  EXPECT_EQ(ElapsedText(*since, {2026, 12, 1, 0, 0, 0, 0}), "0天0小时0分0秒");    // a clock set back
  for (const char* bad : {"", "0000-00-00 00:00:00", "2026-02-29 00:00:00", "2026-12-20 24:00:00", "2026/12/20 18:30:00",
                          "2026-12-20 18:30:0x", "2026-12-20 18:30:00 "})
    EXPECT_FALSE(ParseLongDate(bad)) << bad;
  EXPECT_TRUE(ParseLongDate("2024-02-29 23:59:59"));
}

}  // namespace
}  // namespace rk
