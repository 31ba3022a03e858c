// TWireLinkHelper: loads the socket library and owns the one IWireLink reference of its owner.
#pragma once
#include <winsock2.h>  // before windows.h, for units that also use sockets
#include <windows.h>

#include <string>

#include "shared/WireLinkInf.h"

class TWireLinkHelper {
 public:
  // libraryName: a file name beside the module that contains this code ("WireLink.dll").
  explicit TWireLinkHelper(const char* libraryName = "WireLink.dll");
  ~TWireLinkHelper();  // CloseInstance
  TWireLinkHelper(const TWireLinkHelper&) = delete;
  TWireLinkHelper& operator=(const TWireLinkHelper&) = delete;

  // Releases any link, loads the library, calls its CreateWireLink and keeps the result with one
  // reference. False (and no link) when the library, the export or the link is missing.
  bool CreateInstance();
  // Releases the link and forgets the module; the library stays loaded. Always true.
  bool CloseInstance();
  // The address of the link field: owners call through it and always see the current link.
  IWireLink** LinkRef() { return &link_; }
  HMODULE Module() const { return module_; }

 private:
  std::string libraryName_;
  HMODULE module_ = nullptr;
  IWireLink* link_ = nullptr;
};
