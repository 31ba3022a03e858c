// The audio and video choices the set-up stores: "AVSet.ini" in the program folder (section AVSet)
// and, for the camera, the registry value HKCU\Software\ZeviDava\VideoDrvIndex written first.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace rk {

inline constexpr char kAvSetFile[] = "AVSet.ini";
inline constexpr char kAvSetSection[] = "AVSet";
inline constexpr char kAvSetRegistryKey[] = "Software\\ZeviDava";  // no leading backslash
inline constexpr char kVideoDrvIndex[] = "VideoDrvIndex";
inline constexpr char kAudioInDrvIndex[] = "AudioInDrvIndex";
inline constexpr char kAudioOutDrvIndex[] = "AudioOutDrvIndex";

class IAvSetIni {
 public:
  virtual ~IAvSetIni() = default;
  virtual std::optional<std::int32_t> ReadInt(const std::string& section, const std::string& key) = 0;
  virtual bool WriteInt(const std::string& section, const std::string& key, std::int32_t value) = 0;
};

class IAvSetRegistry {
 public:
  virtual ~IAvSetRegistry() = default;
  // Under HKEY_CURRENT_USER; the key is created when missing.
  virtual bool WriteInt(const std::string& key, const std::string& name, std::int32_t value) = 0;
};

std::int32_t ReadVideoDeviceIndex(IAvSetIni& ini);  // 0 when missing
void WriteVideoDeviceIndex(IAvSetRegistry& registry, IAvSetIni& ini, std::int32_t index);
void WriteAudioInDeviceIndex(IAvSetIni& ini, std::int32_t index);
void WriteAudioOutDeviceIndex(IAvSetIni& ini, std::int32_t index);

// The camera a stored index chooses: none for -1, the camera count ("禁用") or anything outside.
std::optional<std::int32_t> ChosenCamera(std::int32_t stored, std::int32_t cameraCount);

}  // namespace rk
