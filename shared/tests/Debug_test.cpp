/*
 * Checks logging from both ends: WriteLog handing lines to whichever sink is installed, and
 * DailyFileLog turning lines into dated text in a file named after the day. A settable clock and
 * an in-memory writer replace time and disk, so that names and contents can be compared exactly.
 */
#include "shared/Debug.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>

#include "tests/support/LogCapture.h"

namespace {

struct FixedClock : rk::IClock {
  rk::LocalTime now;
  std::uint32_t TickCount() override { return 0; }
  rk::LocalTime Now() override { return now; }
};

// Collects the bytes by path, so that appends to one path join up as they would in a real file.
struct MemoryWriter : rk::ILogFileWriter {
  std::map<std::string, std::string> files;
  std::vector<std::string> folders;
  bool Append(const std::string& folder, const std::string& path, std::string_view bytes) override {
    folders.push_back(folder);
    files[path].append(bytes);
    return true;
  }
};

TEST(Debug, LogLineAndDailyFileName) {
  rk::LocalTime t{2026, 12, 20, 9, 5, 7, 0};
  // Minutes and seconds are padded to two digits but the hour is not, and the file name takes
  // month and day unpadded.
  EXPECT_EQ(rk::FormatLogLine(t, "text"), "[2026/12/20 9:05:07] text");
  EXPECT_EQ(rk::LogFilePath("C:\\App\\", t), "C:\\App\\Log\\12-20.log");
  rk::LocalTime march{2027, 3, 1, 23, 59, 59, 0};
  EXPECT_EQ(rk::LogFilePath("C:\\App\\", march), "C:\\App\\Log\\3-1.log");
}

TEST(Debug, DailyFileLogAppendsLinesOfOneDayToOneFile) {
  FixedClock clock;
  clock.now = {2027, 3, 1, 8, 0, 0, 0};
  MemoryWriter writer;
  rk::DailyFileLog log("D:\\Room\\", clock, writer);
  log.WriteLine("first");
  // The log reads the clock again for each line, so this change shows in the next line's stamp.
  clock.now.hour = 20;
  log.WriteLine("second");
  clock.now.year = 2028;  // the year is not part of the name
  log.WriteLine("next year");
  ASSERT_EQ(writer.files.size(), 1u);
  EXPECT_EQ(writer.files["D:\\Room\\Log\\3-1.log"],
            "[2027/3/1 8:00:00] first\r\n[2027/3/1 20:00:00] second\r\n[2028/3/1 20:00:00] next year\r\n");
  EXPECT_EQ(writer.folders.front(), "D:\\Room\\Log");
}

TEST(Debug, WriteLogGoesToTheInstalledSinkFromManyThreads) {
  rk::WriteLog("dropped: no sink yet");
  rk::test::LogCapture capture;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 100; ++i) rk::WriteLog("t" + std::to_string(t) + "-" + std::to_string(i));
    });
  // Joining first ensures that all 4 x 100 writes are finished before they are counted.
  for (auto& th : threads) th.join();
  EXPECT_EQ(capture.Lines().size(), 400u);
  EXPECT_TRUE(capture.Contains("t3-99"));
  EXPECT_FALSE(capture.Contains("dropped"));
}

TEST(Debug, WriteLogSwallowsAThrowingSink) {
  struct Throwing : rk::ILogSink {
    void WriteLine(std::string_view) override { throw std::runtime_error("disk full"); }
  } sink;
  rk::ILogSink* previous = rk::SetLogSink(&sink);
  EXPECT_NO_THROW(rk::WriteLog("x"));
  // The sink is a local object, so the previous one must be put back before it goes out of scope.
  rk::SetLogSink(previous);
}

}  // namespace
