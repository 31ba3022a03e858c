/*
 * Exercises the Windows clock, log writer and file system on real files in the module's folder.
 * The log tests work out the day file's path from the clock, delete any earlier file, write
 * through the log and read the result back.
 */
#include "shared/win/Win32Platform.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <thread>
#include <vector>

namespace {

TEST(Win32Platform, ModuleLogAppendsWholeLinesFromManyThreads) {
  std::string folder = rk::win::ModuleFolder();
  ASSERT_FALSE(folder.empty());
  rk::win::Win32Clock clock;
  rk::win::Win32LogFileWriter writer;
  // Two logs on one folder stand for the engine library and the program writing the same day file.
  rk::DailyFileLog a(folder, clock, writer), b(folder, clock, writer);
  std::string path = rk::LogFilePath(folder, clock.Now());
  DeleteFileA(path.c_str());
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      // Odd threads write through one log and even threads through the other, so lines compete
      // both within a log object and between the two.
      for (int i = 0; i < 50; ++i) (t % 2 ? a : b).WriteLine("line-" + std::to_string(t) + "-" + std::to_string(i));
    });
  for (auto& th : threads) th.join();
  rk::win::Win32FileSystem fs;
  std::string text;
  ASSERT_TRUE(fs.ReadFile(path, text));
  int lines = 0;
  for (std::size_t pos = 0; (pos = text.find("\r\n", pos)) != std::string::npos; pos += 2) ++lines;
  // Four threads with 50 lines each give 200 line ends; a lost or overwritten line lowers the
  // count.
  EXPECT_EQ(lines, 200);
  EXPECT_NE(text.find("] line-3-49\r\n"), std::string::npos);
  DeleteFileA(path.c_str());
}

TEST(Win32Platform, InstalledModuleLogWritesTheDayFileBesideTheModule) {
  rk::win::Win32Clock clock;
  std::string path = rk::LogFilePath(rk::win::ModuleFolder(), clock.Now());
  DeleteFileA(path.c_str());
  rk::win::InstallModuleLog();
  rk::WriteLog("Client Handle the Msg[0x2020] Error.");
  // Passing null removes the sink and hands back the one that was installed, so later tests do not
  // write to this file.
  rk::ILogSink* installed = rk::SetLogSink(nullptr);
  EXPECT_NE(installed, nullptr);
  rk::win::Win32FileSystem fs;
  std::string text;
  ASSERT_TRUE(fs.ReadFile(path, text));
  EXPECT_EQ(text.substr(0, 1), "[");
  EXPECT_NE(text.find("] Client Handle the Msg[0x2020] Error.\r\n"), std::string::npos) << text;
  DeleteFileA(path.c_str());
}

TEST(Win32Platform, FileSystemRoundTrip) {
  rk::win::Win32FileSystem fs;
  std::string path = rk::win::ModuleFolder() + "fs_probe.bin";
  // The explicit length keeps the zero byte, which shows that content is handled as binary.
  ASSERT_TRUE(fs.WriteFile(path, std::string("a\0b", 3)));
  EXPECT_TRUE(fs.FileExists(path));
  std::string back;
  ASSERT_TRUE(fs.ReadFile(path, back));
  EXPECT_EQ(back, std::string("a\0b", 3));
  DeleteFileA(path.c_str());
  EXPECT_FALSE(fs.FileExists(path));
  EXPECT_FALSE(fs.ReadFile(path, back));
}

}  // namespace
