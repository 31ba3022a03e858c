/*
 * Offers event sinks a COM connection point while the sink table stays in the control, to which
 * Advise and Unadvise forward. The object keeps no count of its own, so a client holding only this
 * pointer keeps the whole control alive.
 */
#include "avcontrol/win/AvConnectionPoint.h"

#include "avcontrol/win/AvControl.h"

namespace rk::av::win {

HRESULT STDMETHODCALLTYPE TAvConnectionPoint::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IConnectionPoint)) {
    *ppv = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

// The count is the control's, whose destructor deletes this object; nothing here may delete it.
ULONG STDMETHODCALLTYPE TAvConnectionPoint::AddRef() { return static_cast<IAVEngine&>(control_).AddRef(); }
ULONG STDMETHODCALLTYPE TAvConnectionPoint::Release() { return static_cast<IAVEngine&>(control_).Release(); }

HRESULT STDMETHODCALLTYPE TAvConnectionPoint::GetConnectionInterface(IID* iid) {
  if (!iid) return E_POINTER;
  *iid = DIID_IAVEngineEvents;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TAvConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container) {
  if (!container) return E_POINTER;
  *container = &control_;
  // The returned pointer carries a reference that the caller must release.
  static_cast<IConnectionPointContainer*>(&control_)->AddRef();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TAvConnectionPoint::Advise(IUnknown* sink, DWORD* cookie) {
  return control_.AdviseSink(sink, cookie);
}

HRESULT STDMETHODCALLTYPE TAvConnectionPoint::Unadvise(DWORD cookie) { return control_.UnadviseSink(cookie); }

HRESULT STDMETHODCALLTYPE TAvConnectionPoint::EnumConnections(IEnumConnections** e) {
  // The out pointer is cleared even though the call fails, so the caller never reads a stale one.
  if (e) *e = nullptr;
  return E_NOTIMPL;
}

}  // namespace rk::av::win
