/*
 * Implements the COM face of the streaming control: its methods, late-bound calls, in-place
 * activation, event sinks and a test interface. DoVerb must create the window before OpenStream
 * can work; OpenStream then opens the session, builds the link on it, starts sound and camera and
 * finally sets the timer. StopStream undoes all of that and is shared by reopening, closing,
 * deactivation and destruction. The stream methods run inside an EventGate scope, ask Fault
 * whether a test planned a failure, and leave through Done, which journals the result.
 */
#include "avcontrol/win/AvControl.h"

#include <cstdio>
#include <new>

#include "avcontrol/StreamAddress.h"
#include "avcontrol/win/AvConnectionPoint.h"
#include "avcontrol/win/AvModule.h"
#include "shared/Debug.h"
#include "shared/IniFile.h"
#include "shared/TextCodec.h"
#include "shared/win/ModuleFolder.h"

namespace rk::av::win {
namespace {

std::u16string Wide(BSTR text) {
  // A null BSTR counts as empty, and the length comes from the BSTR itself, so embedded zeros are
  // kept.
  return text ? std::u16string(reinterpret_cast<const char16_t*>(text), SysStringLen(text)) : std::u16string();
}
std::string Gbk(BSTR text) { return Utf16ToGbk(Wide(text)); }

// "AVSet.ini" beside the library, read at each OpenStream: the sound plan and the camera.
struct AvSettings {
  // Made by PlanSound from the two sound keys, each of which may be absent.
  SoundPlan sound;
  std::int32_t camera = 0;  // VideoDrvIndex; -1: none
};

// A missing, empty or unreadable file is no error: the text stays empty, each key counts as absent
// and the defaults apply.
AvSettings ReadSettings() {
  // The address of this function lies in the library, so the folder is the library's and not that
  // of the program hosting it.
  const std::wstring path = ModuleFolderOfW(reinterpret_cast<const void*>(&ReadSettings)) + L"AVSet.ini";
  std::string bytes;
  // Write sharing lets the file be read while another program has it open for writing.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    LARGE_INTEGER size{};
    // A file of 1048576 bytes or more is treated like an empty one, which also keeps the narrowing
    // to DWORD exact.
    if (GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart < (1 << 20)) {
      bytes.resize(std::size_t(size.QuadPart));
      DWORD got = 0;
      if (!ReadFile(file, bytes.data(), DWORD(bytes.size()), &got, nullptr)) got = 0;
      bytes.resize(got);
    }
    CloseHandle(file);
  }
  const IniFile ini(bytes);
  // Keeps an absent key apart from a key set to 0, since PlanSound receives the difference.
  auto read = [&](const char* key) -> std::optional<std::int32_t> {
    if (!ini.ValueExists("AVSet", key)) return std::nullopt;
    return ini.ReadInteger("AVSet", key, 0);
  };
  AvSettings settings;
  settings.sound = PlanSound(read("AudioInDrvIndex"), read("AudioOutDrvIndex"));
  // Without the key the camera index is 0; a stored -1 passes through and means no camera.
  settings.camera = read("VideoDrvIndex").value_or(0);
  return settings;
}

bool WriteWholeFile(const std::wstring& path, const std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD wrote = 0;
  // A short write counts as a failure, not only an error from the call.
  const bool ok = WriteFile(file, bytes.data(), DWORD(bytes.size()), &wrote, nullptr) && wrote == bytes.size();
  // CloseHandle stands first so that the handle is closed even when the write failed.
  return CloseHandle(file) && ok;
}

}  // namespace

// Gives null when the memory cannot be allocated, so the caller has to check.
TAvControl* TAvControl::Create() { return new (std::nothrow) TAvControl(); }

