/*
 * Launches a program in one of two ways, depending on whether this process is elevated. The
 * constructor settles that once; Start then either calls the stored shell function or calls
 * ShellExecuteW itself. The shell route walks from the desktop's window, through COM interfaces
 * that Explorer serves, to an automation object whose ShellExecute runs in Explorer and so with
 * Explorer's rights. Small owners for interfaces, strings and the COM apartment release what was
 * gained on each early return. Paths come in as GBK and are widened just before use.
 */
#include "updater/win/ShellLobbyStarter.h"

#include <windows.h>
#include <exdisp.h>
#include <shldisp.h>
#include <shlguid.h>
#include <shlobj.h>

#include "shared/Debug.h"
#include "shared/TextCodec.h"

namespace rk::updater {
namespace {

// Owns one interface reference. Copying is deleted because two owners of the same pointer would
// release it twice.
template <class T>
class ComRef {
 public:
  ComRef() = default;
  ~ComRef() { Reset(); }
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;
  // Releases what is held before handing out the address, so a reused holder does not leak its old
  // interface.
  T** Put() {
    Reset();
    return &p_;
  }
  void** PutVoid() { return reinterpret_cast<void**>(Put()); }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  T* get() const { return p_; }
  void Reset() {
    if (p_) p_->Release();
    p_ = nullptr;
  }

 private:
  T* p_ = nullptr;
};

class Bstr {
 public:
  explicit Bstr(const std::wstring& s) : b_(SysAllocStringLen(s.data(), static_cast<UINT>(s.size()))) {}
  ~Bstr() { SysFreeString(b_); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  BSTR get() const { return b_; }

 private:
  BSTR b_;
};

// Pairs CoInitializeEx with CoUninitialize. RPC_E_CHANGED_MODE means the thread already runs COM
// in another mode: COM can be used, but this call added no count, so there is nothing to undo.
class ComApartment {
 public:
  ComApartment() : hr_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~ComApartment() {
    if (SUCCEEDED(hr_)) CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  bool usable() const { return SUCCEEDED(hr_) || hr_ == RPC_E_CHANGED_MODE; }

 private:
  HRESULT hr_;
};

std::wstring Wide(const std::string& gbk) {
  const std::u16string w = GbkToUtf16(gbk);
  // Copies unit by unit; wchar_t is 16 bits on Windows, so surrogate pairs stay intact.
  return std::wstring(w.begin(), w.end());
}

}  // namespace

bool IsProcessElevated() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  TOKEN_ELEVATION elevation{};
  DWORD size = 0;
  const bool ok = GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size) != FALSE;
  CloseHandle(token);
  return ok && elevation.TokenIsElevated != 0;
}

bool StartThroughDesktopShell(const std::wstring& program, const std::wstring& folder) {
  // Declared before the interface holders, so it is destroyed after them; releasing an interface
  // once COM is shut down would be invalid.
  ComApartment com;
  if (!com.usable()) return false;
  ComRef<IShellWindows> windows;
  if (FAILED(CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_LOCAL_SERVER, IID_IShellWindows, windows.PutVoid())))
    return false;
  VARIANT none;
  VariantInit(&none);
  long desktopWindow = 0;
  ComRef<IDispatch> desktop;
  // Compared with S_OK, not tested with FAILED, because S_FALSE, a success code, means that no
  // such window was found.
  if (windows->FindWindowSW(&none, &none, SWC_DESKTOP, &desktopWindow, SWFO_NEEDDISPATCH, desktop.Put()) != S_OK ||
      !desktop)
    return false;
  ComRef<IServiceProvider> services;
  ComRef<IShellBrowser> browser;
  ComRef<IShellView> view;
  ComRef<IDispatch> background;
  ComRef<IShellFolderViewDual> folderView;
  ComRef<IDispatch> application;
  ComRef<IShellDispatch2> shell;
  if (FAILED(desktop->QueryInterface(IID_IServiceProvider, services.PutVoid())) ||
      FAILED(services->QueryService(SID_STopLevelBrowser, IID_IShellBrowser, browser.PutVoid())) ||
      FAILED(browser->QueryActiveShellView(view.Put())) || !view ||
      FAILED(view->GetItemObject(SVGIO_BACKGROUND, IID_IDispatch, background.PutVoid())) ||
      FAILED(background->QueryInterface(IID_IShellFolderViewDual, folderView.PutVoid())) ||
      FAILED(folderView->get_Application(application.Put())) || !application ||
      FAILED(application->QueryInterface(IID_IShellDispatch2, shell.PutVoid())))
    return false;
  Bstr file(program), dir(folder);
  VARIANT args, directory, operation, show;
  VariantInit(&args);
  VariantInit(&operation);
  VariantInit(&directory);
  directory.vt = VT_BSTR;
  // Borrowed from dir, which frees it; the variant must not be cleared as well. The empty args and
  // operation mean no arguments and the default verb.
  directory.bstrVal = dir.get();
  VariantInit(&show);
  show.vt = VT_I4;
  show.lVal = SW_SHOWNORMAL;
  return SUCCEEDED(shell->ShellExecute(file.get(), args, directory, operation, show));
}

ShellLobbyStarter::ShellLobbyStarter() : elevated_(IsProcessElevated()), shell_(StartThroughDesktopShell) {}

bool ShellLobbyStarter::Start(const std::string& program, const std::string& folder) {
  if (elevated_) {
    // Never started from this process: it would run with the administrator's rights.
    if (shell_(Wide(program), Wide(folder))) return true;
    WriteLog("KytUpdater: the desktop shell did not start the lobby; not starting it elevated");
    return false;
  }
  const auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, nullptr, Wide(program).c_str(), nullptr, Wide(folder).c_str(), SW_SHOWNORMAL));
  // ShellExecuteW returns a number dressed as a handle; values up to 32 are error codes.
  return result > 32;
}

}  // namespace rk::updater
