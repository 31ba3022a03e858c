// The Windows side of the shared utilities: adapters, camera, names, shell, cursor, registry and
// the debug console.
#pragma once
#include <winsock2.h>  // before windows.h, for units that also use sockets
#include <windows.h>

#include <cstdint>
#include <string>

#include "shared/Platform.h"

namespace rk::win {

// Address of the first real network adapter as "XX-XX-XX-XX-XX-XX"; "" when none.
std::string GetMacAddress();

// True when DirectShow lists at least one video input device.
bool HasVideoCaptureDevice();

// True when DirectShow's system device enumerator lists at least one entry of the category.
bool HasDeviceInCategory(const GUID& category);

// First IPv4 address of host in network byte order; 0 when it does not resolve.
std::uint32_t ResolveHost(const std::string& host);

// Opens a web address with the user's browser; other addresses are ignored (IsOpenableUrl).
void OpenUrl(const char* url);

// Rows of the current mouse cursor below its hot spot (for placing hint windows).
int CursorHeight();

// The network choice in HKCU\Software\ZeviDava, value NetType; GetNetType writes 0 when missing.
int GetNetType();
void SetNetType(int value);

// Host facts for the portable core.
class Win32HostFacts : public IHostFacts {
 public:
  std::string MacAddressText() override { return GetMacAddress(); }
  bool HasVideoCaptureDevice() override { return rk::win::HasVideoCaptureDevice(); }
};

// A console window for trace lines while "Debug.txt" exists in the working folder at start-up;
// released at the end of the scope. Each program creates one at start.
class DebugConsole {
 public:
  DebugConsole();
  ~DebugConsole();
  DebugConsole(const DebugConsole&) = delete;
  DebugConsole& operator=(const DebugConsole&) = delete;

 private:
  bool open_ = false;
};

}  // namespace rk::win
