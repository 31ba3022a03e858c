// The control's one connection point (its event dispinterface). It lives and dies with the control:
// AddRef and Release go to the control.
#pragma once
#include <winsock2.h>
#include <windows.h>
#include <ocidl.h>

namespace rk::av::win {

class TAvControl;

class TAvConnectionPoint final : public IConnectionPoint {
 public:
  explicit TAvConnectionPoint(TAvControl& control) : control_(control) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* iid) override;
  HRESULT STDMETHODCALLTYPE GetConnectionPointContainer(IConnectionPointContainer** container) override;
  HRESULT STDMETHODCALLTYPE Advise(IUnknown* sink, DWORD* cookie) override;
  HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) override;
  HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections** e) override;

 private:
  TAvControl& control_;
};

}  // namespace rk::av::win
