/*
 * Hosts an ActiveX control as an OLE container and turns its dispatch events into calls on
 * IAvControlEvents. The constructor gets a class factory, creates the object, connects the event
 * sink, sets the client site and activates the control in place, and any failure on the way ends
 * in TearDown and an AvError. Events come in through Site::Invoke, pass the checks in
 * ForwardAvEvent and reach the handler until TearDown detaches the site. Site is reference counted
 * because the control may keep it longer than the host lives. The public calls go straight to
 * engine_ and turn a failed HRESULT into an exception.
 */
#include "client/win/AvControlHost.h"

#include <algorithm>
#include <new>

#include "shared/AvEngineInf.h"
#include "shared/Debug.h"
#include "shared/win/ModuleFolder.h"

namespace rk::win {
namespace {

constexpr std::uint32_t kMaxFftLength = 65535;

// The type must match exactly, so a plain VT_UI4 is refused where VT_BYREF | VT_UI4 is wanted. The
// null test lets the callers dereference the pointer at once.
bool Is(const VARIANT& v, VARTYPE type) { return v.vt == type && v.byref != nullptr; }

// Owns a BSTR for the length of one call, since the caller of a COM method frees its own input
// strings. The length is passed explicitly, so embedded null characters are kept.
struct BstrArg {
  BSTR b;
  explicit BstrArg(const std::u16string& s) : b(SysAllocStringLen(reinterpret_cast<const OLECHAR*>(s.data()), UINT(s.size()))) {}
  ~BstrArg() { SysFreeString(b); }
};

// Eight hex digits with the prefix and the terminator take 11 of the 16 characters; a missing
// library, for instance, reads 0x8007007E.
std::string Hr(HRESULT hr) {
  char code[16];
  wsprintfA(code, "0x%08X", unsigned(hr));
  return code;
}

}  // namespace

// A null p counts as a call with no arguments, which suits the three plain events. Named arguments
// are refused because the cases below read rgvarg by position only. False makes Site::Invoke log
// the event as refused.
bool ForwardAvEvent(DISPID id, const DISPPARAMS* p, IAvControlEvents& events) {
  const UINT argc = p ? p->cArgs : 0;
  if (argc > 0 && !p->rgvarg) return false;
  if (p && p->cNamedArgs != 0) return false;
  switch (id) {
    case DISPID_AV_OnVideoOut:
    case DISPID_AV_OnClick:
    case DISPID_AV_OnMouseDown:
      if (argc != 0) return false;
      if (id == DISPID_AV_OnVideoOut) events.OnVideoOut();
      else if (id == DISPID_AV_OnClick) events.OnClick();
      else events.OnMouseDown();
      return true;
    case DISPID_AV_OnVolumeOut:
      if (argc != 1 || !Is(p->rgvarg[0], VT_BYREF | VT_UI4)) return false;
      // Peaks are held to the largest signed 16-bit value: 40000 arrives as 32767.
      events.OnVolumeOut(std::min<std::uint32_t>(*p->rgvarg[0].pulVal, 32767));
      return true;
    case DISPID_AV_OnFFTOut: {
      // IDispatch passes arguments last one first, so rgvarg[0] is the length and rgvarg[1] the
      // data. The data variant points at the first sample of the array, which the handler gets
      // without a copy.
      if (argc != 2 || !Is(p->rgvarg[0], VT_BYREF | VT_UI4) || !Is(p->rgvarg[1], VT_BYREF | VT_I2)) return false;
      const std::uint32_t length = std::min<std::uint32_t>(*p->rgvarg[0].pulVal, kMaxFftLength);
      events.OnFftOut(reinterpret_cast<const std::int16_t*>(p->rgvarg[1].piVal), length);
      return true;
    }
    default: return false;
  }
}

// Only captures the address; the library is looked up when the constructor runs the returned
// function. A missing DLL and a missing export give different codes, so the log tells them apart.
AvClassSource AvControlBeside(const void* addressInModule) {
  return [addressInModule](IClassFactory** factory) -> HRESULT {
    *factory = nullptr;
    // Loaded once and kept: controls and their windows live in it for the rest of the process.
    HMODULE library = LoadLibraryBeside("AvControl.dll", addressInModule);
    if (!library) return HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND);
    using GetClassObject = HRESULT(WINAPI*)(REFCLSID, REFIID, void**);
    auto get = reinterpret_cast<GetClassObject>(reinterpret_cast<void*>(GetProcAddress(library, "DllGetClassObject")));
    if (!get) return HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
    return get(CLSID_AvControl, IID_IClassFactory, reinterpret_cast<void**>(factory));
  };
}

