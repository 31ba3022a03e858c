// OLE for the calling thread for the life of the object (drag and drop, the clipboard, controls).
#pragma once
#include <winsock2.h>  // before windows.h, for units that also use sockets
#include <windows.h>
#include <ole2.h>

namespace rk::win {

class OleScope {
 public:
  OleScope() : ok_(SUCCEEDED(OleInitialize(nullptr))) {}
  ~OleScope() {
    if (ok_) OleUninitialize();
  }
  OleScope(const OleScope&) = delete;
  OleScope& operator=(const OleScope&) = delete;

 private:
  bool ok_;
};

}  // namespace rk::win
