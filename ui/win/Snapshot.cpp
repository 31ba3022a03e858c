#include "ui/win/Snapshot.h"

#include "htmlview/win/PictureCache.h"
#include "htmlview/win/ViewSnapshot.h"
#include "ui/win/Form.h"

namespace rk::ui {

std::wstring ArtifactsFolder() {
  wchar_t buf[MAX_PATH] = {};
  std::wstring f;
  if (GetEnvironmentVariableW(L"RK_ARTIFACTS", buf, MAX_PATH) > 0) f = buf;
#ifdef RK_UI_ARTIFACTS
  else f = L"" RK_UI_ARTIFACTS;
#endif
  for (auto& c : f)
    if (c == L'/') c = L'\\';
  if (!f.empty() && f.back() != L'\\') f += L'\\';
  return f;
}

bool SnapshotHwnd(HWND hwnd, const std::wstring& file) {
  RECT r;
  if (!GetWindowRect(hwnd, &r) || r.right <= r.left || r.bottom <= r.top) return false;
  RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
  const int w = r.right - r.left, h = r.bottom - r.top;
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, w, h);
  HGDIOBJ old = SelectObject(dc, bmp);
  BitBlt(dc, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
  SelectObject(dc, old);
  bool ok;
  {
    html::win::GdiplusSession gdiplus;
    ok = gdiplus.ok() && html::win::SaveBitmapPng(bmp, file);
  }
  DeleteObject(bmp);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return ok;
}

bool SnapshotWindow(Form& form, const std::string& name) {
  std::wstring folder = ArtifactsFolder();
  if (folder.empty()) return false;
  CreateDirectoryW(folder.c_str(), nullptr);
  return SnapshotHwnd(form.hwnd(), folder + Wide(name) + L".png");
}

}  // namespace rk::ui
