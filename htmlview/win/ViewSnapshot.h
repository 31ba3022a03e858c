// What a view paints: pixels to check, a PNG file to look at (tests and the demo).
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace rk::html::win {

class HtmlViewWindow;

// Paints the view's client area into a bitmap and saves it as PNG; GDI+ must be started. False on
// any failure.
bool SaveViewPng(HWND hwnd, HtmlViewWindow& view, const std::wstring& file);

// The view's client area as painted, 0xRRGGBB per pixel.
struct ViewPixels {
  int width = 0, height = 0;
  std::vector<std::uint32_t> rgb;
  // White where outside.
  std::uint32_t At(int x, int y) const;
  // Pixels in the rectangle (client coordinates) within tolerance of a colour on every channel.
  int CountNear(const RECT& area, std::uint32_t color, int tolerance) const;
};
ViewPixels CaptureView(HtmlViewWindow& view);
// The window's client area as it is on screen now.
ViewPixels CaptureScreen(HWND hwnd);

// Saves a bitmap as PNG; GDI+ must be started. False on any failure.
bool SaveBitmapPng(HBITMAP bmp, const std::wstring& file);

}  // namespace rk::html::win
