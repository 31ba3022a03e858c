// What a window paints when asked for its client area (WM_PRINTCLIENT), read back as pixels.
#pragma once
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace rk::test {

// The window's WM_PRINTCLIENT painting into a width x height memory DC, top-down BGRX (the fourth
// byte of each pixel cleared).
inline std::vector<std::uint8_t> PrintedPixels(HWND window, int width, int height) {
  std::vector<std::uint8_t> pixels(std::size_t(width) * std::size_t(height) * 4);
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = width;
  bi.bmiHeader.biHeight = -height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bmp);
  SendMessageW(window, WM_PRINTCLIENT, WPARAM(dc), PRF_CLIENT);
  GdiFlush();
  if (bits) std::memcpy(pixels.data(), bits, pixels.size());
  for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 0;
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
  return pixels;
}

// The same at the window's client size, which it reports in w and h.
inline std::vector<std::uint8_t> PrintedClient(HWND window, int& w, int& h) {
  RECT rc = {};
  GetClientRect(window, &rc);
  w = rc.right;
  h = rc.bottom;
  return PrintedPixels(window, w, h);
}

}  // namespace rk::test
