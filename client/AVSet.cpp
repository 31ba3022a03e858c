/*
 * Stores device indexes through the ini and registry interfaces and checks a stored camera index
 * against the number of cameras at hand.
 */
#include "client/AVSet.h"

namespace rk {

std::int32_t ReadVideoDeviceIndex(IAvSetIni& ini) { return ini.ReadInt(kAvSetSection, kVideoDrvIndex).value_or(0); }

void WriteVideoDeviceIndex(IAvSetRegistry& registry, IAvSetIni& ini, std::int32_t index) {
  registry.WriteInt(kAvSetRegistryKey, kVideoDrvIndex, index);
  ini.WriteInt(kAvSetSection, kVideoDrvIndex, index);
}

void WriteAudioInDeviceIndex(IAvSetIni& ini, std::int32_t index) { ini.WriteInt(kAvSetSection, kAudioInDrvIndex, index); }

void WriteAudioOutDeviceIndex(IAvSetIni& ini, std::int32_t index) {
  ini.WriteInt(kAvSetSection, kAudioOutDrvIndex, index);
}

std::optional<std::int32_t> ChosenCamera(std::int32_t stored, std::int32_t cameraCount) {
  // With two cameras, 0 and 1 pass; -1 and 2 give none, and so does 0 when there are no cameras.
  if (stored < 0 || stored >= cameraCount) return std::nullopt;
  return stored;
}

}  // namespace rk
