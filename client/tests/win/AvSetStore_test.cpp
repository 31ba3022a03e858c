// The Windows stores of the audio and video choices: the INI file keeps what else it holds and
// reads back what was written, an unreadable value reads as missing, and the registry value is a
// DWORD under a key that is created when missing.
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include <gtest/gtest.h>
#include <windows.h>

#include "client/win/AvSetStore.h"
#include "shared/win/Win32Platform.h"

namespace rk::win {
namespace {

std::string TempIni() {
  char dir[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, dir);
  return std::string(dir) + "rk_avset_test.ini";
}

TEST(AvSetStore, TheIniFileKeepsOtherKeysAndReadsBackItsValues) {
  Win32FileSystem files;
  const std::string path = TempIni();
  DeleteFileA(path.c_str());
  AvSetIniFile ini(files, path);
  EXPECT_FALSE(ini.ReadInt(kAvSetSection, kVideoDrvIndex).has_value()) << "no file";
  ASSERT_TRUE(files.WriteFile(path, "[Other]\r\nKey=1\r\n[AVSet]\r\nAudioOutDrvIndex=abc\r\n"));
  EXPECT_FALSE(ini.ReadInt(kAvSetSection, kAudioOutDrvIndex).has_value()) << "not a number";
  ASSERT_TRUE(ini.WriteInt(kAvSetSection, kAudioInDrvIndex, -1));
  ASSERT_TRUE(ini.WriteInt(kAvSetSection, kAudioOutDrvIndex, 2));
  EXPECT_EQ(ini.ReadInt(kAvSetSection, kAudioInDrvIndex), -1);
  EXPECT_EQ(ini.ReadInt(kAvSetSection, kAudioOutDrvIndex), 2);
  std::string text;
  ASSERT_TRUE(files.ReadFile(path, text));
  EXPECT_NE(text.find("[Other]\r\nKey=1"), std::string::npos);
  DeleteFileA(path.c_str());
}

TEST(AvSetStore, TheRegistryValueIsADwordUnderACreatedKey) {
  const char* key = "Software\\RkTests\\AvSetStore";
  RegDeleteKeyA(HKEY_CURRENT_USER, key);
  AvSetRegistry reg;
  ASSERT_TRUE(reg.WriteInt(key, kVideoDrvIndex, -1));
  DWORD value = 0, size = sizeof value;
  ASSERT_EQ(RegGetValueA(HKEY_CURRENT_USER, key, kVideoDrvIndex, RRF_RT_REG_DWORD, nullptr, &value, &size),
            ERROR_SUCCESS);
  EXPECT_EQ(value, 0xFFFFFFFFu);
  EXPECT_FALSE(reg.WriteInt("\\Software\\RkTests", kVideoDrvIndex, 1)) << "a leading backslash is refused";
  RegDeleteKeyA(HKEY_CURRENT_USER, key);
  RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\RkTests");
  EXPECT_TRUE(ProgramAvSetPath().size() > std::string(kAvSetFile).size());
}

}  // namespace
}  // namespace rk::win
