// The save target of the Win32 widgets: the system's save dialog ("*.txt") owned by the engine's
// host window, then the bytes written to the chosen file.
#pragma once
#include <windows.h>

#include "engine2d/widgets/Seams.h"

namespace rk::e2d::win {

class SaveTextFile : public ISaveTarget {
 public:
  explicit SaveTextFile(HWND owner) : owner_(owner) {}
  bool Save(std::string_view gbk) override;
  // The write alone: the file created or truncated, shared for reading and writing.
  static bool Write(const char* path, std::string_view bytes);

 private:
  HWND owner_;
};

}  // namespace rk::e2d::win
