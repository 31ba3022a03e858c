/*
 * Answers small questions about the machine and offers a few desktop services: network adapters,
 * capture devices, host lookup, web addresses, cursor size, a stored setting and a debug console.
 * The functions keep no shared state in memory; GetNetType and SetNetType meet in one registry
 * value. Queries that fail return a plain fallback such as an empty string, false or 0 instead of
 * an error code.
 */
#include "shared/win/WinUtils.h"

#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>
#include <shellapi.h>
#include <dshow.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include "shared/APIUtils.h"
#include "shared/Debug.h"

namespace rk::win {

std::string GetMacAddress() {
  try {
    ULONG size = 0;
    // With no buffer the call only reports the size needed, so ERROR_BUFFER_OVERFLOW is the
    // expected answer here.
    if (GetAdaptersInfo(nullptr, &size) != ERROR_BUFFER_OVERFLOW || size == 0) return {};
    std::vector<unsigned char> buffer(size);
    auto* list = reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data());
    if (GetAdaptersInfo(list, &size) != NO_ERROR) return {};
    std::vector<std::array<std::uint8_t, 6>> adapters;
    for (IP_ADAPTER_INFO* a = list; a; a = a->Next) {
      // Starts as zeros, so an address shorter than six bytes is padded and a longer one is cut.
      std::array<std::uint8_t, 6> mac{};
      for (UINT i = 0; i < 6 && i < a->AddressLength; ++i) mac[i] = a->Address[i];
      adapters.push_back(mac);
    }
    return PickMacAddress(adapters);
  } catch (...) {
    return {};
  }
}

bool HasVideoCaptureDevice() { return HasDeviceInCategory(CLSID_VideoInputDeviceCategory); }

bool HasDeviceInCategory(const GUID& category) {
  // Fails if the thread already uses another COM threading model; COM is still usable then, so the
  // search goes on, but only a successful call may be balanced by CoUninitialize.
  HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  bool found = false;
  ICreateDevEnum* devices = nullptr;
  if (SUCCEEDED(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum,
                                 reinterpret_cast<void**>(&devices)))) {
    IEnumMoniker* list = nullptr;
    // An empty category gives S_FALSE and no enumerator, which SUCCEEDED would let through.
    if (devices->CreateClassEnumerator(category, &list, 0) == S_OK && list) {
      IMoniker* first = nullptr;
      if (list->Next(1, &first, nullptr) == S_OK && first) {
        found = true;
        first->Release();
      }
      list->Release();
    }
    devices->Release();
  }
  if (SUCCEEDED(init)) CoUninitialize();
  return found;
}

std::uint32_t ResolveHost(const std::string& host) {
  if (host.empty()) return 0;
  WSADATA data;
  if (WSAStartup(MAKEWORD(1, 1), &data) != 0) return 0;
  std::uint32_t address = 0;
  if (hostent* h = gethostbyname(host.c_str())) {
    if (h->h_addrtype == AF_INET && h->h_length == 4 && h->h_addr_list && h->h_addr_list[0])
      std::memcpy(&address, h->h_addr_list[0], 4);
  }
  WSACleanup();
  return address;
}

void OpenUrl(const char* url) {
  // ShellExecute also starts programs and opens documents, so the check must come before it.
  if (!url || !IsOpenableUrl(url)) {
    WriteLog(std::string("OpenUrl refused a non-web address: ") + (url ? url : ""));
    return;
  }
  ShellExecuteA(nullptr, "open", url, nullptr, nullptr, SW_SHOWNORMAL);
}

int CursorHeight() {
  int fallback = GetSystemMetrics(SM_CYCURSOR);
  ICONINFO info{};
  HCURSOR cursor = GetCursor();
  if (!cursor || !GetIconInfo(cursor, &info)) return fallback;
  int result = fallback;
  if (HDC dc = GetDC(nullptr)) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    // With no bit buffer and a zero biBitCount, GetDIBits only fills in the header, which supplies
    // the mask's dimensions.
    if (info.hbmMask && GetDIBits(dc, info.hbmMask, 0, 0, nullptr, &bi, DIB_RGB_COLORS) &&
        bi.bmiHeader.biBitCount == 1) {
      int width = bi.bmiHeader.biWidth, height = bi.bmiHeader.biHeight < 0 ? -bi.bmiHeader.biHeight : bi.bmiHeader.biHeight;
      // DIB rows are padded to 32 bits: a width of 32 takes 4 bytes, 33 takes 8.
      std::size_t row = static_cast<std::size_t>((width + 31) / 32 * 4);
      std::vector<char> bits(row * static_cast<std::size_t>(height));
      // GetDIBits writes a two-entry colour table for one-bit images, while BITMAPINFO has room
      // for only one entry.
      struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[2];
      } mono{};
      mono.header = bi.bmiHeader;
      mono.header.biHeight = height;  // bottom-up
      mono.header.biCompression = BI_RGB;
      if (!bits.empty() && GetDIBits(dc, info.hbmMask, 0, static_cast<UINT>(height), bits.data(),
                                     reinterpret_cast<BITMAPINFO*>(&mono), DIB_RGB_COLORS) == height)
        result = CursorHeightFromMask(std::string_view(bits.data(), bits.size()), width, height, 1,
                                      static_cast<int>(info.yHotspot), fallback);
    }
    ReleaseDC(nullptr, dc);
  }
  // GetIconInfo creates these bitmaps for the caller, so they are deleted on each path after it
  // succeeds.
  if (info.hbmMask) DeleteObject(info.hbmMask);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  return result;
}

namespace {
constexpr const char* kNetKey = "Software\\ZeviDava";
}

int GetNetType() {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kNetKey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return 0;
  DWORD value = 0, type = 0, size = sizeof value;
  int result = 0;
  if (RegQueryValueExA(key, "NetType", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS &&
      type == REG_DWORD && size == sizeof value) {
    result = static_cast<int>(value);
  } else {
    // A value that is missing, of another type or of another size is replaced by 0, so later reads
    // find a valid one.
    DWORD zero = 0;
    RegSetValueExA(key, "NetType", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&zero), sizeof zero);
  }
  RegCloseKey(key);
  return result;
}

void SetNetType(int value) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kNetKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return;
  // The cast keeps the bits, so a negative number survives the round trip: -1 is stored as
  // 0xFFFFFFFF and GetNetType returns -1.
  DWORD v = static_cast<DWORD>(value);
  RegSetValueExA(key, "NetType", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
  RegCloseKey(key);
}

DebugConsole::DebugConsole() {
  if (!DebugMarkerExists()) return;
  // Fails when the process already has a console; open_ then stays false and the destructor leaves
  // that console attached.
  if (AllocConsole()) {
    open_ = true;
    FILE* out = nullptr;
    out = std::freopen("CONOUT$", "w", stdout);
    (void)out;
  }
}

DebugConsole::~DebugConsole() {
  if (open_) FreeConsole();
}

}  // namespace rk::win
