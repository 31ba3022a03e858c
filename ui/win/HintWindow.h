// A tip shown and hidden without taking activation; 宋体 9 pt on the info colour.
#pragma once
#include <windows.h>

#include <string>


namespace rk::ui {

// A tip shown and hidden without taking activation; 宋体 9 pt on the info colour.
class HintWindow {
 public:
  HintWindow();
  ~HintWindow();
  HintWindow(const HintWindow&) = delete;
  HintWindow& operator=(const HintWindow&) = delete;
  void ShowAt(int screenX, int screenY, const std::string& gbk);
  void Hide();
  bool shown() const { return hwnd_ && IsWindowVisible(hwnd_); }
  HWND hwnd() const { return hwnd_; }

 private:
  static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);
  HWND hwnd_ = nullptr;
  std::wstring text_;
};

}  // namespace rk::ui