TAvControl::TAvControl() {
  // Counts this object against the module for its whole life; the matching ModuleRelease is the
  // destructor's last step.
  ModuleAddRef();
  // Can be null when memory is short, which FindConnectionPoint checks before use.
  point_ = new (std::nothrow) TAvConnectionPoint(*this);
  wchar_t value[1024];
  DWORD n = GetEnvironmentVariableW(L"RK_AV_JOURNAL", value, 1024);
  // 0 means unset or empty, and 1024 or more means that the value did not fit; either way the
  // variable is ignored.
  if (n > 0 && n < 1024) {
    // With append access alone each write lands at the end of the file, so several controls can
    // share one journal, and OPEN_ALWAYS keeps what is already there.
    journalFile_ = CreateFileW(value, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (journalFile_ != INVALID_HANDLE_VALUE)
      journal_.SetMirror([this](const std::string& line) {
        const std::string text = line + "\r\n";
        DWORD wrote = 0;
        WriteFile(journalFile_, text.data(), DWORD(text.size()), &wrote, nullptr);
      });
  }
  n = GetEnvironmentVariableW(L"RK_AV_FAIL", value, 1024);
  if (n > 0 && n < 1024) {
    const std::string plan = Utf16ToGbk(std::u16string(reinterpret_cast<const char16_t*>(value), n));
    // Loaded during construction, so a planned fault can hit even the first method call.
    journal_.Note("faults preloaded: " + std::to_string(faults_.Load(plan)));
  }
}

TAvControl::~TAvControl() {
  // The stream goes first, because the link uses the window and the session.
  StopStream();
  DestroyControlWindow();
  for (auto& s : sinks_)
    if (s.dispatch) s.dispatch->Release();
  if (inPlace_) inPlace_->Release();
  if (site_) site_->Release();
  delete point_;
  // The mirror writes through journalFile_, so it is unhooked before the handle is closed.
  journal_.SetMirror(nullptr);
  if (journalFile_ != INVALID_HANDLE_VALUE) CloseHandle(journalFile_);
  ModuleRelease();
}

// Each cast gives the base whose vtable belongs to the id asked for. IUnknown is answered as
// IAVEngine whichever interface is asked, so clients can compare identities by pointer.
HRESULT STDMETHODCALLTYPE TAvControl::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IDispatch) || IsEqualGUID(riid, IID_IAVEngine))
    *ppv = static_cast<IAVEngine*>(this);
  else if (IsEqualGUID(riid, IID_IOleObject))
    *ppv = static_cast<IOleObject*>(this);
  else if (IsEqualGUID(riid, IID_IOleWindow) || IsEqualGUID(riid, IID_IOleInPlaceObject))
    *ppv = static_cast<IOleInPlaceObject*>(this);
  else if (IsEqualGUID(riid, IID_IPersist) || IsEqualGUID(riid, IID_IPersistStreamInit))
    *ppv = static_cast<IPersistStreamInit*>(this);
  else if (IsEqualGUID(riid, IID_IConnectionPointContainer))
    *ppv = static_cast<IConnectionPointContainer*>(this);
  else if (IsEqualGUID(riid, IID_IAvControlTest))
    *ppv = static_cast<IAvControlTest*>(this);
  else
    return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

ULONG STDMETHODCALLTYPE TAvControl::AddRef() { return ULONG(InterlockedIncrement(&refs_)); }

ULONG STDMETHODCALLTYPE TAvControl::Release() {
  const LONG left = InterlockedDecrement(&refs_);
  // The count was copied to a local first, because no member may be touched after the delete.
  if (left == 0) delete this;
  return ULONG(left);
}

void TAvControl::Note(const std::string& text) {
  journal_.Note(text);
  WriteLog("AvControl: " + text);
}

// S_OK tells the caller to go on. A planned failure is journaled here, so the caller returns it
// directly and not through Done, which would journal the call twice.
HRESULT TAvControl::Fault(const char* method, const std::string& args) {
  const auto hr = faults_.Take(method);
  if (!hr) return S_OK;
  journal_.Method(method, args, *hr);
  return HRESULT(*hr);
}

// Hands hr back unchanged, so a method can journal and return in one statement.
HRESULT TAvControl::Done(const char* method, const std::string& args, HRESULT hr) {
  journal_.Method(method, args, std::uint32_t(hr));
  return hr;
}

// --- IAVEngine -------------------------------------------------------------------------------------

