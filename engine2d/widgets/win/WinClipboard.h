// The clipboard of the Win32 widgets, opened for the engine's host window: CF_TEXT as GBK bytes.
// Every call is checked; a CF_TEXT block is read no further than its own size.
#pragma once
#include <windows.h>

#include "engine2d/widgets/Seams.h"

namespace rk::e2d::win {

class WinClipboard : public IClipboard {
 public:
  explicit WinClipboard(HWND owner) : owner_(owner) {}
  bool SetText(std::string_view gbk) override;
  std::optional<std::string> GetText() override;
  bool HasText() override { return IsClipboardFormatAvailable(CF_TEXT) != FALSE; }

 private:
  HWND owner_;
};

}  // namespace rk::e2d::win
