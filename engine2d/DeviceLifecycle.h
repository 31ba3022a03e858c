// The device-state machine of an engine: what the presentation timer does with the result of
// TestCooperativeLevel, and the order in which device-bound resources are released and rebuilt on
// a loss, a recovery and a resize. The steps themselves are the Win32 side's (IDeviceParts).
#pragma once
#include <cstdint>

namespace rk::e2d {

enum class CoopLevel { kOk, kLost, kNotReset, kOther };

// HRESULTs of TestCooperativeLevel as the machine sees them.
CoopLevel CoopFromHresult(std::uint32_t hr);

class IDeviceParts {
 public:
  virtual ~IDeviceParts() = default;
  virtual void ReleaseSprite() = 0;
  virtual void ReleaseSurfaces() = 0;       // copy surface, then target
  virtual void ReleaseImages() = 0;
  virtual void ReleaseFonts() = 0;
  virtual void ReleaseBackgrounds() = 0;
  virtual void ReleaseRenders() = 0;
  virtual void ReleaseDevice() = 0;
  virtual bool RecreateDevice() = 0;        // CreateDevice with the stored parameters
  virtual bool CreateSurfaces() = 0;        // target and copy surface of the mode
  virtual bool CreateSprite() = 0;
  virtual void ResetRenders() = 0;
  virtual void ResetBackgrounds() = 0;
  virtual void ResetFonts() = 0;
  virtual void ResetImages() = 0;
  virtual void RedrawRoot() = 0;
  virtual void Present() = 0;
  virtual void Fail(const char* text) = 0;  // the failure box
};

class DeviceLifecycle {
 public:
  explicit DeviceLifecycle(IDeviceParts& parts) : parts_(parts) {}

  // One presentation tick. dirty is cleared by a presentation.
  void OnTimer(CoopLevel r, bool& dirty, bool iconic);
  bool lost() const { return lost_; }
  bool resetting() const { return resetting_; }
  bool hasDevice() const { return hasDevice_; }
  void SetHasDevice(bool on) { hasDevice_ = on; }
  // True while the device is lost and no recovery runs.
  bool IsDeviceLost() const { return lost_ && !resetting_; }

  // The releases of a loss, in order: sprite, surfaces, images, fonts, backgrounds, renders.
  void ReleaseForLoss();
  // The recovery: device, surfaces, sprite, then renders, backgrounds, fonts, images, redraw.
  bool Recover();
  // The releases of a resize: images, fonts, backgrounds, renders, sprite, surfaces, device.
  void ReleaseForResize();
  // After the Win32 side rebuilt device, surfaces and sprite at the new size: the resources.
  void ResetResources();

 private:
  IDeviceParts& parts_;
  bool lost_ = false;
  bool resetting_ = false;
  bool hasDevice_ = true;
};

}  // namespace rk::e2d
