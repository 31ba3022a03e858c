/*
 * Checks where the engine looks for its settings and what it makes of good, bad and absent values.
 * One test compares the computed path with one built from the running program's folder, then reads
 * a file that does not exist to see the defaults. The other writes small ini texts in turn to one
 * temporary file and reads each back, so the cases run strictly one after another.
 */
#include "engine2d/win/EngineConfig.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace rk::e2d::win {
namespace {

TEST(EngineConfig, PathAndDefaults) {
  char exe[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, exe, MAX_PATH);
  std::string folder(exe);
  folder.resize(folder.find_last_of('\\'));
  EXPECT_EQ(EngineConfigPath(), folder + "\\engine2d_win_tests\\cfg.ini");
  char tmp[MAX_PATH];
  GetTempPathA(MAX_PATH, tmp);
  const EngineConfig none = ReadEngineConfig(std::string(tmp) + "rk_no_such_folder\\cfg.ini");
  EXPECT_TRUE(none.layered);
  EXPECT_EQ(none.intervals.update, 40u);
  EXPECT_EQ(none.intervals.layer, 15u);
}

TEST(EngineConfig, ValuesAndOutOfRangeIntervals) {
  char tmp[MAX_PATH];
  GetTempPathA(MAX_PATH, tmp);
  const std::string path = std::string(tmp) + "rk_engine_cfg.ini";
  // 1000 is accepted, while 0, -5, 1001 and a number too big for 32 bits fall back to 40 and 15.
  // The flag is off for 0 and 2, and stays on when its section is absent.
  struct Case { const char* text; bool layered; unsigned update, layer; } cases[] = {
      {"[tovra]\nUpdateToLayerWindow=0\nUpdateInterval=20\nLayerInterval=1000\n", false, 20, 1000},
      {"[tovra]\nUpdateToLayerWindow=2\nUpdateInterval=0\nLayerInterval=1001\n", false, 40, 15},
      {"[tovra]\nUpdateToLayerWindow=1\nUpdateInterval=-5\nLayerInterval=99999999999\n", true, 40, 15},
      {"[other]\nUpdateToLayerWindow=0\n", true, 40, 15},
  };
  for (const Case& c : cases) {
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // read.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.text;
    const EngineConfig cfg = ReadEngineConfig(path);
    EXPECT_EQ(cfg.layered, c.layered) << c.text;
    EXPECT_EQ(cfg.intervals.update, c.update) << c.text;
    EXPECT_EQ(cfg.intervals.layer, c.layer) << c.text;
  }
  DeleteFileA(path.c_str());
}

}  // namespace
}  // namespace rk::e2d::win
