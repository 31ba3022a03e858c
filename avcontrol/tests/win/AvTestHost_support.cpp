/*
 * Puts the control in place on a window of its own and observes it from the test's thread. The
 * HostedControl constructor creates the window, takes a class object, connects the sink and only
 * then activates the control, leaving engine null when a needed step fails. Events reach
 * RecordingSink::Invoke, which reads the flag that HostedControl::Call raises and so tells events
 * inside a method from later ones. Messages are dispatched while PumpUntil or PumpFor runs, so a
 * test that waits for painting or timers has to wait through them.
 */
#include "AvTestHost.h"

#include <ws2tcpip.h>


#include "shared/TextCodec.h"
#include "tests/support/PrintedPixels.h"

namespace rk::av::testing {

// Each round dispatches at most 64 messages before it asks done(), so a steady stream of messages
// can starve neither the condition nor the timeout.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    MSG msg;
    for (int i = 0; i < 64 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (done()) return true;
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms.
    if (GetTickCount() - start >= timeoutMs) return done();
    // Wakes for new input or after 10 ms, so a condition that changes without a message is still
    // noticed.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

// The condition never holds, so the whole time passes while messages are dispatched.
void PumpFor(DWORD ms) { PumpUntil([] { return false; }, ms); }

std::wstring ProgramFolder() {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring p(path, n);
  // The + 1 keeps the trailing separator, so a file name can be appended directly. Without a
  // separator npos + 1 is 0 and the result is empty.
  return p.substr(0, p.find_last_of(L"\\/") + 1);
}

IClassFactory* AvClassFactory() {
  // The static makes this one load per process, and a failed load is remembered as null too. The
  // altered search path looks for the library's own dependencies in its folder and needs the full
  // path given here.
  static HMODULE library = LoadLibraryExW((ProgramFolder() + L"AvControl.dll").c_str(), nullptr,
                                          LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!library) return nullptr;
  using GetClassObject = HRESULT(WINAPI*)(REFCLSID, REFIID, void**);
  auto get = reinterpret_cast<GetClassObject>(reinterpret_cast<void*>(GetProcAddress(library, "DllGetClassObject")));
  IClassFactory* factory = nullptr;
  // The reference obtained here passes to the caller, who releases it.
  if (!get || FAILED(get(CLSID_AvControl, IID_IClassFactory, reinterpret_cast<void**>(&factory)))) return nullptr;
  return factory;
}

int RecordingSink::Count(DISPID id) const {
  int n = 0;
  for (const auto& e : events) n += e.id == id;
  return n;
}

HRESULT STDMETHODCALLTYPE RecordingSink::QueryInterface(REFIID riid, void** ppv) {
  // A dispinterface has no vtable beyond IDispatch, so one pointer serves all three ids.
  if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IDispatch) || IsEqualGUID(riid, DIID_IAVEngineEvents)) {
    *ppv = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

HRESULT STDMETHODCALLTYPE RecordingSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* p, VARIANT*, EXCEPINFO*, UINT*) {
  RecordedEvent e;
  e.id = id;
  e.args = p ? p->cArgs : 0;
  for (UINT i = 0; i < e.args; ++i) e.types.push_back(p->rgvarg[i].vt);
  // The by-reference arguments are read during the call, and only when count and type match;
  // otherwise number stays 0.
  if (id == DISPID_AV_OnVolumeOut && e.args == 1 && p->rgvarg[0].vt == (VT_BYREF | VT_UI4)) e.number = *p->rgvarg[0].pulVal;
  // rgvarg holds arguments in reverse, so entry 0 is the last argument, the length, and entry 1
  // points at the values. A length of 16 copies 16 SHORTs.
  if (id == DISPID_AV_OnFFTOut && e.args == 2 && p->rgvarg[0].vt == (VT_BYREF | VT_UI4) &&
      p->rgvarg[1].vt == (VT_BYREF | VT_I2)) {
    e.number = *p->rgvarg[0].pulVal;
    e.values.assign(p->rgvarg[1].piVal, p->rgvarg[1].piVal + e.number);
  }
  e.insideMethod = insideMethod && *insideMethod;
  // A lone delivery records 1; an event that arrives while a handler is still running records 2.
  e.depth = ++depth;
  events.push_back(e);
  // The handler gets the local copy, because a nested event can grow the vector and move its
  // elements.
  if (handler) handler(e);
  --depth;
  return S_OK;
}

HostedControl::HostedControl(int x, int y, int width, int height, HWND parent, IClassFactory* given)
    : width_(width), height_(height) {
  OleInitialize(nullptr);
  sink.insideMethod = &insideMethod;
  const DWORD style = (parent ? WS_CHILD : WS_POPUP) | WS_BORDER | WS_VISIBLE | WS_CLIPCHILDREN;
  RECT r = {0, 0, width, height};
  // Grows the rectangle by the border so that the client area keeps the asked size. The left and
  // top edges turn negative, hence the differences below: a one-pixel border makes 320 x 240 into
  // 322 x 242.
  AdjustWindowRectEx(&r, style, FALSE, 0);
  host = CreateWindowExW(0, L"STATIC", L"", style, x, y, r.right - r.left, r.bottom - r.top, parent, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
  IClassFactory* factory = given ? given : AvClassFactory();
  // Balances the Release below, which would otherwise use up the caller's own reference.
  if (given) given->AddRef();
  if (!host || !factory) return;
  IUnknown* unknown = nullptr;
  const HRESULT hr = factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&unknown));
  factory->Release();
  if (FAILED(hr)) return;
  unknown->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&ole));
  unknown->QueryInterface(IID_IAvControlTest, reinterpret_cast<void**>(&test));
  IPersistStreamInit* persist = nullptr;
  if (SUCCEEDED(unknown->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&persist)))) {
    persist->InitNew();
    persist->Release();
  }
  IConnectionPointContainer* cpc = nullptr;
  if (SUCCEEDED(unknown->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&cpc)))) {
    // Advised before activation, so events are recorded from the first one on.
    if (SUCCEEDED(cpc->FindConnectionPoint(DIID_IAVEngineEvents, &point_))) point_->Advise(&sink, &cookie_);
    cpc->Release();
  }
  if (ole) {
    ole->SetClientSite(this);
    RECT pos = {0, 0, width, height};
    ole->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, this, 0, host, &pos);
  }
  IOleInPlaceObject* inplace = nullptr;
  if (SUCCEEDED(unknown->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&inplace)))) {
    inplace->GetWindow(&control);
    inplace->Release();
  }
  // Fetched last, since ok() tests this pointer: it stays null when activation gave no window or
  // the test interface is absent.
  if (control && test) unknown->QueryInterface(IID_IAVEngine, reinterpret_cast<void**>(&engine));
  unknown->Release();
}

