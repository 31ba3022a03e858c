// What AvControl.dll exports, as functions of the library: its class object, the count of live
// objects and locks for DllCanUnloadNow, and per-user registration under a given root key.
#pragma once
#include <winsock2.h>
#include <windows.h>
#include <unknwn.h>

#include <string>

namespace rk::av::win {

// Live controls and class objects, and IClassFactory::LockServer locks.
void ModuleAddRef();
void ModuleRelease();
bool ModuleInUse();

// The control's window classes go when the library is unloaded (a later load registers them again,
// with window procedures at the new address).
void UnregisterWindowClasses();

// The class object of CLSID_AvControl (AddRef'ed into *ppv) for DllGetClassObject.
HRESULT GetAvClassObject(REFCLSID clsid, REFIID riid, void** ppv);

// root\Software\Classes\CLSID\{...}\InprocServer32 = dllPath, ThreadingModel Apartment. HKCU is the
// real root; tests give a scratch key.
HRESULT RegisterAvControl(HKEY root, const std::wstring& dllPath);
HRESULT UnregisterAvControl(HKEY root);

}  // namespace rk::av::win
