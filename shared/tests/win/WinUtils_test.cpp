#include "shared/win/WinUtils.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <regex>

namespace {

TEST(WinUtils, HostFactsNeverFail) {
  std::string mac = rk::win::GetMacAddress();
  EXPECT_TRUE(mac.empty() || std::regex_match(mac, std::regex("([0-9A-F]{2}-){5}[0-9A-F]{2}"))) << mac;
  EXPECT_NE(mac, "00-00-00-00-00-00");
  EXPECT_FALSE(rk::win::HasVideoCaptureDevice());  // the test machine has no camera
  rk::win::Win32HostFacts facts;
  EXPECT_EQ(facts.MacAddressText(), mac);
}

TEST(WinUtils, ResolveHostOnLoopbackOnly) {
  EXPECT_EQ(rk::win::ResolveHost("127.0.0.1"), 0x0100007Fu);
  EXPECT_EQ(rk::win::ResolveHost(""), 0u);
}

TEST(WinUtils, NetTypeIsCreatedAsZeroAndKept) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\ZeviDava", 0, KEY_WRITE, &key) == ERROR_SUCCESS) {
    RegDeleteValueA(key, "NetType");
    RegCloseKey(key);
  }
  EXPECT_EQ(rk::win::GetNetType(), 0);
  DWORD value = 7, size = sizeof value;
  ASSERT_EQ(RegGetValueA(HKEY_CURRENT_USER, "Software\\ZeviDava", "NetType", RRF_RT_REG_DWORD, nullptr, &value, &size),
            ERROR_SUCCESS);
  EXPECT_EQ(value, 0u);
  rk::win::SetNetType(2);
  EXPECT_EQ(rk::win::GetNetType(), 2);
  rk::win::SetNetType(0);
}

TEST(WinUtils, CursorHeightIsSmall) {
  int h = rk::win::CursorHeight();
  EXPECT_GE(h, -256);
  EXPECT_LE(h, 256);
}

}  // namespace
