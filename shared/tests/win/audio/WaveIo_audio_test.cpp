// The recorder and the player on the test run's own sound server (tools/testaudio): they must find
// its devices, or the test fails. The recorder hears the 440 Hz sine source in 10 ms blocks, the
// player's buffers come back from the null sink, and nothing arrives after a stop.
#include "shared/win/WaveIo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/PumpMessages.h"

namespace rk::win {
namespace {

int FindDevice(bool in, const std::string& part) {
  const UINT n = in ? waveInGetNumDevs() : waveOutGetNumDevs();
  for (UINT i = 0; i < n; ++i) {
    std::string name;
    if ((in ? WaveInName(i, name) : WaveOutName(i, name)) && name.find(part) != std::string::npos) return int(i);
  }
  return -1;
}

int PeakOf(const std::uint8_t* data, std::size_t bytes) {
  int peak = 0;
  for (std::size_t i = 0; i + 1 < bytes; i += 2) {
    const int s = std::int16_t(std::uint16_t(data[i] | data[i + 1] << 8));
    peak = std::max(peak, std::abs(s));
  }
  return peak;
}

TEST(WaveIoAudio, TheTestServerGivesWineItsDevices) {
  ASSERT_NE(std::getenv("PULSE_SERVER"), nullptr) << "the audio tests run on the testaudio fixture";
  EXPECT_EQ(waveOutGetNumDevs(), 2u);
  EXPECT_EQ(waveInGetNumDevs(), 3u);
  EXPECT_EQ(mixerGetNumDevs(), 5u);
  EXPECT_GE(FindDevice(true, "Sine source"), 0);
  EXPECT_GE(FindDevice(false, "Null Output"), 0);
}

TEST(WaveIoAudio, RecordsTheSineInBlocksAndStopsCleanly) {
  const int sine = FindDevice(true, "Sine source");
  ASSERT_GE(sine, 0);
  WaveInRecorder rec;
  rec.SetFormat({1, 8000, 16});
  rec.SetBuffers(161, 8);  // rounded down to whole 2-byte frames
  std::size_t blocks = 0, badSizes = 0, crossings = 0;
  int peak = 0;
  rec.OnData = [&](const std::uint8_t* d, std::size_t n) {
    ++blocks;
    badSizes += n != 160;
    peak = std::max(peak, PeakOf(d, n));
    for (std::size_t i = 2; i + 1 < n; i += 2) {
      const int a = std::int16_t(std::uint16_t(d[i - 2] | d[i - 1] << 8));
      const int b = std::int16_t(std::uint16_t(d[i] | d[i + 1] << 8));
      crossings += (a < 0) != (b < 0);
    }
  };
  ASSERT_EQ(rec.Start(std::uint32_t(sine)), MMRESULT(MMSYSERR_NOERROR));
  EXPECT_TRUE(rec.Active());
  // Well past the eight queued buffers: each one comes back and is queued again.
  ASSERT_TRUE(test::PumpMessagesUntil([&] { return blocks >= 12; })) << blocks;
  EXPECT_EQ(badSizes, 0u);
  EXPECT_GT(peak, 2000);  // a sine, not silence
  // 440 Hz at 8000 samples a second: about 8.8 sign changes in each 10 ms block.
  const double perBlock = double(crossings) / double(blocks);
  EXPECT_GT(perBlock, 7.5);
  EXPECT_LT(perBlock, 10.0);
  rec.Stop();
  EXPECT_FALSE(rec.Active());
  const std::size_t after = blocks;
  const DWORD start = GetTickCount();
  test::PumpMessagesUntil([&] { return GetTickCount() - start > 200; });
  EXPECT_EQ(blocks, after);

  // The same recorder starts again; stopping from inside its own callback is safe.
  blocks = 0;
  rec.OnData = [&](const std::uint8_t*, std::size_t) {
    if (++blocks == 3) rec.Stop();
  };
  ASSERT_EQ(rec.Start(std::uint32_t(sine)), MMRESULT(MMSYSERR_NOERROR));
  ASSERT_TRUE(test::PumpMessagesUntil([&] { return !rec.Active(); }));
  const DWORD again = GetTickCount();
  test::PumpMessagesUntil([&] { return GetTickCount() - again > 200; });
  EXPECT_EQ(blocks, 3u);
}

TEST(WaveIoAudio, PlaysBuffersBackAndDropsBeyondItsQueue) {
  const int null = FindDevice(false, "Null Output");
  ASSERT_GE(null, 0);
  WaveOutPlayer player;
  player.SetFormat({1, 8000, 16});
  player.SetMaxQueued(4);
  ASSERT_EQ(player.Start(std::uint32_t(null)), MMRESULT(MMSYSERR_NOERROR));
  std::vector<std::uint8_t> block(1600, 0);  // 100 ms
  int accepted = 0;
  for (int i = 0; i < 6; ++i) accepted += player.Write(block.data(), block.size());
  EXPECT_EQ(accepted, 4);
  EXPECT_EQ(player.BlocksDropped(), 2u);
  ASSERT_TRUE(test::PumpMessagesUntil([&] { return player.BlocksPlayed() == 4 && player.Queued() == 0; }));
  EXPECT_TRUE(player.Write(block.data(), block.size()));
  player.Stop();
  EXPECT_FALSE(player.Write(block.data(), block.size()));
  EXPECT_EQ(player.Queued(), 0u);
}

TEST(WaveIoAudio, TheRecorderFeedsThePlayer) {
  const int sine = FindDevice(true, "Sine source");
  const int null = FindDevice(false, "Null Output");
  ASSERT_GE(sine, 0);
  ASSERT_GE(null, 0);
  WaveInRecorder rec;
  WaveOutPlayer player;
  rec.SetFormat({1, 8000, 16});
  player.SetFormat({1, 8000, 16});
  rec.SetBuffers(160, 8);
  rec.OnData = [&](const std::uint8_t* d, std::size_t n) { player.Write(d, n); };
  ASSERT_EQ(player.Start(std::uint32_t(null)), MMRESULT(MMSYSERR_NOERROR));
  ASSERT_EQ(rec.Start(std::uint32_t(sine)), MMRESULT(MMSYSERR_NOERROR));
  ASSERT_TRUE(test::PumpMessagesUntil([&] { return player.BlocksPlayed() >= 10; }));
  rec.Stop();
  player.Stop();
}

}  // namespace
}  // namespace rk::win
