// The Windows audio mixer as the mixer model reaches it (the W functions; the Win32 adapter opens
// nothing and uses the device index as MIXER_OBJECTF_MIXER handle, with zero-filled buffers).
// Every call returns the mixer's result code, 0 for success. Tests use a recording fake topology.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace rk {

namespace mixer {
inline constexpr std::uint32_t kOk = 0;
inline constexpr std::uint32_t kDstSpeakers = 4;
inline constexpr std::uint32_t kDstWaveIn = 7;
inline constexpr std::uint32_t kSrcMicrophone = 0x1003;
inline constexpr std::uint32_t kSrcWaveOut = 0x1008;
inline constexpr std::uint32_t kSrcAnalog = 0x100A;
inline constexpr std::uint32_t kVolume = 0x50030001;
inline constexpr std::uint32_t kMute = 0x20010002;
inline constexpr std::uint32_t kOnOff = 0x20010001;
inline constexpr std::uint32_t kMux = 0x70010001;
inline constexpr std::uint32_t kSingleSelect = 0x70010000;
inline constexpr std::uint32_t kMultipleSelect = 0x71010000;
inline constexpr std::uint32_t kMixerList = 0x71010001;
inline constexpr std::uint32_t kEqualizer = 0x50030004;
inline constexpr std::uint32_t kCustom = 0;
inline constexpr std::uint32_t kFlagUniform = 0x1;
inline constexpr std::uint32_t kFlagMultiple = 0x2;
}  // namespace mixer

struct MixerCapsInfo {
  std::u16string name;
  std::uint32_t destinations = 0;
};

struct MixerLineInfo {
  std::uint32_t destination = 0, source = 0, lineId = 0, lineFlags = 0, componentType = 0;
  std::uint32_t channels = 0, connections = 0, controls = 0;
  std::u16string shortName, name;  // the full name has up to 63 characters
};

struct MixerControlInfo {
  std::uint32_t controlId = 0, controlType = 0, controlFlags = 0, multipleItems = 0;
  std::uint32_t minimum = 0, maximum = 0;
  std::u16string shortName, name;
};

class MixerApi {
 public:
  virtual ~MixerApi() = default;
  virtual std::uint32_t NumDevs() = 0;
  virtual std::uint32_t DevCaps(std::uint32_t mixer, MixerCapsInfo& caps) = 0;
  virtual std::uint32_t DestinationLine(std::uint32_t mixer, std::uint32_t destination, MixerLineInfo& line) = 0;
  virtual std::uint32_t SourceLine(std::uint32_t mixer, std::uint32_t destination, std::uint32_t source,
                                   MixerLineInfo& line) = 0;
  // All count controls of a line in one query.
  virtual std::uint32_t LineControls(std::uint32_t mixer, std::uint32_t lineId, std::uint32_t count,
                                     std::vector<MixerControlInfo>& controls) = 0;
  // channels x max(items, 1) entries, item fastest: texts of a list control, 32-bit details of others.
  virtual std::uint32_t ListTexts(std::uint32_t mixer, std::uint32_t controlId, std::uint32_t channels,
                                  std::uint32_t items, std::vector<std::u16string>& texts) = 0;
  virtual std::uint32_t GetValues(std::uint32_t mixer, std::uint32_t controlId, std::uint32_t channels,
                                  std::uint32_t items, std::vector<std::uint32_t>& values) = 0;
  virtual std::uint32_t SetValues(std::uint32_t mixer, std::uint32_t controlId, std::uint32_t channels,
                                  std::uint32_t items, const std::vector<std::uint32_t>& values) = 0;
  // The mixer device of a wave device (mixerGetID).
  virtual std::uint32_t MixerOfWaveIn(std::uint32_t device, std::uint32_t& mixer) = 0;
  virtual std::uint32_t MixerOfWaveOut(std::uint32_t device, std::uint32_t& mixer) = 0;
};

}  // namespace rk