HRESULT STDMETHODCALLTYPE TAvControl::OpenStream(BSTR address, LONG port, LONG param, BYTE isSelf) {
  // Declared before anything else, so that the scope also covers the early returns and the catch
  // block.
  EventGate::MethodScope scope(session_.Events());
  try {
    const std::string args = Gbk(address) + " " + std::to_string(port) + " " + std::to_string(param) + " " +
                             std::to_string(int(isSelf));
    // Comes before the argument checks, so a planned fault wins even when the address is bad.
    if (HRESULT f = Fault("OpenStream", args); f != S_OK) return f;
    const auto ip = ParseDottedIpv4(Wide(address));
    // Address, port and window are checked before StopStream, so a refused call leaves a running
    // stream as it was.
    if (!ip || !ValidPort(port)) return Done("OpenStream", args, E_INVALIDARG);
    if (!window_) return Done("OpenStream", args, E_UNEXPECTED);  // not in place
    // A second OpenStream replaces the current stream.
    StopStream();
    param_ = param;
    const AvSettings settings = ReadSettings();
    const SoundPlan& plan = settings.sound;
    const bool self = isSelf != 0;
    // The session is opened before the link is built on it.
    session_.Open(std::uint16_t(port), self);
    link_ = std::make_unique<StreamLink>(window_, session_, [this](const std::string& t) { Note(t); });
    // Passes on a timeout set while no link existed.
    link_->SetStallMs(stallMs_);
    if (self) link_->Publish(*ip, std::uint16_t(port));
    else link_->View(*ip, std::uint16_t(port));
    // From here on a device that fails to open is only noted: the stream runs without it and the
    // call still succeeds.
    if (plan.play) {
      const MMRESULT r = player_.Open(plan.playDevice);
      if (r != MMSYSERR_NOERROR) Note("no sound output (" + std::to_string(r) + "): nothing is played");
    }
    // Recording and the camera concern the publishing side only; a viewer never opens them.
    if (self && plan.recordFromDevice) {
      const MMRESULT r = recorder_.Open(plan.recordDevice);
      if (r != MMSYSERR_NOERROR) Note("no sound input (" + std::to_string(r) + "): the tone is sent");
    }
    if (self && settings.camera >= 0) {
      std::string why;
      if (!camera_.Start(settings.camera, why)) Note(why + ": the pattern is sent");
    }
    cameraPicture_.clear();
    openedAt_ = GetTickCount();
    // Cleared together with the start time, so the new stream inherits no progress from the one
    // before.
    blocksDone_ = framesDone_ = spectrumDone_ = 0;
    paintedSeen_ = 0;
    recorded_.clear();
    // Timer 1 is the one StopStream kills. It starts once the link and the devices are set up.
    SetTimer(window_, 1, kTickMs, nullptr);
    InvalidateRect(window_, nullptr, FALSE);
    return Done("OpenStream", args, S_OK);
  } catch (...) {
    // Takes down whatever was already started, and no C++ exception crosses the COM boundary. The
    // arguments are out of scope here, so they are journaled empty.
    StopStream();
    return Done("OpenStream", "", E_OUTOFMEMORY);
  }
}

// Also runs when nothing is open: Close calls it and then reaches it again through
// InPlaceDeactivate. The timer stops first so that no tick meets a half-closed stream, and the
// link goes before the session it refers to.
void TAvControl::StopStream() {
  if (window_) KillTimer(window_, 1);
  link_.reset();
  camera_.Stop();
  player_.Close();
  recorder_.Close();
  if (session_.IsOpen()) session_.Close();
  if (zoom_) {
    HWND z = zoom_;
    // Cleared before DestroyWindow, which sends messages synchronously; code they reach already
    // finds no zoom window.
    zoom_ = nullptr;
    DestroyWindow(z);
  }
  if (window_) InvalidateRect(window_, nullptr, FALSE);
}

HRESULT STDMETHODCALLTYPE TAvControl::CloseStream() {
  EventGate::MethodScope scope(session_.Events());
  if (HRESULT f = Fault("CloseStream", ""); f != S_OK) return f;
  // Read before StopStream, which closes the session and would make this false.
  const bool wasOpen = session_.IsOpen();
  StopStream();
  // StopStream skips session_.Close() when nothing is open, so the generation is advanced here
  // instead.
  if (!wasOpen) session_.Events().NewGeneration(false);  // still a new generation, as documented
  return Done("CloseStream", "", S_OK);
}

