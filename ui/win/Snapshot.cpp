/*
 * Captures a window by copying its rectangle from the screen and saves the copy as a PNG.
 * SnapshotWindow chooses the folder and file name, SnapshotHwnd does the capture. Since the pixels
 * come from the screen, the window is raised and fully painted before the copy is made.
 */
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
  // Slashes are unified and one is added at the end, so out/shots becomes out\shots\. An empty
  // name stays empty, which SnapshotWindow takes as having no folder.
  for (auto& c : f)
    if (c == L'/') c = L'\\';
  if (!f.empty() && f.back() != L'\\') f += L'\\';
  return f;
}

bool SnapshotHwnd(HWND hwnd, const std::wstring& file) {
  RECT r;
  if (!GetWindowRect(hwnd, &r) || r.right <= r.left || r.bottom <= r.top) return false;
  // The picture is read from the screen: the window goes above every other (windows of tests
  // running beside this one included) while it is taken, then back to its place.
  const bool wasTopmost = (GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
  const UINT keep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
  SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, keep);
  RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
  MSG msg;
  // Paints still pending on this thread are dispatched too. The bound of 64 ends the loop if a
  // window keeps asking for paint.
  for (int i = 0; i < 64 && PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE); ++i) DispatchMessageW(&msg);
  // GDI batches drawing calls, so they are flushed before the screen is read.
  GdiFlush();
  const int w = r.right - r.left, h = r.bottom - r.top;
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, w, h);
  HGDIOBJ old = SelectObject(dc, bmp);
  BitBlt(dc, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
  // The bitmap is deselected before it is handed on for saving, as GDI+ can't take one still
  // selected into a device context.
  SelectObject(dc, old);
  if (!wasTopmost) SetWindowPos(hwnd, HWND_NOTOPMOST, 0, 0, 0, 0, keep);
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
  // The result is ignored because the folder may exist already; just the last level is created.
  CreateDirectoryW(folder.c_str(), nullptr);
  return SnapshotHwnd(form.hwnd(), folder + Wide(name) + L".png");
}

}  // namespace rk::ui
