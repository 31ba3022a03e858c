// Hosting the AV control in the Windows tests: AvControl.dll loaded by full path from beside the
// test program, a minimal in-place site on a top-level window, a recording event sink and a
// message pump that waits on conditions.
#pragma once
#include <winsock2.h>
#include <windows.h>
#include <ole2.h>

#include <functional>
#include <string>
#include <vector>

#include "shared/AvEngineInf.h"
#include "tests/support/FreePort.h"

namespace rk::av::testing {

// Pumps messages until done() holds or timeoutMs passes; the result is done()'s last value.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000);
void PumpFor(DWORD ms);

// The class object from the library beside the program, loaded by full path.
IClassFactory* AvClassFactory();
std::wstring ProgramFolder();

struct RecordedEvent {
  DISPID id = 0;
  UINT args = 0;
  std::vector<VARTYPE> types;
  ULONG number = 0;             // 202 volume, 203 FFTLength
  std::vector<SHORT> values;    // 203
  bool insideMethod = false;    // the test was inside a control method when it came
  int depth = 0;                // deliveries running at the time (1: none other)
};

// A sink on the events dispinterface that records each Invoke and can run a handler.
class RecordingSink : public IDispatch {
 public:
  std::vector<RecordedEvent> events;
  std::function<void(const RecordedEvent&)> handler;
  int depth = 0;
  bool* insideMethod = nullptr;

  int Count(DISPID id) const;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }  // owned by the test
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override { *n = 0; return S_OK; }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* p, VARIANT*, EXCEPINFO*, UINT*) override;
  ULONG refs = 0;
};

// One control in place on its own window (320 x 240 client area at x, y; a child of parent when
// given), its sink advised.
class HostedControl : public IOleClientSite, public IOleInPlaceSite {
 public:
  // factory: the class object to use (AddRef'ed by the caller's own reference), else AvClassFactory().
  HostedControl(int x, int y, int width = 320, int height = 240, HWND parent = nullptr,
                IClassFactory* factory = nullptr);
  ~HostedControl();  // the host's teardown order
  bool ok() const { return engine != nullptr; }

  IAVEngine* engine = nullptr;
  IAvControlTest* test = nullptr;
  IOleObject* ole = nullptr;
  HWND host = nullptr;
  HWND control = nullptr;
  RecordingSink sink;
  bool insideMethod = false;

  // Calls f inside the "a method runs" flag the sink checks.
  HRESULT Call(const std::function<HRESULT()>& f);
  HRESULT Open(const wchar_t* address, LONG port, BYTE isSelf);
  AvControlState State();
  std::string Journal();
  // What the control paints, through WM_PRINTCLIENT into a 320 x 240 memory DC (BGRX).
  std::vector<std::uint8_t> Printed(int width = 320, int height = 240);

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs_; }
  // IOleClientSite
  HRESULT STDMETHODCALLTYPE SaveObject() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker** m) override { *m = nullptr; return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** c) override { *c = nullptr; return E_NOINTERFACE; }
  HRESULT STDMETHODCALLTYPE ShowObject() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return E_NOTIMPL; }
  // IOleWindow, IOleInPlaceSite
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* w) override { *w = host; return S_OK; }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override { ++activations; return S_OK; }
  HRESULT STDMETHODCALLTYPE OnUIActivate() override { ++uiActivations; return S_OK; }
  HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** f, IOleInPlaceUIWindow** d, LPRECT pos, LPRECT clip,
                                             LPOLEINPLACEFRAMEINFO) override;
  HRESULT STDMETHODCALLTYPE Scroll(SIZE) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override { ++deactivations; return S_OK; }
  HRESULT STDMETHODCALLTYPE DiscardUndoState() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT) override { return S_OK; }

  int activations = 0, uiActivations = 0, deactivations = 0;

 private:
  ULONG refs_ = 0;
  DWORD cookie_ = 0;
  IConnectionPoint* point_ = nullptr;
  int width_, height_;
};

using rk::test::FreePort;  // a free TCP port on 127.0.0.1 (bound and released)

}  // namespace rk::av::testing
