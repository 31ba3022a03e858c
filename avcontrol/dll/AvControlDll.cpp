// AvControl.dll: the AV control's class object and its per-user registration.
#include "avcontrol/win/AvModule.h"
#include "shared/win/ModuleFolder.h"
#include "shared/win/Win32Platform.h"

namespace {

std::wstring ThisLibraryPath() {
  HMODULE module = nullptr;
  // The address of this very function picks out the DLL rather than the host program's executable.
  // The reference count stays unchanged, so there is no handle to release.
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ThisLibraryPath), &module);
  wchar_t path[MAX_PATH * 2];
  const DWORD n = GetModuleFileNameW(module, path, DWORD(std::size(path)));
  // A result that fills the buffer means the path was cut off; that and a failure both give an
  // empty string.
  return n > 0 && n < std::size(path) ? std::wstring(path, n) : std::wstring();
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
  // Unloaded by FreeLibrary (not at process exit): nothing of the library may stay registered.
  if (reason == DLL_PROCESS_DETACH && !reserved) rk::av::win::UnregisterWindowClasses();
  return TRUE;
}

extern "C" HRESULT WINAPI DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  try {
    // A local static runs the log setup once, on the first request for a class object and not
    // under the loader lock of DllMain.
    static const bool logging = (rk::win::InstallModuleLog(), true);
    (void)logging;
    return rk::av::win::GetAvClassObject(clsid, riid, ppv);
  } catch (...) {
    // No exception may cross the COM boundary, and the caller must not be left with a stale
    // pointer.
    if (ppv) *ppv = nullptr;
    return E_OUTOFMEMORY;
  }
}

extern "C" HRESULT WINAPI DllCanUnloadNow() { return rk::av::win::ModuleInUse() ? S_FALSE : S_OK; }

extern "C" HRESULT WINAPI DllRegisterServer() {
  try {
    // The per-user hive needs no administrator rights.
    return rk::av::win::RegisterAvControl(HKEY_CURRENT_USER, ThisLibraryPath());
  } catch (...) {
    return E_FAIL;
  }
}

extern "C" HRESULT WINAPI DllUnregisterServer() {
  try {
    return rk::av::win::UnregisterAvControl(HKEY_CURRENT_USER);
  } catch (...) {
    return E_FAIL;
  }
}
