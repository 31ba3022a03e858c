// Our AV control's interfaces (AvControl.dll), declared by hand: no type library. The control is an
// apartment-threaded in-process object created on the main thread; a video frame hosts it.
#pragma once
#include <winsock2.h>
#include <windows.h>
#include <oaidl.h>
#include <ocidl.h>

#include <cstdint>

// {4478F0CA-01D0-4F50-BD74-93FA07F0252C}
inline constexpr CLSID CLSID_AvControl = {0x4478F0CA, 0x01D0, 0x4F50, {0xBD, 0x74, 0x93, 0xFA, 0x07, 0xF0, 0x25, 0x2C}};
// {B5DEBECA-4751-46DF-9079-3603A0606632}
inline constexpr IID IID_IAVEngine = {0xB5DEBECA, 0x4751, 0x46DF, {0x90, 0x79, 0x36, 0x03, 0xA0, 0x60, 0x66, 0x32}};
// {890EA362-655B-4ACB-880A-A85FB0164980}: the event dispinterface.
inline constexpr IID DIID_IAVEngineEvents = {0x890EA362, 0x655B, 0x4ACB, {0x88, 0x0A, 0xA8, 0x5F, 0xB0, 0x16, 0x49, 0x80}};
// {7213CA17-A2C5-4C24-8EA3-520762B757B0}
inline constexpr IID IID_IAvControlTest = {0x7213CA17, 0xA2C5, 0x4C24, {0x8E, 0xA3, 0x52, 0x07, 0x62, 0xB7, 0x57, 0xB0}};

// Late-bound DISPIDs of IAVEngine's methods, in vtable order.
enum : DISPID {
  DISPID_AV_OpenStream = 1,
  DISPID_AV_CloseStream,
  DISPID_AV_SetParamA,
  DISPID_AV_SetParamB,
  DISPID_AV_Reserved1,
  DISPID_AV_Reserved2,
  DISPID_AV_Reserved3,
  DISPID_AV_EnableVideo,
  DISPID_AV_EnableAudio,
  DISPID_AV_ZoomVideo,
  DISPID_AV_CaptureFrame,
};

// Events (Invoke on the sink with DISPATCH_METHOD; rgvarg in reverse order, valid during the call).
enum : DISPID {
  DISPID_AV_OnVideoOut = 201,   // no arguments: the stream's first picture has been painted
  DISPID_AV_OnVolumeOut = 202,  // [0] VT_BYREF|VT_UI4: the last block's peak, 0..32767
  DISPID_AV_OnFFTOut = 203,     // [1] VT_BYREF|VT_I2: first of FFTLength values; [0] VT_BYREF|VT_UI4: FFTLength
  DISPID_AV_OnClick = 204,      // no arguments: a left click inside, no drag
  DISPID_AV_OnMouseDown = 205,  // no arguments: left button down inside
};

struct IAVEngine : public IDispatch {
  virtual HRESULT STDMETHODCALLTYPE OpenStream(BSTR address, LONG port, LONG param, BYTE isSelf) = 0;
  virtual HRESULT STDMETHODCALLTYPE CloseStream() = 0;
  virtual HRESULT STDMETHODCALLTYPE SetParamA(LONG value) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetParamB(LONG value) = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved1() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved2() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved3() = 0;
  virtual HRESULT STDMETHODCALLTYPE EnableVideo(LONG on) = 0;
  virtual HRESULT STDMETHODCALLTYPE EnableAudio(LONG on) = 0;
  virtual HRESULT STDMETHODCALLTYPE ZoomVideo() = 0;
  virtual HRESULT STDMETHODCALLTYPE CaptureFrame(BSTR path, BYTE* result) = 0;
};

// What IAvControlTest::GetState reports.
struct AvControlState {
  LONG open;          // a stream is open
  LONG isSelf;        // publishing
  LONG videoOn;
  LONG audioOn;
  ULONG generation;   // changed by OpenStream and CloseStream
  ULONG framesPainted;
  ULONG framesSent;   // pictures the publisher made
  ULONG viewers;      // connected viewers of a publisher
  LONG connected;     // a viewer's connection is up (hello received)
  ULONG streamErrors; // connections closed for a broken, stalled or refused stream
  ULONG eventsDelivered;
  LONG playing;       // a wave-out device is open
  LONG recording;     // a wave-in device is open
};

struct IAvControlTest : public IUnknown {
  // Lines "<method> <args> -> 0x%08X", "event <dispid> <args>", "note <text>" (GBK bytes widened).
  virtual HRESULT STDMETHODCALLTYPE GetJournal(BSTR* text) = 0;
  virtual HRESULT STDMETHODCALLTYPE ClearJournal() = 0;
  // The next count calls of method (its IAVEngine name) return hr; count 0 cancels.
  virtual HRESULT STDMETHODCALLTYPE FailNext(BSTR method, HRESULT hr, LONG count) = 0;
  // The next event 203 carries these count values (0..65535) instead of the spectrum.
  virtual HRESULT STDMETHODCALLTYPE ScriptFft(const SHORT* values, LONG count) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetState(AvControlState* state) = 0;
  // A viewer closes (and retries) a connection that completes no message within ms (default 5000).
  virtual HRESULT STDMETHODCALLTYPE SetStallTimeout(LONG ms) = 0;
};