// The client site, in-place site and event sink in one object that the control may hold past the
// host: once the host has gone (host_ null) it answers without acting.
class AvControlHost::Site final : public IOleClientSite, public IOleInPlaceSite, public IDispatch {
 public:
  Site(HWND window, const RECT& bounds, IAvControlEvents& events) : window_(window), bounds_(bounds), events_(&events) {}
  // After this Invoke ignores events and CanInPlaceActivate answers S_FALSE, while the object
  // stays valid for references the control still holds.
  void Detach() { events_ = nullptr; }
  void SetBounds(const RECT& r) { bounds_ = r; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    // The bases each carry their own IUnknown, and COM identity needs one fixed pointer for it, so
    // IUnknown always goes through IOleClientSite. The event interface is a dispinterface and is
    // served by plain IDispatch.
    if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IOleClientSite))
      *ppv = static_cast<IOleClientSite*>(this);
    else if (IsEqualGUID(riid, IID_IOleWindow) || IsEqualGUID(riid, IID_IOleInPlaceSite))
      *ppv = static_cast<IOleInPlaceSite*>(this);
    else if (IsEqualGUID(riid, IID_IDispatch) || IsEqualGUID(riid, DIID_IAVEngineEvents))
      *ppv = static_cast<IDispatch*>(this);
    else {
      *ppv = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(InterlockedIncrement(&refs_)); }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return ULONG(left);
  }

  // IOleClientSite
  HRESULT STDMETHODCALLTYPE SaveObject() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker** m) override {
    if (m) *m = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** c) override {
    if (c) *c = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT STDMETHODCALLTYPE ShowObject() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return E_NOTIMPL; }

  // IOleWindow, IOleInPlaceSite: the control never UI-activates.
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* w) override {
    if (!w) return E_POINTER;
    *w = window_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  // S_FALSE declines activation once the host has detached.
  HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override { return events_ ? S_OK : S_FALSE; }
  HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnUIActivate() override { return E_NOTIMPL; }
  // No frame or document window is offered; the control gets the same rectangle as position and
  // clip, the one last stored by SetBounds.
  HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** f, IOleInPlaceUIWindow** d, LPRECT pos, LPRECT clip,
                                             LPOLEINPLACEFRAMEINFO) override {
    if (f) *f = nullptr;
    if (d) *d = nullptr;
    if (pos) *pos = bounds_;
    if (clip) *clip = bounds_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Scroll(SIZE) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE DiscardUndoState() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT) override { return S_OK; }

  // IDispatch: the event sink.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override {
    if (n) *n = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** t) override {
    if (t) *t = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  // Exceptions stop here because they must not cross the COM boundary into the control. S_OK goes
  // back even for a refused or failed event, so the control never sees the handler's trouble.
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    if (!events_) return S_OK;
    AddRef();  // a handler may end the host
    try {
      if (!ForwardAvEvent(id, params, *events_)) WriteLog("AV control event " + std::to_string(id) + " refused: bad arguments");
    } catch (const std::exception& e) {
      WriteLog(std::string("AV control event handler failed: ") + e.what());
    } catch (...) {
      WriteLog("AV control event handler failed");
    }
    Release();
    return S_OK;
  }

 private:
  // Starts at zero; the host's own AddRef in the constructor makes it 1, and TearDown gives that
  // one back.
  volatile LONG refs_ = 0;
  HWND window_;
  RECT bounds_;
  IAvControlEvents* events_;
};

AvControlHost::AvControlHost(HWND parent, const RECT& bounds, IAvControlEvents& events, AvClassSource source)
    : parent_(parent) {
  // An address in this code makes the default source look beside the module holding it, which need
  // not be the running program.
  if (!source) source = AvControlBeside(reinterpret_cast<const void*>(&ForwardAvEvent));
  oleInit_ = SUCCEEDED(OleInitialize(nullptr));
  // Stands as the result if the site cannot be allocated. From here each step runs only while hr
  // is a success, so the first failure falls through to the end with its own code.
  HRESULT hr = E_OUTOFMEMORY;
  IClassFactory* factory = nullptr;
  IUnknown* control = nullptr;
  site_ = new (std::nothrow) Site(parent, bounds, events);
  if (site_) {
    site_->AddRef();
    hr = source(&factory);
    if (SUCCEEDED(hr) && !factory) hr = E_POINTER;
  }
  if (SUCCEEDED(hr)) hr = factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&control));
  if (factory) factory->Release();
  if (SUCCEEDED(hr)) hr = control->QueryInterface(IID_IAVEngine, reinterpret_cast<void**>(&engine_));
  if (SUCCEEDED(hr)) hr = control->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&ole_));
  if (SUCCEEDED(hr)) {
    IPersistStreamInit* persist = nullptr;
    // This interface is optional: without it creation goes on, and the result of InitNew is not
    // checked.
    if (SUCCEEDED(control->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&persist)))) {
      persist->InitNew();
      persist->Release();
    }
    IConnectionPointContainer* cpc = nullptr;
    hr = control->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&cpc));
    if (SUCCEEDED(hr)) hr = cpc->FindConnectionPoint(DIID_IAVEngineEvents, &point_);
    if (cpc) cpc->Release();
  }
  // The sink is connected before activation, so events fired while the control starts up already
  // arrive. The handler must therefore be ready before the constructor returns.
  if (SUCCEEDED(hr)) hr = point_->Advise(static_cast<IDispatch*>(site_), &cookie_);
  // The site has to be set before DoVerb, because in-place activation asks it for the parent
  // window and the rectangles.
  if (SUCCEEDED(hr)) hr = ole_->SetClientSite(site_);
  if (SUCCEEDED(hr)) {
    RECT pos = bounds;
    hr = ole_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site_, 0, parent, &pos);
  }
  if (SUCCEEDED(hr)) {
    IOleInPlaceObject* inPlace = nullptr;
    hr = ole_->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&inPlace));
    if (SUCCEEDED(hr)) {
      hr = inPlace->GetWindow(&window_);
      inPlace->Release();
    }
  }
  // engine_ and ole_ hold their own references, so the object lives on without this one.
  if (control) control->Release();
  if (FAILED(hr)) {
    WriteLog("AV control not created: " + Hr(hr));
    // A constructor that throws gets no destructor call, so the partly built state is released
    // here.
    TearDown();
    throw AvError("Create", std::uint32_t(hr));
  }
}

