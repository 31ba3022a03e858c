/*
 * Checks the Windows helpers against answers the tests obtain themselves: adapter addresses from
 * GetAdaptersAddresses, a registry value read back with RegGetValueA, and cursors drawn with a
 * known number of rows. Where Win32HostFacts offers the same fact, it has to agree with the free
 * function or meet the same expectation. The registry and cursor tests change state of the user
 * and of the thread, so they put a known state back at the end.
 */
#include "shared/win/WinUtils.h"

#include <gtest/gtest.h>
#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>
#include <dshow.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The adapters' addresses as a second interface of the system reports them, in its order.
std::vector<std::string> AddressesOfTheAdapters() {
  ULONG size = 16384;
  std::vector<unsigned char> buffer;
  ULONG r = ERROR_BUFFER_OVERFLOW;
  // On overflow the call stores the size it needs in size, and the next pass allocates that much;
  // the limit of four ends the loop if the list keeps growing.
  for (int tries = 0; tries < 4 && r == ERROR_BUFFER_OVERFLOW; ++tries) {
    buffer.resize(size);
    r = GetAdaptersAddresses(AF_UNSPEC, 0, nullptr, reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size);
  }
  std::vector<std::string> out;
  if (r != NO_ERROR) return out;
  for (auto* a = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()); a; a = a->Next) {
    if (a->PhysicalAddressLength < 6 || a->IfType == IF_TYPE_SOFTWARE_LOOPBACK) continue;
    char text[18];
    // Six pairs of digits, five dashes and the terminator make 12 + 5 + 1 = 18 characters.
    std::snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", a->PhysicalAddress[0], a->PhysicalAddress[1],
                  a->PhysicalAddress[2], a->PhysicalAddress[3], a->PhysicalAddress[4], a->PhysicalAddress[5]);
    out.push_back(text);
  }
  return out;
}

TEST(WinUtils, MacAddressIsTheFirstRealAdapterTheSystemLists) {
  std::string mac = rk::win::GetMacAddress();
  std::string expected;
  for (const std::string& a : AddressesOfTheAdapters()) {
    if (a == "00-00-00-00-00-00" || a.find("00-50-56") != std::string::npos || a.find("00-53-45") != std::string::npos)
      continue;
    expected = a;
    break;
  }
  EXPECT_EQ(mac, expected);
  rk::win::Win32HostFacts facts;
  EXPECT_EQ(facts.MacAddressText(), mac);
}

TEST(WinUtils, DeviceEnumerationFindsWhatTheSystemRegistered) {
  // The system's own DirectShow filters are always listed; the test machine has no camera.
  EXPECT_TRUE(rk::win::HasDeviceInCategory(CLSID_LegacyAmFilterCategory));
  EXPECT_FALSE(rk::win::HasVideoCaptureDevice());
  rk::win::Win32HostFacts facts;
  EXPECT_FALSE(facts.HasVideoCaptureDevice());
}

TEST(WinUtils, ResolveHostOnLoopbackOnly) {
  // The address bytes 7F 00 00 01 lie in network order, so a little-endian load gives 0x0100007F.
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

TEST(WinUtils, CursorHeightIsReadFromTheCursorsMask) {
  struct Case {
    int opaqueRows, hotY, expected;  // rows 0..opaqueRows-1 of a 32x32 cursor are drawn
  } cases[] = {{20, 3, 16}, {8, 0, 7}, {32, 10, 21}};
  HCURSOR before = GetCursor();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.opaqueRows);
    unsigned char andPlane[32 * 4], xorPlane[32 * 4] = {};
    // A clear AND bit with a clear XOR bit draws black, a set AND bit leaves the screen as it is.
    // The expected value is the last drawn row minus the hot spot: 20 rows and hotY 3 give 19 - 3
    // = 16.
    for (int row = 0; row < 32; ++row)
      std::memset(andPlane + row * 4, row < c.opaqueRows ? 0x00 : 0xFF, 4);
    HCURSOR cursor = CreateCursor(GetModuleHandleW(nullptr), 0, c.hotY, 32, 32, andPlane, xorPlane);
    ASSERT_NE(cursor, nullptr);
    SetCursor(cursor);
    ASSERT_EQ(GetCursor(), cursor);
    EXPECT_EQ(rk::win::CursorHeight(), c.expected);
    SetCursor(before);
    DestroyCursor(cursor);
  }
  // Without a cursor the system's metric stands.
  SetCursor(nullptr);
  EXPECT_EQ(rk::win::CursorHeight(), GetSystemMetrics(SM_CYCURSOR));
  SetCursor(before);
}

}  // namespace
