// AvControlHost: our OLE site for the AV control inside a video frame. It creates the control from
// AvControl.dll beside the program (by full path, no registry), puts it in place on the frame's
// window, advises its event sink and tears it down in order. Every failed call throws AvError; the
// sink checks each event's DISPID, argument count and VARTYPEs before the frame hears of it, and
// catches and logs whatever the frame's handler throws.
#pragma once
#include <winsock2.h>
#include <windows.h>
#include <ole2.h>
#include <ocidl.h>

#include <cstdint>
#include <functional>

#include "client/AvControlSeam.h"

struct IAVEngine;

namespace rk::win {

// The control's events as the frame takes them.
class IAvControlEvents {
 public:
  virtual ~IAvControlEvents() = default;
  virtual void OnVideoOut() = 0;
  virtual void OnVolumeOut(std::uint32_t peak) = 0;
  virtual void OnFftOut(const std::int16_t* data, std::uint32_t length) = 0;
  virtual void OnClick() = 0;
  virtual void OnMouseDown() = 0;
};

// Hands one checked event on: false (nothing called) for an unknown DISPID or arguments of the
// wrong count or type. FFTLength is capped at 65535.
bool ForwardAvEvent(DISPID id, const DISPPARAMS* params, IAvControlEvents& events);

// Where the control's class object comes from; the default is AvControl.dll beside the module that
// contains addressInModule.
using AvClassSource = std::function<HRESULT(IClassFactory** factory)>;
AvClassSource AvControlBeside(const void* addressInModule);

class AvControlHost final : public AvControlSeam {
 public:
  // Creates the control in place on parent at bounds; throws AvError("Create", hr) (after logging)
  // when the library, the class or the activation fails.
  AvControlHost(HWND parent, const RECT& bounds, IAvControlEvents& events, AvClassSource source = {});
  ~AvControlHost() override;
  AvControlHost(const AvControlHost&) = delete;
  AvControlHost& operator=(const AvControlHost&) = delete;

  HWND ControlWindow() const { return window_; }
  void SetBounds(const RECT& bounds);
  // The control object (not AddRef'ed), for tests that reach IAvControlTest.
  IUnknown* Control() const;

  void OpenStream(const std::u16string& address, std::int32_t port, std::int32_t param, std::uint8_t isSelf) override;
  void CloseStream() override;
  void SetParamA(std::int32_t value) override;
  void SetParamB(std::int32_t value) override;
  void EnableVideo(std::int32_t on) override;
  void EnableAudio(std::int32_t on) override;
  void ZoomVideo() override;
  std::uint8_t CaptureFrame(const std::u16string& path) override;

 private:
  class Site;
  void Check(const char* method, HRESULT hr) const;
  void TearDown();

  Site* site_ = nullptr;
  IAVEngine* engine_ = nullptr;
  IOleObject* ole_ = nullptr;
  IConnectionPoint* point_ = nullptr;
  DWORD cookie_ = 0;
  HWND parent_ = nullptr;
  HWND window_ = nullptr;
  bool oleInit_ = false;
};

}  // namespace rk::win