HRESULT STDMETHODCALLTYPE TAvControl::SetParamA(LONG value) {
  EventGate::MethodScope scope(session_.Events());
  const std::string args = std::to_string(value);
  if (HRESULT f = Fault("SetParamA", args); f != S_OK) return f;
  paramA_ = value;
  return Done("SetParamA", args, S_OK);
}

HRESULT STDMETHODCALLTYPE TAvControl::SetParamB(LONG value) {
  EventGate::MethodScope scope(session_.Events());
  const std::string args = std::to_string(value);
  if (HRESULT f = Fault("SetParamB", args); f != S_OK) return f;
  paramB_ = value;
  return Done("SetParamB", args, S_OK);
}

// The three reserved methods are journaled but consult no fault plan.
HRESULT STDMETHODCALLTYPE TAvControl::Reserved1() { return Done("Reserved1", "", E_NOTIMPL); }
HRESULT STDMETHODCALLTYPE TAvControl::Reserved2() { return Done("Reserved2", "", E_NOTIMPL); }
HRESULT STDMETHODCALLTYPE TAvControl::Reserved3() { return Done("Reserved3", "", E_NOTIMPL); }

HRESULT STDMETHODCALLTYPE TAvControl::EnableVideo(LONG on) {
  EventGate::MethodScope scope(session_.Events());
  const std::string args = std::to_string(on);
  if (HRESULT f = Fault("EnableVideo", args); f != S_OK) return f;
  session_.EnableVideo(SwitchOn(on));
  // Repaints both windows at once, so the switch shows without waiting for another picture.
  if (window_) InvalidateRect(window_, nullptr, FALSE);
  if (zoom_) InvalidateRect(zoom_, nullptr, FALSE);
  return Done("EnableVideo", args, S_OK);
}

HRESULT STDMETHODCALLTYPE TAvControl::EnableAudio(LONG on) {
  EventGate::MethodScope scope(session_.Events());
  const std::string args = std::to_string(on);
  if (HRESULT f = Fault("EnableAudio", args); f != S_OK) return f;
  session_.EnableAudio(SwitchOn(on));
  if (!SwitchOn(on)) {
    // The result is dropped on purpose: taking the waiting sound empties the session's store, and
    // Silence then deals with the player. Without both, old sound could follow the switch-off.
    session_.TakePlayback();
    player_.Silence();
  }
  return Done("EnableAudio", args, S_OK);
}

HRESULT STDMETHODCALLTYPE TAvControl::ZoomVideo() {
  EventGate::MethodScope scope(session_.Events());
  if (HRESULT f = Fault("ZoomVideo", ""); f != S_OK) return f;
  // With no open stream the call does nothing and still succeeds.
  if (session_.IsOpen()) OpenZoom();
  return Done("ZoomVideo", "", S_OK);
}

// A picture that is missing or can't be written is not a COM failure: the call gives S_OK and
// *result stays 0. Only a planned fault or a null result pointer returns an error.
HRESULT STDMETHODCALLTYPE TAvControl::CaptureFrame(BSTR path, BYTE* result) {
  EventGate::MethodScope scope(session_.Events());
  const std::string args = Gbk(path);
  if (HRESULT f = Fault("CaptureFrame", args); f != S_OK) return f;
  if (!result) return Done("CaptureFrame", args, E_POINTER);
  *result = 0;
  try {
    const std::u16string target = Wide(path);
    const std::string bmp = session_.CaptureBmp();
    if (target.empty() || bmp.empty()) return Done("CaptureFrame", args + " 0", S_OK);
    const std::wstring final(target.begin(), target.end());
    // The picture goes to a neighbouring file first, "a.bmp.part" for "a.bmp", and is then
    // renamed. A failed write therefore leaves an earlier picture at the target intact.
    const std::wstring temp = final + L".part";
    if (!WriteWholeFile(temp, bmp) || !MoveFileExW(temp.c_str(), final.c_str(), MOVEFILE_REPLACE_EXISTING)) {
      // Removes what a failed write or rename left behind.
      DeleteFileW(temp.c_str());
      Note("capture not written: " + args);
      return Done("CaptureFrame", args + " 0", S_OK);
    }
    *result = 1;
    return Done("CaptureFrame", args + " 1", S_OK);
  } catch (...) {
    return Done("CaptureFrame", args + " 0", S_OK);
  }
}