// The stream closes while the sink is still connected; then the sink is cut, the control
// deactivated and its site cleared. The host window outlives the control's child window, and OLE
// is shut down after the last Release.
HostedControl::~HostedControl() {
  if (engine) engine->CloseStream();
  if (point_) {
    point_->Unadvise(cookie_);
    point_->Release();
  }
  if (ole) {
    IOleInPlaceObject* inplace = nullptr;
    if (SUCCEEDED(ole->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&inplace)))) {
      inplace->InPlaceDeactivate();
      inplace->Release();
    }
    ole->Close(OLECLOSE_NOSAVE);
    ole->SetClientSite(nullptr);
    ole->Release();
  }
  if (test) test->Release();
  if (engine) engine->Release();
  if (host) DestroyWindow(host);
  OleUninitialize();
}

HRESULT STDMETHODCALLTYPE HostedControl::QueryInterface(REFIID riid, void** ppv) {
  if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IOleClientSite)) {
    *ppv = static_cast<IOleClientSite*>(this);
  } else if (IsEqualGUID(riid, IID_IOleWindow) || IsEqualGUID(riid, IID_IOleInPlaceSite)) {
    *ppv = static_cast<IOleInPlaceSite*>(this);
  } else {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE HostedControl::GetWindowContext(IOleInPlaceFrame** f, IOleInPlaceUIWindow** d, LPRECT pos,
                                                          LPRECT clip, LPOLEINPLACEFRAMEINFO) {
  if (f) *f = nullptr;
  if (d) *d = nullptr;
  if (pos) *pos = {0, 0, width_, height_};
  if (clip) *clip = {0, 0, width_, height_};
  return S_OK;
}

HRESULT HostedControl::Call(const std::function<HRESULT()>& f) {
  // An event delivered synchronously inside f is recorded with insideMethod true, one that comes
  // later through the pump with false.
  insideMethod = true;
  const HRESULT hr = f();
  insideMethod = false;
  return hr;
}

// Needs ok(), as engine is used unchecked. The third argument is fixed at 100, and the address
// string is freed as soon as the call returns.
HRESULT HostedControl::Open(const wchar_t* address, LONG port, BYTE isSelf) {
  BSTR a = SysAllocString(address);
  const HRESULT hr = Call([&] { return engine->OpenStream(a, port, 100, isSelf); });
  SysFreeString(a);
  return hr;
}

AvControlState HostedControl::State() {
  AvControlState s{};
  if (test) test->GetState(&s);
  return s;
}

std::string HostedControl::Journal() {
  BSTR text = nullptr;
  // A missing test interface, a failed call and a null text all give an empty string.
  if (!test || FAILED(test->GetJournal(&text)) || !text) return {};
  std::string out = Utf16ToGbk(std::u16string(reinterpret_cast<const char16_t*>(text), SysStringLen(text)));
  SysFreeString(text);
  return out;
}

std::vector<std::uint8_t> HostedControl::Printed(int width, int height) {
  return rk::test::PrintedPixels(control, width, height);
}

}  // namespace rk::av::testing