AvControlHost::~AvControlHost() { TearDown(); }

// Works from any stage of construction, as each member is tested before use. Events are cut off
// first, then the control is closed, and the site goes after the control has dropped it.
// OleUninitialize comes last because no interface may be used after it.
void AvControlHost::TearDown() {
  if (engine_) engine_->CloseStream();
  if (point_) {
    if (cookie_) point_->Unadvise(cookie_);
    point_->Release();
    point_ = nullptr;
  }
  if (site_) site_->Detach();
  // The frame's own children (its strip) go back to the frame before the control's window goes.
  if (window_ && IsWindow(window_)) {
    // Fetches the first child afresh each time, since SetParent takes it out of the list being
    // walked.
    while (HWND child = GetWindow(window_, GW_CHILD)) {
      ShowWindow(child, SW_HIDE);
      SetParent(child, parent_);
    }
  }
  if (ole_) {
    IOleInPlaceObject* inPlace = nullptr;
    if (SUCCEEDED(ole_->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&inPlace)))) {
      inPlace->InPlaceDeactivate();
      inPlace->Release();
    }
    ole_->Close(OLECLOSE_NOSAVE);
    // Makes the control let go of its site reference before the host gives up its own.
    ole_->SetClientSite(nullptr);
    ole_->Release();
    ole_ = nullptr;
  }
  if (engine_) {
    engine_->Release();
    engine_ = nullptr;
  }
  window_ = nullptr;
  if (site_) {
    site_->Release();
    site_ = nullptr;
  }
  // Undone only after a successful OleInitialize, S_FALSE included, as each success needs one
  // matching call.
  if (oleInit_) {
    OleUninitialize();
    oleInit_ = false;
  }
}

IUnknown* AvControlHost::Control() const { return engine_; }

void AvControlHost::SetBounds(const RECT& bounds) {
  // The site keeps the new rectangle as well, so a later GetWindowContext agrees with what
  // SetObjectRects set.
  if (site_) site_->SetBounds(bounds);
  if (!ole_) return;
  IOleInPlaceObject* inPlace = nullptr;
  if (SUCCEEDED(ole_->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&inPlace)))) {
    inPlace->SetObjectRects(&bounds, &bounds);
    inPlace->Release();
  }
}

// The method name travels in the AvError so that a catcher can tell which call failed.
void AvControlHost::Check(const char* method, HRESULT hr) const {
  if (FAILED(hr)) throw AvError(method, std::uint32_t(hr));
}

void AvControlHost::OpenStream(const std::u16string& address, std::int32_t port, std::int32_t param, std::uint8_t isSelf) {
  BstrArg a(address);
  // engine_ needs no null test in these calls: a constructed host has it, and only the destructor
  // clears it later.
  Check("OpenStream", engine_->OpenStream(a.b, port, param, isSelf));
}
void AvControlHost::CloseStream() { Check("CloseStream", engine_->CloseStream()); }
void AvControlHost::SetParamA(std::int32_t v) { Check("SetParamA", engine_->SetParamA(v)); }
void AvControlHost::SetParamB(std::int32_t v) { Check("SetParamB", engine_->SetParamB(v)); }
void AvControlHost::EnableVideo(std::int32_t on) { Check("EnableVideo", engine_->EnableVideo(on)); }
void AvControlHost::EnableAudio(std::int32_t on) { Check("EnableAudio", engine_->EnableAudio(on)); }
void AvControlHost::ZoomVideo() { Check("ZoomVideo", engine_->ZoomVideo()); }

std::uint8_t AvControlHost::CaptureFrame(const std::u16string& path) {
  BstrArg p(path);
  BYTE result = 0;
  Check("CaptureFrame", engine_->CaptureFrame(p.b, &result));
  return result;
}

}  // namespace rk::win
