#include "htmlview/win/ViewSnapshot.h"

#include <algorithm>
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

#include <vector>

#include "htmlview/win/HtmlViewWindow.h"

namespace rk::html::win {

bool SaveViewPng(HWND hwnd, HtmlViewWindow& view, const std::wstring& file) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  HDC screen = GetDC(hwnd);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, rc.right, rc.bottom);
  HGDIOBJ old = SelectObject(dc, bmp);
  view.Paint(dc);
  SelectObject(dc, old);
  const bool ok = SaveBitmapPng(bmp, file);
  DeleteObject(bmp);
  DeleteDC(dc);
  ReleaseDC(hwnd, screen);
  return ok;
}

bool SaveBitmapPng(HBITMAP bmp, const std::wstring& file) {
  bool ok = false;
  Gdiplus::Bitmap image(bmp, nullptr);
  UINT n = 0, size = 0;
  Gdiplus::GetImageEncodersSize(&n, &size);
  std::vector<BYTE> buf(size);
  auto* enc = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buf.data());
  Gdiplus::GetImageEncoders(n, size, enc);
  for (UINT i = 0; i < n; ++i)
    if (std::wstring(enc[i].MimeType) == L"image/png") ok = image.Save(file.c_str(), &enc[i].Clsid, nullptr) == Gdiplus::Ok;
  return ok;
}

}  // namespace rk::html::win
