// TAvControl: our AV control. An in-place OLE object (never UI-active) whose child window shows one
// mic stream: the publisher's own pictures (camera or pattern) and sound (microphone or tone), or
// what a viewer receives over TCP. Everything runs on the creating (main) thread: sockets, timers and
// the event delivery report to the control's window, and only its window procedure raises events
// (through the event gate). Only the camera's grabber runs on a thread of its own.
#pragma once
#include <winsock2.h>
#include <windows.h>
#include <ole2.h>
#include <olectl.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "avcontrol/AvSession.h"
#include "avcontrol/Journal.h"
#include "avcontrol/win/CameraSource.h"
#include "avcontrol/win/StreamLink.h"
#include "avcontrol/win/WaveDevices.h"
#include "shared/AvEngineInf.h"

namespace rk::av::win {

// The size of the sinks_ table, and of the copy Fire takes of it for each event, so both always
// hold the same slots.
inline constexpr std::size_t kMaxSinks = 4;
// Equal to the 20 ms of sound that OnTick reckons to a block. OnTick works out what is due from
// the clock, not from the number of timer messages, so late or merged ticks do not slow the
// stream.
inline constexpr UINT kTickMs = 20;

class TAvConnectionPoint;
LRESULT CALLBACK AvControlWindowProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK AvZoomWindowProc(HWND, UINT, WPARAM, LPARAM);

// The control's two windows reach the object through a raw pointer in GWLP_USERDATA, which holds
// no reference. That pointer must be zeroed before the object goes; the control's window procedure
// also takes a reference for the length of each message.
class TAvControl final : public IAVEngine,
                         public IOleObject,
                         public IOleInPlaceObject,
                         public IPersistStreamInit,
                         public IConnectionPointContainer,
                         public IAvControlTest {
 public:
  // A new control with no reference held; nullptr when out of memory.
  static TAvControl* Create();

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // IDispatch (late binding of IAVEngine; DISPIDs 1-11)
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO*, UINT* argError) override;

  // IAVEngine
  HRESULT STDMETHODCALLTYPE OpenStream(BSTR address, LONG port, LONG param, BYTE isSelf) override;
  HRESULT STDMETHODCALLTYPE CloseStream() override;
  HRESULT STDMETHODCALLTYPE SetParamA(LONG value) override;
  HRESULT STDMETHODCALLTYPE SetParamB(LONG value) override;
  HRESULT STDMETHODCALLTYPE Reserved1() override;
  HRESULT STDMETHODCALLTYPE Reserved2() override;
  HRESULT STDMETHODCALLTYPE Reserved3() override;
  HRESULT STDMETHODCALLTYPE EnableVideo(LONG on) override;
  HRESULT STDMETHODCALLTYPE EnableAudio(LONG on) override;
  HRESULT STDMETHODCALLTYPE ZoomVideo() override;
  HRESULT STDMETHODCALLTYPE CaptureFrame(BSTR path, BYTE* result) override;