// --- IDispatch ---------------------------------------------------------------------------------------

HRESULT STDMETHODCALLTYPE TAvControl::GetTypeInfoCount(UINT* count) {
  // Zero announces that there is no type information, so late-bound callers depend on
  // GetIDsOfNames.
  if (!count) return E_POINTER;
  *count = 0;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TAvControl::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info) *info = nullptr;
  return E_NOTIMPL;
}

namespace {
// The order is the numbering: the name at index i has DISPID i + 1, so OpenStream is 1 and
// CaptureFrame 11. Moving an entry would change what its name calls.
constexpr const wchar_t* kMethodNames[] = {L"OpenStream", L"CloseStream", L"SetParamA", L"SetParamB",
                                           L"Reserved1",  L"Reserved2",   L"Reserved3", L"EnableVideo",
                                           L"EnableAudio", L"ZoomVideo",  L"CaptureFrame"};

// Argument i of n counted from the first (rgvarg holds them in reverse), converted to type.
HRESULT Arg(DISPPARAMS* p, UINT i, VARTYPE type, VARIANT& out, UINT* argError) {
  // Initialised before the checks, so the caller can clear out whatever the result.
  VariantInit(&out);
  if (!p || i >= p->cArgs) return DISP_E_BADPARAMCOUNT;
  // Of four arguments the first, i = 0, lies at rgvarg[3] and the last, i = 3, at rgvarg[0].
  const UINT at = p->cArgs - 1 - i;
  const HRESULT hr = VariantChangeType(&out, &p->rgvarg[at], 0, type);
  // Reports the position in rgvarg, as IDispatch callers expect, not the one counted from the
  // first argument.
  if (FAILED(hr) && argError) *argError = at;
  return FAILED(hr) ? DISP_E_TYPEMISMATCH : S_OK;
}
}  // namespace

HRESULT STDMETHODCALLTYPE TAvControl::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  if (!names || !ids || count == 0) return E_INVALIDARG;
  HRESULT hr = S_OK;
  for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
  // The comparison ignores case, so "openstream" finds 1 as well.
  for (DISPID id = 1; id <= DISPID(std::size(kMethodNames)); ++id)
    if (names[0] && CompareStringOrdinal(names[0], -1, kMethodNames[id - 1], -1, TRUE) == CSTR_EQUAL) ids[0] = id;
  // Further names would be parameter names, which are not supported: the call then fails although
  // ids[0] may hold the method's id.
  if (ids[0] == DISPID_UNKNOWN || count > 1) hr = DISP_E_UNKNOWNNAME;
  return hr;
}

