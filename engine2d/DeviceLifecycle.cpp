/*
 * Drives an engine's Direct3D device through loss and recovery, one presentation tick at a time.
 * OnTimer releases the resources once when the device is lost, waits until it can be reset, then
 * has Recover rebuild everything from the device upwards. The flags carry this state from tick to
 * tick, and the work itself is done by parts_.
 */
#include "engine2d/DeviceLifecycle.h"

namespace rk::e2d {

// The two failure codes are D3DERR_DEVICELOST and D3DERR_DEVICENOTRESET.
CoopLevel CoopFromHresult(std::uint32_t hr) {
  switch (hr) {
    case 0: return CoopLevel::kOk;
    case 0x88760868u: return CoopLevel::kLost;
    case 0x88760869u: return CoopLevel::kNotReset;
    default: return CoopLevel::kOther;
  }
}

void DeviceLifecycle::OnTimer(CoopLevel r, bool& dirty, bool iconic) {
  if (!hasDevice_) return;
  switch (r) {
    case CoopLevel::kLost:
      if (!lost_) {
        lost_ = true;
        ReleaseForLoss();
      }
      break;
    case CoopLevel::kNotReset:
      // A tick that arrives from within a running Recover must not start a second one.
      if (resetting_) break;
      // A device that reports NOTRESET without a LOST first is recovered all the same (its
      // resources are released first, as for a loss).
      if (!lost_) {
        lost_ = true;
        ReleaseForLoss();
      }
      resetting_ = true;
      Recover();
      lost_ = false;
      resetting_ = false;
      break;
    case CoopLevel::kOk:
      // While the window is iconic dirty stays set, so the first good tick after it is restored
      // presents the pending picture.
      if (dirty && !iconic) {
        parts_.Present();
        dirty = false;
      }
      break;
    case CoopLevel::kOther:
      break;
  }
}

void DeviceLifecycle::ReleaseForLoss() {
  parts_.ReleaseSprite();
  parts_.ReleaseSurfaces();
  parts_.ReleaseImages();
  parts_.ReleaseFonts();
  parts_.ReleaseBackgrounds();
  parts_.ReleaseRenders();
}

bool DeviceLifecycle::Recover() {
  parts_.ReleaseDevice();
  if (!parts_.RecreateDevice()) {
    // Without a device later ticks return at once, so the failure is not reported again on each of
    // them.
    hasDevice_ = false;
    parts_.Fail("DEVICELOST - CreateDevice() - FAILED");
    return false;
  }
  if (!parts_.CreateSurfaces()) {
    hasDevice_ = false;
    return false;
  }
  if (!parts_.CreateSprite()) {
    parts_.Fail("D3DXCreateSprite failed");
    return false;
  }
  ResetResources();
  parts_.RedrawRoot();
  return true;
}

// The device goes last because the other resources are bound to it.
void DeviceLifecycle::ReleaseForResize() {
  parts_.ReleaseImages();
  parts_.ReleaseFonts();
  parts_.ReleaseBackgrounds();
  parts_.ReleaseRenders();
  parts_.ReleaseSprite();
  parts_.ReleaseSurfaces();
  parts_.ReleaseDevice();
}

void DeviceLifecycle::ResetResources() {
  parts_.ResetRenders();
  parts_.ResetBackgrounds();
  parts_.ResetFonts();
  parts_.ResetImages();
}

}  // namespace rk::e2d
