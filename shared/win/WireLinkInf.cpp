#include "shared/win/WireLinkInf.h"

#include "shared/win/ModuleFolder.h"

TWireLinkHelper::TWireLinkHelper(const char* libraryName) : libraryName_(libraryName ? libraryName : "") {}

TWireLinkHelper::~TWireLinkHelper() { CloseInstance(); }

bool TWireLinkHelper::CreateInstance() {
  CloseInstance();
  static const int anchor = 0;  // an address inside the module that holds this code
  HMODULE module = rk::LoadLibraryBeside(libraryName_.c_str(), &anchor);
  if (!module) return false;
  module_ = module;
  auto create = reinterpret_cast<CreateWireLinkFn>(reinterpret_cast<void*>(GetProcAddress(module, "CreateWireLink")));
  if (!create) return false;
  IWireLink* link = create();
  if (!link) return false;
  link->AddRef();
  link_ = link;
  return true;
}

bool TWireLinkHelper::CloseInstance() {
  if (IWireLink* link = link_) {
    link_ = nullptr;  // owners calling through LinkRef see no link from here on
    link->Release();
  }
  module_ = nullptr;
  return true;
}
