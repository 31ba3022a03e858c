// MixerApi over winmm's W functions: each call names its mixer by device index with
// MIXER_OBJECTF_MIXER (nothing is opened), passes zero-filled buffers and returns winmm's result.
// Counts from the caller are bounded before anything is allocated.
#pragma once
#include "client/MixerApi.h"

namespace rk::win {

class WinmmMixer final : public MixerApi {
 public:
  // Entries of one details call (channels x items) and controls of one line at most.
  static constexpr std::uint64_t kMaxEntries = 4096;
  static constexpr std::uint32_t kMaxControls = 1024;

  std::uint32_t NumDevs() override;
  std::uint32_t DevCaps(std::uint32_t mixer, MixerCapsInfo& caps) override;
  std::uint32_t DestinationLine(std::uint32_t mixer, std::uint32_t destination, MixerLineInfo& line) override;
  std::uint32_t SourceLine(std::uint32_t mixer, std::uint32_t destination, std::uint32_t source,
                           MixerLineInfo& line) override;
  std::uint32_t LineControls(std::uint32_t mixer, std::uint32_t lineId, std::uint32_t count,
                             std::vector<MixerControlInfo>& controls) override;
  std::uint32_t ListTexts(std::uint32_t mixer, std::uint32_t controlId, std::uint32_t channels, std::uint32_t items,
                          std::vector<std::u16string>& texts) override;
  std::uint32_t GetValues(std::uint32_t mixer, std::uint32_t controlId, std::uint32_t channels, std::uint32_t items,
                          std::vector<std::uint32_t>& values) override;
  std::uint32_t SetValues(std::uint32_t mixer, std::uint32_t controlId, std::uint32_t channels, std::uint32_t items,
                          const std::vector<std::uint32_t>& values) override;
  std::uint32_t MixerOfWaveIn(std::uint32_t device, std::uint32_t& mixer) override;
  std::uint32_t MixerOfWaveOut(std::uint32_t device, std::uint32_t& mixer) override;
};

}  // namespace rk::win
