/*
 * Renders a window's client area into an off-screen bitmap, to be saved as PNG or read back as
 * pixels. SaveViewPng and CaptureView have the view paint itself, while CaptureScreen copies what
 * the window's DC already shows. Both captures share CaptureClient, which yields an empty
 * ViewPixels on failure; At then answers white everywhere and CountNear finds nothing.
 */
#include "htmlview/win/ViewSnapshot.h"

#include <algorithm>
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

#include <cstdlib>
#include <vector>

#include "htmlview/win/HtmlViewWindow.h"

namespace rk::html::win {

bool SaveViewPng(HWND hwnd, HtmlViewWindow& view, const std::wstring& file) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  HDC screen = GetDC(hwnd);
  HDC dc = CreateCompatibleDC(screen);
  // The bitmap is made from the window's DC because a new memory DC holds a monochrome one, and a
  // bitmap compatible with that would lose the colours.
  HBITMAP bmp = CreateCompatibleBitmap(screen, rc.right, rc.bottom);
  HGDIOBJ old = SelectObject(dc, bmp);
  view.Paint(dc);
  // GDI+ must not be given a bitmap that is still selected into a DC, so it is taken out before
  // saving.
  SelectObject(dc, old);
  const bool ok = SaveBitmapPng(bmp, file);
  DeleteObject(bmp);
  DeleteDC(dc);
  ReleaseDC(hwnd, screen);
  return ok;
}

namespace {
// The window's client area drawn by draw(dc) into a 32-bit bitmap, 0xRRGGBB per pixel.
template <class Draw>
ViewPixels CaptureClient(HWND hwnd, Draw draw) {
  ViewPixels out;
  RECT rc{};
  if (!hwnd || !GetClientRect(hwnd, &rc) || rc.right <= 0 || rc.bottom <= 0) return out;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = rc.right;
  // A negative height makes the rows run top-down, so that pixel (x, y) is at y * width + x. At 32
  // bits per pixel rows need no padding.
  bi.bmiHeader.biHeight = -rc.bottom;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC screen = GetDC(hwnd);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bmp && bits) {
    HGDIOBJ old = SelectObject(dc, bmp);
    draw(dc, screen, rc);
    // GDI may batch its drawing calls; they must be finished before the bits are read directly.
    GdiFlush();
    out.width = rc.right;
    out.height = rc.bottom;
    const auto* p = static_cast<const std::uint32_t*>(bits);
    out.rgb.assign(p, p + static_cast<size_t>(rc.right) * static_cast<size_t>(rc.bottom));
    // The fourth byte carries no colour and its value is not defined, so it is cleared to let
    // pixels compare equal.
    for (auto& v : out.rgb) v &= 0xFFFFFF;
    SelectObject(dc, old);
  }
  if (bmp) DeleteObject(bmp);
  DeleteDC(dc);
  ReleaseDC(hwnd, screen);
  return out;
}
}  // namespace

ViewPixels CaptureView(HtmlViewWindow& view) {
  return CaptureClient(view.hwnd(), [&](HDC dc, HDC, const RECT&) { view.Paint(dc); });
}

ViewPixels CaptureScreen(HWND hwnd) {
  return CaptureClient(hwnd, [](HDC dc, HDC screen, const RECT& rc) {
    BitBlt(dc, 0, 0, rc.right, rc.bottom, screen, 0, 0, SRCCOPY);
  });
}

std::uint32_t ViewPixels::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0xFFFFFF;
  return rgb[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
}

int ViewPixels::CountNear(const RECT& area, std::uint32_t color, int tolerance) const {
  int n = 0;
  // The area is clipped to the picture, so the white that At gives outside is never counted. Right
  // and bottom are exclusive.
  for (int y = std::max<int>(0, area.top); y < std::min<int>(height, area.bottom); ++y)
    for (int x = std::max<int>(0, area.left); x < std::min<int>(width, area.right); ++x) {
      std::uint32_t v = At(x, y);
      bool close = true;
      // One channel too far off is enough to reject: with tolerance 8, 0x122E30 against 0x102030
      // differs by 2 in red but 14 in green.
      for (int shift = 0; shift < 24 && close; shift += 8)
        close = std::abs(static_cast<int>((v >> shift) & 0xFF) - static_cast<int>((color >> shift) & 0xFF)) <= tolerance;
      n += close;
    }
  return n;
}

bool SaveBitmapPng(HBITMAP bmp, const std::wstring& file) {
  bool ok = false;
  Gdiplus::Bitmap image(bmp, nullptr);
  UINT n = 0, size = 0;
  Gdiplus::GetImageEncodersSize(&n, &size);
  // The encoders' strings lie in this same buffer behind the structs, hence the byte size rather
  // than n structs. If no PNG encoder is listed, ok stays false.
  std::vector<BYTE> buf(size);
  auto* enc = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buf.data());
  Gdiplus::GetImageEncoders(n, size, enc);
  for (UINT i = 0; i < n; ++i)
    if (std::wstring(enc[i].MimeType) == L"image/png") ok = image.Save(file.c_str(), &enc[i].Clsid, nullptr) == Gdiplus::Ok;
  return ok;
}

}  // namespace rk::html::win
