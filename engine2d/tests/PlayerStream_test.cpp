/*
 * Feeds a player stream with encoded bytes in awkward pieces and compares what comes out with what
 * went in. For WAV the tests push blocks and take PCM in between; for MP3 they push blocks and
 * then take whole frames. Input is built in memory by small helpers, so header sizes and frame
 * lengths can be counted by hand. The last test covers the volume function, which works on a plain
 * buffer without a stream.
 */
#include "engine2d/PlayerStream.h"

#include <gtest/gtest.h>

#include <string>

namespace rk::e2d {
namespace {

// Copies the value in host byte order, so the file fields come out right on a little-endian
// machine.
std::string U32(std::uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
std::string U16(std::uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); }

// The header is 44 bytes long. The RIFF size counts what follows its own field: 36 header bytes
// plus the PCM.
std::string Wav(const std::string& pcm, std::uint16_t channels = 1) {
  return "RIFF" + U32(36 + static_cast<std::uint32_t>(pcm.size())) + "WAVEfmt " + U32(16) + U16(1) + U16(channels) +
         U32(8000) + U32(16000 * channels) + U16(2 * channels) + U16(16) + "data" +
         U32(static_cast<std::uint32_t>(pcm.size())) + pcm;
}

std::string Taken(PlayerStream& s) {
  const auto v = s.TakePcm(s.PcmAvailable());
  return std::string(v.begin(), v.end());
}

// The explicit length 4 keeps the zero byte, at which a plain C string would end.
const std::string kFrame = std::string("\xFF\xFB\x90\x00", 4) + std::string(413, '\x11');  // 417 bytes

TEST(PlayerStream, WavHeaderIsStrippedInEveryBlockSize) {
  std::string pcm;
  for (int i = 0; i < 5000; ++i) pcm.push_back(static_cast<char>(i * 7));
  const std::string wav = Wav(pcm);
  // 44 puts the first cut exactly behind the header. The input is 5044 bytes, so the two largest
  // sizes deliver it in one push.
  for (std::size_t block : {std::size_t{1}, std::size_t{3}, std::size_t{44}, std::size_t{0x4000}, std::size_t{0x4001}}) {
    PlayerStream s(kFmtWav);
    std::string out;
    for (std::size_t i = 0; i < wav.size(); i += block) {
      s.Push(std::string_view(wav).substr(i, block));
      out += Taken(s);
    }
    EXPECT_EQ(out, pcm) << block;
    ASSERT_TRUE(s.pcmFormat());
    EXPECT_EQ(s.pcmFormat()->sampleRate, 8000u);
    EXPECT_EQ(s.pcmFormat()->blockAlign, 2);
  }
}

TEST(PlayerStream, ALoopRestartsAtTheNextHeaderAndKeepsWholeSamples) {
  PlayerStream s(kFmtWav);
  const std::string pcm = "abcdefgh";
  const std::string wav = Wav(pcm, 2);  // 4-byte sample frames
  s.Push(wav.substr(0, 47));            // header and 3 bytes: no whole frame yet
  EXPECT_EQ(Taken(s), "");
  // Now 6 PCM bytes are in: one frame goes out and "ef" waits.
  s.Push(wav.substr(47, 3));
  EXPECT_EQ(Taken(s), "abcd");
  s.Push(wav);  // the loop starts over: the partial rest goes, the header is stripped again
  EXPECT_EQ(Taken(s), pcm);
  EXPECT_EQ(s.TakePcm(3).size(), 0u);
}

TEST(PlayerStream, BadInputIsDroppedWithinBounds) {
  PlayerStream junk(kFmtWav);
  junk.Push(std::string(PlayerStream::kMaxPending + 1, 'x'));
  junk.Push(std::string(10, 'y'));
  EXPECT_EQ(junk.PcmAvailable(), 0u);
  EXPECT_FALSE(junk.pcmFormat());
  PlayerStream notPcm(kFmtWav);
  std::string adpcm = Wav("abcd");
  adpcm[20] = 2;  // format tag 2
  notPcm.Push(adpcm);
  EXPECT_EQ(notPcm.PcmAvailable(), 0u);
  PlayerStream other(kFmtOgg);
  other.Push(Wav("abcd"));
  EXPECT_EQ(other.PcmAvailable(), 0u);
}

TEST(PlayerStream, Mp3FramesAfterTagAndGarbage) {
  PlayerStream s(kFmtMp3);
  // The tag's last byte gives its body length, 5, so 15 bytes have to be skipped before the search
  // for a frame.
  const std::string tag = std::string("ID3\x03\0\0\0\0\0\x05", 10) + "12345";
  const std::string stream = tag + "zz" + kFrame + kFrame + kFrame;
  for (std::size_t i = 0; i < stream.size(); i += 100) s.Push(std::string_view(stream).substr(i, 100));
  ASSERT_TRUE(s.firstFrame());
  EXPECT_EQ(s.firstFrame()->sampleRate, 44100u);
  EXPECT_EQ(s.TakeFrame(), kFrame);
  EXPECT_EQ(s.TakeFrame(), kFrame);
  EXPECT_EQ(s.TakeFrame(), kFrame);
  EXPECT_EQ(s.TakeFrame(), "");
  s.Push(kFrame.substr(0, 200));  // half a frame waits
  EXPECT_EQ(s.TakeFrame(), "");
  s.Push(kFrame.substr(200));
  EXPECT_EQ(s.TakeFrame(), kFrame);
}

TEST(PlayerStream, VolumeScalesSamples) {
  std::vector<std::uint8_t> s16 = {0x00, 0x40, 0x00, 0xC0};  // 16384, -16384
  ApplyVolume(s16, 16, 50);
  // 16384 halves to 8192, which is 0x2000, stored low byte first.
  EXPECT_EQ(s16, (std::vector<std::uint8_t>{0x00, 0x20, 0x00, 0xE0}));
  std::vector<std::uint8_t> s8 = {255, 0, 128};
  ApplyVolume(s8, 8, 0);
  // Unsigned 8-bit samples are silent at 128, not at 0.
  EXPECT_EQ(s8, (std::vector<std::uint8_t>{128, 128, 128}));
  std::vector<std::uint8_t> same = {1, 2, 3};
  ApplyVolume(same, 16, 100);
  EXPECT_EQ(same, (std::vector<std::uint8_t>{1, 2, 3}));
  ApplyVolume(same, 16, 0);
  EXPECT_EQ(same, (std::vector<std::uint8_t>{0, 0, 3}));  // the odd byte is no sample
}

}  // namespace
}  // namespace rk::e2d
