/*
 * Hands the control's COM class to its host and writes or removes its registry entries.
 * GetAvClassObject makes a new class factory on each successful lookup, and the factory's
 * CreateInstance makes a TAvControl and asks it for the wanted interface. Factories and LockServer
 * calls move one interlocked count, which ModuleInUse reads to tell whether the library may go.
 */
#include "avcontrol/win/AvModule.h"

#include <new>

#include "avcontrol/win/AvControl.h"
#include "shared/AvEngineInf.h"

namespace rk::av::win {
namespace {

volatile LONG g_moduleRefs = 0;

constexpr wchar_t kClassKey[] = L"Software\\Classes\\CLSID\\{4478F0CA-01D0-4F50-BD74-93FA07F0252C}";

class TAvClassFactory final : public IClassFactory {
 public:
  TAvClassFactory() { ModuleAddRef(); }
  ~TAvClassFactory() { ModuleRelease(); }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IClassFactory)) {
      *ppv = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(InterlockedIncrement(&refs_)); }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return ULONG(left);
  }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    TAvControl* control = TAvControl::Create();
    if (!control) return E_OUTOFMEMORY;
    // Holds the control while QueryInterface runs. The Release below gives this reference back
    // whatever the result.
    static_cast<IAVEngine*>(control)->AddRef();
    const HRESULT hr = static_cast<IAVEngine*>(control)->QueryInterface(riid, ppv);
    static_cast<IAVEngine*>(control)->Release();
    return hr;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    if (lock) ModuleAddRef();
    else ModuleRelease();
    return S_OK;
  }

 private:
  volatile LONG refs_ = 0;
};

// HRESULT_FROM_WIN32 keeps the code in the low word: ERROR_ACCESS_DENIED, 5, becomes 0x80070005.
HRESULT FromError(LONG error) { return error == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(DWORD(error)); }

LONG SetText(HKEY key, const wchar_t* name, const std::wstring& value) {
  // REG_SZ data is counted in bytes with its terminator: "Apartment" has 9 characters and is
  // written as (9 + 1) * 2 = 20 bytes.
  return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                        DWORD((value.size() + 1) * sizeof(wchar_t)));
}

}  // namespace

void ModuleAddRef() { InterlockedIncrement(&g_moduleRefs); }
void ModuleRelease() { InterlockedDecrement(&g_moduleRefs); }
bool ModuleInUse() { return g_moduleRefs != 0; }

HRESULT GetAvClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (!IsEqualGUID(clsid, CLSID_AvControl)) return CLASS_E_CLASSNOTAVAILABLE;
  auto* factory = new (std::nothrow) TAvClassFactory();
  if (!factory) return E_OUTOFMEMORY;
  // A new factory starts at zero references. When riid is unsupported the count goes 1, 0 and
  // Release deletes the factory; on success it goes 1, 2, 1 and the caller owns the last one.
  factory->AddRef();
  const HRESULT hr = factory->QueryInterface(riid, ppv);
  factory->Release();
  return hr;
}

HRESULT RegisterAvControl(HKEY root, const std::wstring& dllPath) {
  if (!root || dllPath.empty()) return E_INVALIDARG;
  HKEY cls = nullptr, server = nullptr;
  // Each step runs only while r is ERROR_SUCCESS, so the first failure is the one returned. A key
  // that exists is simply opened, so registering again overwrites its values.
  LONG r = RegCreateKeyExW(root, kClassKey, 0, nullptr, 0, KEY_WRITE, nullptr, &cls, nullptr);
  if (r == ERROR_SUCCESS) r = SetText(cls, nullptr, L"AV control");
  if (r == ERROR_SUCCESS) r = RegCreateKeyExW(cls, L"InprocServer32", 0, nullptr, 0, KEY_WRITE, nullptr, &server, nullptr);
  if (r == ERROR_SUCCESS) r = SetText(server, nullptr, dllPath);
  if (r == ERROR_SUCCESS) r = SetText(server, L"ThreadingModel", L"Apartment");
  if (server) RegCloseKey(server);
  if (cls) RegCloseKey(cls);
  return FromError(r);
}

HRESULT UnregisterAvControl(HKEY root) {
  if (!root) return E_INVALIDARG;
  const LONG r = RegDeleteTreeW(root, kClassKey);
  // A key that is already gone counts as success, so unregistering twice gives S_OK both times.
  return r == ERROR_FILE_NOT_FOUND ? S_OK : FromError(r);
}

}  // namespace rk::av::win
