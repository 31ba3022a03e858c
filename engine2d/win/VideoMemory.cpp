/*
 * Asks WMI for the first video controller's memory and turns the figure into a texture format. The
 * query is a chain of nested steps, each entered only when the one before succeeded, and each
 * level frees what it acquired, so a failure at any depth unwinds with result still 0. The format
 * is worked out from one such query and then kept for the life of the process.
 */
#include "engine2d/win/VideoMemory.h"

#include <windows.h>
#include <wbemidl.h>

namespace rk::e2d::win {

std::uint32_t QueryVideoMemoryMiB() {
  const HRESULT init = CoInitialize(nullptr);
  // S_FALSE, the answer when COM is already initialised on this thread, also counts as success and
  // needs its own CoUninitialize; RPC_E_CHANGED_MODE is a failure and must not be balanced.
  const bool balance = SUCCEEDED(init);
  UINT result = 0;
  const HRESULT sec = CoInitializeSecurity(nullptr, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_DEFAULT,
                                           RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE, nullptr);
  IWbemLocator* locator = nullptr;
  IWbemServices* services = nullptr;
  IEnumWbemClassObject* rows = nullptr;
  if ((SUCCEEDED(sec) || sec == RPC_E_TOO_LATE) &&
      SUCCEEDED(CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator,
                                 reinterpret_cast<void**>(&locator)))) {
    BSTR ns = SysAllocString(L"ROOT\\CIMV2");
    if (SUCCEEDED(locator->ConnectServer(ns, nullptr, nullptr, nullptr, 0, nullptr, nullptr, &services))) {
      CoSetProxyBlanket(services, RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr, RPC_C_AUTHN_LEVEL_CALL,
                        RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE);
      BSTR wql = SysAllocString(L"WQL");
      BSTR query = SysAllocString(L"SELECT   *   FROM   Win32_VideoController");
      if (SUCCEEDED(services->ExecQuery(wql, query, WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY,
                                        nullptr, &rows))) {
        IWbemClassObject* row = nullptr;
        ULONG n = 0;
        // Blocks until the first row arrives. An empty result set returns WBEM_S_FALSE, which
        // passes SUCCEEDED, so n has to be checked too.
        if (SUCCEEDED(rows->Next(static_cast<LONG>(WBEM_INFINITE), 1, &row, &n)) && n == 1 && row) {
          VARIANT v;
          VariantInit(&v);
          if (SUCCEEDED(row->Get(L"AdapterRAM", 0, &v, nullptr, nullptr))) {
            // The value can arrive as a signed VT_I4; reading it through ulVal keeps sizes of 2
            // GiB and more from turning negative.
            if (v.vt == VT_I4 || v.vt == VT_UI4) result = rk::e2d::AdapterRamMiB(static_cast<std::uint32_t>(v.ulVal));
          }
          VariantClear(&v);
          row->Release();
        }
        rows->Release();
      }
      SysFreeString(wql);
      SysFreeString(query);
      services->Release();
    }
    SysFreeString(ns);
    locator->Release();
  }
  if (balance) CoUninitialize();
  return result;
}

TextureFormat FileImageFormat() {
  static const TextureFormat format = FileTextureFormat(QueryVideoMemoryMiB());
  return format;
}

}  // namespace rk::e2d::win