  // IOleObject
  HRESULT STDMETHODCALLTYPE SetClientSite(IOleClientSite* site) override;
  HRESULT STDMETHODCALLTYPE GetClientSite(IOleClientSite** site) override;
  HRESULT STDMETHODCALLTYPE SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Close(DWORD saveOption) override;
  HRESULT STDMETHODCALLTYPE SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker** m) override;
  HRESULT STDMETHODCALLTYPE InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetClipboardData(DWORD, IDataObject** d) override;
  HRESULT STDMETHODCALLTYPE DoVerb(LONG verb, LPMSG, IOleClientSite* site, LONG, HWND parent, LPCRECT pos) override;
  HRESULT STDMETHODCALLTYPE EnumVerbs(IEnumOLEVERB** e) override;
  HRESULT STDMETHODCALLTYPE Update() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE IsUpToDate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetUserClassID(CLSID* id) override;
  HRESULT STDMETHODCALLTYPE GetUserType(DWORD, LPOLESTR* type) override;
  HRESULT STDMETHODCALLTYPE SetExtent(DWORD aspect, SIZEL* size) override;
  HRESULT STDMETHODCALLTYPE GetExtent(DWORD aspect, SIZEL* size) override;
  HRESULT STDMETHODCALLTYPE Advise(IAdviseSink*, DWORD* cookie) override;
  HRESULT STDMETHODCALLTYPE Unadvise(DWORD) override { return OLE_E_NOCONNECTION; }
  HRESULT STDMETHODCALLTYPE EnumAdvise(IEnumSTATDATA** e) override;
  HRESULT STDMETHODCALLTYPE GetMiscStatus(DWORD, DWORD* status) override;
  HRESULT STDMETHODCALLTYPE SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

  // IOleWindow, IOleInPlaceObject
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override;
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE InPlaceDeactivate() override;
  // Nothing to undo, as the control never becomes UI-active.
  HRESULT STDMETHODCALLTYPE UIDeactivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetObjectRects(LPCRECT pos, LPCRECT clip) override;
  HRESULT STDMETHODCALLTYPE ReactivateAndUndo() override { return E_NOTIMPL; }

  // IPersist, IPersistStreamInit
  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* id) override;
  // S_FALSE means unchanged since the last save. The control has no persistent state: Load and
  // Save succeed without touching the stream.
  HRESULT STDMETHODCALLTYPE IsDirty() override { return S_FALSE; }
  HRESULT STDMETHODCALLTYPE Load(LPSTREAM) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Save(LPSTREAM, BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetSizeMax(ULARGE_INTEGER* size) override;
  HRESULT STDMETHODCALLTYPE InitNew() override { return S_OK; }

  // IConnectionPointContainer
  HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** e) override;
  HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID riid, IConnectionPoint** point) override;

  // IAvControlTest
  HRESULT STDMETHODCALLTYPE GetJournal(BSTR* text) override;
  HRESULT STDMETHODCALLTYPE ClearJournal() override;
  HRESULT STDMETHODCALLTYPE FailNext(BSTR method, HRESULT hr, LONG count) override;
  HRESULT STDMETHODCALLTYPE ScriptFft(const SHORT* values, LONG count) override;
  HRESULT STDMETHODCALLTYPE GetState(AvControlState* state) override;
  HRESULT STDMETHODCALLTYPE SetStallTimeout(LONG ms) override;

  // The connection point's sinks (events IID or IDispatch).
  HRESULT AdviseSink(IUnknown* sink, DWORD* cookie);
  HRESULT UnadviseSink(DWORD cookie);

 private:
  // The window procedures are plain functions, so they need friendship to reach OnMessage,
  // OnZoomMessage, StopStream and the window fields.
  friend LRESULT CALLBACK AvControlWindowProc(HWND, UINT, WPARAM, LPARAM);
  friend LRESULT CALLBACK AvZoomWindowProc(HWND, UINT, WPARAM, LPARAM);

  TAvControl();
  // Private, so outside code cannot delete the control or put it on the stack; its life is
  // governed by the reference count.
  ~TAvControl();

  // Window side (AvControlWindow.cpp).
  bool CreateControlWindow(HWND parent, const RECT& pos);
  void DestroyControlWindow();
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnZoomMessage(HWND zoom, UINT message, WPARAM wParam, LPARAM lParam);
  void OnTick();
  void PaintPicture(HDC dc, const RECT& area);
  // Posts a message instead of raising the event at once, so a sink's handler never runs in the
  // middle of the socket, timer or mouse work that queued the event.
  void ScheduleDelivery();
  void Deliver();
  void Fire(const AvEvent& event);
  void OpenZoom();
  void AfterSocketWork();

  // Stream side.
  void StopStream();
  void Note(const std::string& text);
  HRESULT Fault(const char* method, const std::string& args);
  HRESULT Done(const char* method, const std::string& args, HRESULT hr);

  // Starts at 0, so whoever calls Create must take a reference first; a passing AddRef and Release
  // before that would bring the count back to 0.
  volatile LONG refs_ = 0;
  IOleClientSite* site_ = nullptr;
  IOleInPlaceSite* inPlace_ = nullptr;
  // Null when there is no window. It is cleared before the control destroys the window itself, and
  // in WM_NCDESTROY when somebody else does.
  HWND window_ = nullptr;
  HWND zoom_ = nullptr;
  // HIMETRIC is 2540 units to the inch: 320 * 2540 / 96 = 8466.7, rounded to 8467, and 240 * 2540
  // / 96 = 6350.
  SIZEL extent_ = {8467, 6350};  // 320 x 240 at 96 dpi, in HIMETRIC

  AvSession session_;
  Journal journal_;
  FaultPlan faults_;
  HANDLE journalFile_ = INVALID_HANDLE_VALUE;
  // May be null while the session is open: OnTick then still publishes into the session and only
  // leaves out the broadcast.
  std::unique_ptr<StreamLink> link_;
  WavePlayer player_;
  WaveRecorder recorder_;
  CameraSource camera_;
  std::vector<std::uint8_t> cameraPicture_;  // the camera's latest, sent at each frame tick
  LONG paramA_ = 0, paramB_ = 0, param_ = 0;
  // The GetTickCount value from which OnTick measures. The three Done counters below count from
  // this moment and must restart with it: a leftover blocksDone_ of 500 would keep the generated
  // sound silent until 10 seconds into the new stream.
  DWORD openedAt_ = 0;
  DWORD stallMs_ = kDefaultStallMs;
  // How many 20 ms blocks, 100 ms frames and 100 ms spectrum steps have been dealt with since
  // openedAt_, including those skipped after a stall.
  std::uint64_t blocksDone_ = 0, framesDone_ = 0, spectrumDone_ = 0;
  // The session's painted-frame count at the last repaint request; a difference means there is a
  // new picture to show.
  std::uint32_t paintedSeen_ = 0;
  // Microphone samples not yet sent. After a tick less than one block remains, and it waits for
  // the next recording.
  std::vector<std::int16_t> recorded_;
  // Replaces the values of the next FFT event, once. An empty vector differs from no value: it
  // makes that event report a count of 0.
  std::optional<std::vector<std::int16_t>> scriptedFft_;
  // Events raised, counted once each however many sinks there are, even none.
  std::uint32_t delivered_ = 0;
  // True while a delivery message is in the window's queue, so at most one waits. It must be
  // cleared when the window goes, as the message is lost with it and ScheduleDelivery would
  // otherwise never post again.
  bool deliveryPosted_ = false;

  // A slot is free when dispatch is null; Fire passes over such slots.
  struct Sink {
    IDispatch* dispatch = nullptr;
    DWORD cookie = 0;
  };
  std::array<Sink, kMaxSinks> sinks_{};
  // Starts at 1 because COM callers take cookie 0 to mean no connection.
  DWORD nextCookie_ = 1;
  TAvConnectionPoint* point_ = nullptr;

  // A left button press inside: a click when released without a drag.
  bool pressed_ = false;
  // In client coordinates, and meaningful only while pressed_ is true.
  POINT pressAt_ = {};
};

}  // namespace rk::av::win
