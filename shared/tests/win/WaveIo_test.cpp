// The recorder and the player without a sound device (Wine's audio drivers off): starting fails
// with winmm's result and leaves them closed, and the player drops what it is given.
#include "shared/win/WaveIo.h"

#include <gtest/gtest.h>

namespace rk::win {
namespace {

TEST(WaveIo, WithoutDevicesNothingOpensAndNothingIsQueued) {
  ASSERT_EQ(waveInGetNumDevs(), 0u);
  ASSERT_EQ(waveOutGetNumDevs(), 0u);
  std::string name = "kept";
  EXPECT_FALSE(WaveInName(0, name));
  EXPECT_FALSE(WaveOutName(0, name));
  EXPECT_EQ(name, "kept");

  WaveInRecorder rec;
  bool called = false;
  rec.OnData = [&](const std::uint8_t*, std::size_t) { called = true; };
  EXPECT_NE(rec.Start(0), MMRESULT(MMSYSERR_NOERROR));
  EXPECT_FALSE(rec.Active());
  rec.Stop();  // a stop of a closed recorder does nothing

  WaveOutPlayer player;
  EXPECT_NE(player.Start(0), MMRESULT(MMSYSERR_NOERROR));
  EXPECT_FALSE(player.Active());
  const std::uint8_t block[4] = {};
  EXPECT_FALSE(player.Write(block, sizeof block));
  EXPECT_EQ(player.BlocksDropped(), 1u);
  EXPECT_EQ(player.Queued(), 0u);
  EXPECT_FALSE(called);
}

TEST(WaveIo, FormatFieldsFollowChannelsAndSampleSize) {
  const WAVEFORMATEX f = WaveIoFormat{2, 22050, 16}.ToWaveFormat();
  EXPECT_EQ(f.wFormatTag, WAVE_FORMAT_PCM);
  EXPECT_EQ(f.nBlockAlign, 4);
  EXPECT_EQ(f.nAvgBytesPerSec, 88200u);
  const WAVEFORMATEX w = WaveIoFormat{1, 8000, 16}.ToWaveFormat();  // the wizard's test format
  EXPECT_EQ(w.nBlockAlign, 2);
  EXPECT_EQ(w.nAvgBytesPerSec, 16000u);
}

}  // namespace
}  // namespace rk::win
