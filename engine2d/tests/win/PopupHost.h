// A visible popup window for the engine tests to bind an engine to; destroyed with the object.
#pragma once
#include <windows.h>

namespace rk::e2d::win {

struct PopupHost {
  HWND hwnd = nullptr;
  explicit PopupHost(int width = 200, int height = 100) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "RkEnginePopupHost";
    RegisterClassA(&wc);  // once per program; later calls fail harmlessly
    hwnd = CreateWindowExA(0, "RkEnginePopupHost", "host", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr,
                           nullptr, wc.hInstance, nullptr);
  }
  ~PopupHost() { DestroyWindow(hwnd); }
  PopupHost(const PopupHost&) = delete;
  PopupHost& operator=(const PopupHost&) = delete;
};

}  // namespace rk::e2d::win