HRESULT STDMETHODCALLTYPE TAvControl::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params,
                                             VARIANT* result, EXCEPINFO*, UINT* argError) {
  // Tests the bit and not the whole value, so a caller that combines method with property-get is
  // accepted.
  if (!(flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
  const UINT argc = params ? params->cArgs : 0;
  auto need = [&](UINT n) { return argc == n; };
  // Zeroed variants are VT_EMPTY, so the clearing at the end also suits those never converted.
  VARIANT a{}, b{}, c{}, d{};
  HRESULT hr = S_OK;
  switch (id) {
    case DISPID_AV_OpenStream:
      if (!need(4)) return DISP_E_BADPARAMCOUNT;
      // Stops at the first argument that can't be converted. The break, unlike a return, still
      // reaches the clearing below and frees the string made for the address.
      if (FAILED(hr = Arg(params, 0, VT_BSTR, a, argError)) || FAILED(hr = Arg(params, 1, VT_I4, b, argError)) ||
          FAILED(hr = Arg(params, 2, VT_I4, c, argError)) || FAILED(hr = Arg(params, 3, VT_UI1, d, argError)))
        break;
      hr = OpenStream(a.bstrVal, b.lVal, c.lVal, d.bVal);
      break;
    case DISPID_AV_CloseStream: hr = need(0) ? CloseStream() : DISP_E_BADPARAMCOUNT; break;
    case DISPID_AV_SetParamA:
    case DISPID_AV_SetParamB:
    case DISPID_AV_EnableVideo:
    case DISPID_AV_EnableAudio:
      if (!need(1)) return DISP_E_BADPARAMCOUNT;
      if (FAILED(hr = Arg(params, 0, VT_I4, a, argError))) break;
      hr = id == DISPID_AV_SetParamA   ? SetParamA(a.lVal)
           : id == DISPID_AV_SetParamB ? SetParamB(a.lVal)
           : id == DISPID_AV_EnableVideo ? EnableVideo(a.lVal)
                                         : EnableAudio(a.lVal);
      break;
    // The reserved methods accept any number of arguments.
    case DISPID_AV_Reserved1: hr = Reserved1(); break;
    case DISPID_AV_Reserved2: hr = Reserved2(); break;
    case DISPID_AV_Reserved3: hr = Reserved3(); break;
    case DISPID_AV_ZoomVideo: hr = need(0) ? ZoomVideo() : DISP_E_BADPARAMCOUNT; break;
    case DISPID_AV_CaptureFrame: {
      // The path may come alone or be followed by a by-reference byte for the outcome.
      if (argc < 1 || argc > 2) return DISP_E_BADPARAMCOUNT;
      if (FAILED(hr = Arg(params, 0, VT_BSTR, a, argError))) break;
      BYTE written = 0;
      hr = CaptureFrame(a.bstrVal, &written);
      if (SUCCEEDED(hr)) {
        // With two arguments rgvarg[0] is the second one. A second argument of another type is
        // ignored, not refused.
        if (argc == 2 && params->rgvarg[0].vt == (VT_BYREF | VT_UI1) && params->rgvarg[0].pbVal)
          *params->rgvarg[0].pbVal = written;
        // The outcome is also the return value, for callers that pass only the path.
        if (result) {
          VariantInit(result);
          result->vt = VT_UI1;
          result->bVal = written;
        }
      }
      break;
    }
    default: return DISP_E_MEMBERNOTFOUND;
  }
  // Frees the strings Arg converted, so no path may return between a conversion and this point.
  VariantClear(&a);
  VariantClear(&b);
  VariantClear(&c);
  VariantClear(&d);
  return hr;
}

// --- IOleObject ------------------------------------------------------------------------------------

HRESULT STDMETHODCALLTYPE TAvControl::SetClientSite(IOleClientSite* site) {
  // The new site is referenced before the old one is released, so setting the same site again
  // can't drop its last reference.
  if (site) site->AddRef();
  if (site_) site_->Release();
  site_ = site;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TAvControl::GetClientSite(IOleClientSite** site) {
  if (!site) return E_POINTER;
  *site = site_;
  if (site_) site_->AddRef();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TAvControl::Close(DWORD) {
  EventGate::MethodScope scope(session_.Events());
  // InPlaceDeactivate returns early when there is no window, so the stream is stopped here in any
  // case.
  StopStream();
  InPlaceDeactivate();
  return Done("Close", "", S_OK);
}

HRESULT STDMETHODCALLTYPE TAvControl::GetMoniker(DWORD, DWORD, IMoniker** m) {
  if (m) *m = nullptr;
  return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE TAvControl::GetClipboardData(DWORD, IDataObject** d) {
  if (d) *d = nullptr;
  return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE TAvControl::DoVerb(LONG verb, LPMSG, IOleClientSite* site, LONG, HWND parent, LPCRECT pos) {
  if (verb != OLEIVERB_INPLACEACTIVATE && verb != OLEIVERB_SHOW && verb != OLEIVERB_UIACTIVATE &&
      verb != OLEIVERB_PRIMARY)
    return OLEOBJ_S_INVALIDVERB;
  // Already active: the verb succeeds and neither the site nor the rectangle is looked at.
  if (window_) return S_OK;
  // A site passed with the verb replaces the stored one; without either, activation is refused.
  if (site && site != site_) SetClientSite(site);
  if (!site_) return E_UNEXPECTED;
  IOleInPlaceSite* inPlace = nullptr;
  if (FAILED(site_->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&inPlace))) || !inPlace)
    return E_NOINTERFACE;
  if (inPlace->CanInPlaceActivate() != S_OK) {
    inPlace->Release();
    return E_FAIL;
  }
  HWND host = nullptr;
  // The site's own window is preferred, and the caller's parent is only the fallback.
  if (FAILED(inPlace->GetWindow(&host)) || !host) host = parent;
  RECT rect = pos ? *pos : RECT{0, 0, 320, 240};
  if (!host || !CreateControlWindow(host, rect)) {
    inPlace->Release();
    return E_FAIL;
  }
  // The local reference becomes the member's only after the window exists; the failing paths above
  // release it instead.
  inPlace_ = inPlace;
  inPlace_->OnInPlaceActivate();
  return Done("DoVerb", std::to_string(verb), S_OK);
}

HRESULT STDMETHODCALLTYPE TAvControl::EnumVerbs(IEnumOLEVERB** e) {
  if (e) *e = nullptr;
  return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE TAvControl::GetUserClassID(CLSID* id) { return GetClassID(id); }

HRESULT STDMETHODCALLTYPE TAvControl::GetUserType(DWORD, LPOLESTR* type) {
  if (type) *type = nullptr;
  // Tells the container to take the type name from the registry.
  return OLE_S_USEREG;
}

HRESULT STDMETHODCALLTYPE TAvControl::SetExtent(DWORD aspect, SIZEL* size) {
  if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  if (!size) return E_POINTER;
  // The extent is only stored and handed back; the window's size follows SetObjectRects.
  extent_ = *size;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TAvControl::GetExtent(DWORD aspect, SIZEL* size) {
  if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  if (!size) return E_POINTER;
  *size = extent_;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TAvControl::Advise(IAdviseSink*, DWORD* cookie) {
  if (cookie) *cookie = 0;
  return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE TAvControl::EnumAdvise(IEnumSTATDATA** e) {
  if (e) *e = nullptr;
  return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE TAvControl::GetMiscStatus(DWORD, DWORD* status) {
  if (!status) return E_POINTER;
  *status = OLEMISC_RECOMPOSEONRESIZE | OLEMISC_INSIDEOUT | OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_SETCLIENTSITEFIRST |
            OLEMISC_NOUIACTIVATE;
  return S_OK;
}

// --- IOleInPlaceObject -----------------------------------------------------------------------------

HRESULT STDMETHODCALLTYPE TAvControl::GetWindow(HWND* window) {
  if (!window) return E_POINTER;
  *window = window_;
  // Before activation the window is null and the call fails, which lets a host see that activation
  // did not happen.
  return window_ ? S_OK : E_FAIL;
}

HRESULT STDMETHODCALLTYPE TAvControl::InPlaceDeactivate() {
  // Makes a repeated call do nothing, as when the host deactivates the control and then closes it.
  if (!window_) return S_OK;
  StopStream();
  DestroyControlWindow();
  if (inPlace_) {
    IOleInPlaceSite* site = inPlace_;
    // Cleared before the site is told, so a call back into the control finds it already inactive,
    // while the local keeps the site alive until its Release.
    inPlace_ = nullptr;
    site->OnInPlaceDeactivate();
    site->Release();
  }
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TAvControl::SetObjectRects(LPCRECT pos, LPCRECT) {
  if (!pos) return E_POINTER;
  if (window_) MoveWindow(window_, pos->left, pos->top, pos->right - pos->left, pos->bottom - pos->top, TRUE);
  return S_OK;
}

// --- IPersistStreamInit, IConnectionPointContainer -------------------------------------------------

HRESULT STDMETHODCALLTYPE TAvControl::GetClassID(CLSID* id) {
  if (!id) return E_POINTER;
  *id = CLSID_AvControl;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TAvControl::GetSizeMax(ULARGE_INTEGER* size) {
  if (!size) return E_POINTER;
  // No state is saved, so the size is 0.
  size->QuadPart = 0;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TAvControl::EnumConnectionPoints(IEnumConnectionPoints** e) {
  if (e) *e = nullptr;
  return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE TAvControl::FindConnectionPoint(REFIID riid, IConnectionPoint** point) {
  if (!point) return E_POINTER;
  *point = nullptr;
  // The event interface is the only one offered, and a point that could not be allocated is
  // reported the same way.
  if (!IsEqualGUID(riid, DIID_IAVEngineEvents) || !point_) return CONNECT_E_NOCONNECTION;
  *point = point_;
  point_->AddRef();
  return S_OK;
}

HRESULT TAvControl::AdviseSink(IUnknown* sink, DWORD* cookie) {
  if (!sink || !cookie) return E_POINTER;
  *cookie = 0;
  IDispatch* dispatch = nullptr;
  // Asks for the event interface first and falls back to plain IDispatch, for sinks that don't
  // answer to the event id. The reference obtained stays in the table until UnadviseSink or the
  // destructor.
  if (FAILED(sink->QueryInterface(DIID_IAVEngineEvents, reinterpret_cast<void**>(&dispatch))) || !dispatch)
    if (FAILED(sink->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch))) || !dispatch)
      return CONNECT_E_CANNOTCONNECT;
  for (auto& s : sinks_)
    if (!s.dispatch) {
      // The first free slot is reused, but the cookie comes from a running counter, so it is not
      // tied to the slot.
      s.dispatch = dispatch;
      s.cookie = *cookie = nextCookie_++;
      return S_OK;
    }
  // The table is full, so the reference just obtained is given back.
  dispatch->Release();
  return CONNECT_E_ADVISELIMIT;
}

HRESULT TAvControl::UnadviseSink(DWORD cookie) {
  for (auto& s : sinks_)
    if (s.dispatch && s.cookie == cookie) {
      IDispatch* d = s.dispatch;
      // The slot is emptied before Release, which can run the sink's own code and come back here.
      s = {};
      d->Release();
      return S_OK;
    }
  return CONNECT_E_NOCONNECTION;
}

// --- IAvControlTest ----------------------------------------------------------------------------------

HRESULT STDMETHODCALLTYPE TAvControl::GetJournal(BSTR* text) {
  if (!text) return E_POINTER;
  // The journal is kept in GBK and converted for the BSTR, which the caller frees.
  const std::u16string wide = GbkToUtf16(journal_.Text());
  *text = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(wide.data()), UINT(wide.size()));
  return *text ? S_OK : E_OUTOFMEMORY;
}

HRESULT STDMETHODCALLTYPE TAvControl::ClearJournal() {
  journal_.Clear();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TAvControl::FailNext(BSTR method, HRESULT hr, LONG count) {
  if (!method || count < 0) return E_INVALIDARG;
  faults_.FailNext(Gbk(method), std::uint32_t(hr), std::uint32_t(count));
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TAvControl::ScriptFft(const SHORT* values, LONG count) {
  if (count < 0 || count > 65535 || (count > 0 && !values)) return E_INVALIDARG;
  // The values are copied, so the caller's array may go once this returns. A count of 0 stores an
  // empty script.
  scriptedFft_.emplace(values, values + count);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TAvControl::GetState(AvControlState* state) {
  if (!state) return E_POINTER;
  *state = {};
  state->open = session_.IsOpen();
  state->isSelf = session_.IsSelf();
  state->videoOn = session_.VideoOn();
  state->audioOn = session_.AudioOn();
  state->generation = session_.Events().Generation();
  state->framesPainted = session_.FramesPainted();
  state->framesSent = session_.FramesSent();
  // Without a link the viewers, the connection and the errors read as zero, while the session's
  // own fields are still filled in.
  state->viewers = link_ ? ULONG(link_->Viewers()) : 0;
  state->connected = link_ && link_->Connected();
  state->streamErrors = link_ ? link_->Errors() : 0;
  state->eventsDelivered = delivered_;
  state->playing = player_.IsOpen();
  state->recording = recorder_.IsOpen();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TAvControl::SetStallTimeout(LONG ms) {
  if (ms < 1) return E_INVALIDARG;
  stallMs_ = DWORD(ms);
  // Applies at once to a running link; the stored value serves links opened later.
  if (link_) link_->SetStallMs(stallMs_);
  return S_OK;
}

}  // namespace rk::av::win
