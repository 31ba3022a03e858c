#include "client/win/WinmmMixer.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <mmsystem.h>

namespace rk::win {
namespace {

// Whatever devices this machine has (none without a sound server): an index past the last is
// refused by every call, bounds are checked before anything is asked, and a present mixer reads.
TEST(WinmmMixer, RefusesBadIndexesAndCountsAndReadsWhatExists) {
  WinmmMixer m;
  const std::uint32_t count = m.NumDevs();
  MixerCapsInfo caps;
  MixerLineInfo line;
  std::vector<MixerControlInfo> controls;
  std::vector<std::uint32_t> values;
  std::vector<std::u16string> texts;
  std::uint32_t mixer = 77;
  EXPECT_NE(m.DevCaps(count, caps), 0u);
  EXPECT_NE(m.DestinationLine(count, 0, line), 0u);
  EXPECT_NE(m.SourceLine(count, 0, 0, line), 0u);
  EXPECT_NE(m.MixerOfWaveOut(waveOutGetNumDevs(), mixer), 0u);
  EXPECT_EQ(mixer, 77u);
  EXPECT_EQ(m.LineControls(0, 0, 0, controls), 0u);
  EXPECT_TRUE(controls.empty());
  EXPECT_EQ(m.LineControls(0, 0, WinmmMixer::kMaxControls + 1, controls), std::uint32_t(MMSYSERR_INVALPARAM));
  EXPECT_EQ(m.GetValues(0, 0, 0, 0, values), std::uint32_t(MMSYSERR_INVALPARAM));
  EXPECT_EQ(m.GetValues(0, 0, 0x10000, 0x10000, values), std::uint32_t(MMSYSERR_INVALPARAM));  // 2^32 entries
  EXPECT_EQ(m.SetValues(0, 0, 2, 0, {1}), std::uint32_t(MMSYSERR_INVALPARAM));  // one value for two channels
  EXPECT_EQ(m.ListTexts(0, 0, 1, 0x80000000u, texts), std::uint32_t(MMSYSERR_INVALPARAM));
  if (count == 0) return;
  ASSERT_EQ(m.DevCaps(0, caps), 0u);
  EXPECT_FALSE(caps.name.empty());
  ASSERT_GE(caps.destinations, 1u);
  ASSERT_EQ(m.DestinationLine(0, 0, line), 0u);
  if (line.controls > 0) {
    ASSERT_EQ(m.LineControls(0, line.lineId, line.controls, controls), 0u);
    EXPECT_EQ(controls.size(), line.controls);
  }
}

}  // namespace
}  // namespace rk::win
