/*
 * Shows short texts in one popup window that is created hidden and then reused. ShowAt stores the
 * text, measures it and then sizes, places and shows the window; Proc later paints the stored
 * text. Both must choose the same font, or the measured size would not suit the drawn text.
 */
#include "ui/win/HintWindow.h"

#include "ui/win/Application.h"
#include "ui/win/Control.h"

namespace rk::ui {

HintWindow::HintWindow() {
  static bool registered = false;
  if (!registered) {
    WNDCLASSW wc{};
    wc.style = CS_DROPSHADOW;
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    wc.lpszClassName = L"RkUiHint";
    RegisterClassW(&wc);
    registered = true;
  }
  hwnd_ = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, L"RkUiHint", L"", WS_POPUP | WS_BORDER,
                          0, 0, 10, 10, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  // Messages sent during creation come before this pointer is stored, so Proc has to cope with a
  // null self.
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

HintWindow::~HintWindow() {
  if (hwnd_) DestroyWindow(hwnd_);
}

LRESULT CALLBACK HintWindow::Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto* self = reinterpret_cast<HintWindow*>(GetWindowLongPtrW(h, GWLP_USERDATA));
  if (m == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
  if (m == WM_PAINT && self) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT rc;
    GetClientRect(h, &rc);
    FillRect(dc, &rc, GetSysColorBrush(COLOR_INFOBK));
    SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
    HGDIOBJ old = SelectObject(dc, Application::Instance() ? Application::Instance()->Font("宋体,9,0,0,0,0") : GetStockObject(DEFAULT_GUI_FONT));
    InflateRect(&rc, -3, -2);
    DrawTextW(dc, self->text_.c_str(), -1, &rc, DT_NOPREFIX);
    SelectObject(dc, old);
    EndPaint(h, &ps);
    return 0;
  }
  return DefWindowProcW(h, m, w, l);
}

void HintWindow::ShowAt(int x, int y, const std::string& gbk) {
  text_ = Wide(gbk);
  HDC dc = GetDC(hwnd_);
  HGDIOBJ old = SelectObject(dc, Application::Instance() ? Application::Instance()->Font("宋体,9,0,0,0,0") : GetStockObject(DEFAULT_GUI_FONT));
  RECT r{0, 0, 400, 0};
  DrawTextW(dc, text_.c_str(), -1, &r, DT_CALCRECT | DT_NOPREFIX);
  SelectObject(dc, old);
  ReleaseDC(hwnd_, dc);
  // The additions match Proc's margins of 3 and 2 pixels plus a border of 1 on both sides: 3 + 3 +
  // 1 + 1 = 8 and 2 + 2 + 1 + 1 = 6.
  SetWindowPos(hwnd_, HWND_TOPMOST, x, y, r.right + 8, r.bottom + 6, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  // A new text of the same size at the same place would otherwise not be repainted.
  InvalidateRect(hwnd_, nullptr, TRUE);
}

void HintWindow::Hide() { ShowWindow(hwnd_, SW_HIDE); }

}  // namespace rk::ui
