/*
 * Checks the arithmetic of a download display, which counts in thousands of bytes and drops
 * remainders.
 */
#include "client/DownloadProgress.h"

#include <gtest/gtest.h>

namespace {

TEST(DownloadProgress, GaugeSizeAndSpeed) {
  struct Case {
    std::int32_t total, current;
    const char* size;
    int gauge;
  } cases[] = {
      {2500000, 1250000, "2500", 50}, {2500000, 2500000, "2500", 100}, {2500000, 9999999, "2500", 100},
      {2500000, 999, "2500", 0},      {0, 500, "0", 0},                {999, 999, "0", 0},
      {1000, 1000, "1", 100},         {-5000, 100, "-5", 0},           {2500000, -1, "2500", 0},
      {INT32_MAX, INT32_MAX, "2147483", 100},
  };
  for (const auto& c : cases) {
    rk::DownloadProgress p;
    p.Begin(c.total);
    p.Progress(c.current);
    EXPECT_EQ(p.SizeText(), c.size) << c.total;
    EXPECT_EQ(p.Gauge(), c.gauge) << c.total << " " << c.current;
  }
  rk::DownloadProgress p;
  p.Begin(2500000);
  p.Progress(1250000);
  EXPECT_EQ(p.ProgressText(), "50% 正在下载");
  EXPECT_EQ(p.Tick(), 1250);
  p.Progress(1300999);
  // Tick gives the thousands gained since the previous call: 1300999 counts as 1300, less the 1250
  // already reported.
  EXPECT_EQ(p.Tick(), 50);
  EXPECT_EQ(p.Tick(), 0);
  p.Begin(100);  // a new download starts the count again
  EXPECT_EQ(p.Tick(), 0);
}

}  // namespace
