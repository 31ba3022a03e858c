/*
 * Checks how audio bytes are recognised and cut into pieces: format detection, the signatures that
 * restart a stream, WAV headers, and MPEG frames with their ID3 tags. The inputs are built in
 * memory by small helpers, so each expected offset and length can be worked out from the pieces.
 * Much of the weight lies on input that must be refused: cut, misordered or with impossible
 * fields.
 */
#include "engine2d/AudioFraming.h"

#include <gtest/gtest.h>

#include <string>

namespace rk::e2d {
namespace {

// Copies the value's bytes as they lie in memory, which matches RIFF's byte order on a
// little-endian machine.
std::string U32(std::uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
std::string U16(std::uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); }

// A whole 24-byte chunk of 16-bit PCM. Fmt(2, 44100) has 176400 bytes a second and blocks of 4.
std::string Fmt(std::uint16_t channels, std::uint32_t rate) {
  return "fmt " + U32(16) + U16(1) + U16(channels) + U32(rate) + U32(rate * 2 * channels) + U16(2 * channels) + U16(16);
}

// 144 * 128000 / 44100 = 417 after truncation: the 4 header bytes and 413 of body.
const std::string kFrame = std::string("\xFF\xFB\x90\x00", 4) + std::string(413, '\0');  // 417 bytes

TEST(AudioFraming, DetectsFormatsByContent) {
  // Two frames in a row count as MP3, while a lone frame header followed by junk does not.
  struct Case { std::string head; int format; } cases[] = {
      {"RIFF" + U32(100) + "WAVE", 3}, {"RIFF" + U32(100) + "AVI ", 0}, {"OggS\0\x02", 2},
      {std::string("ID3\x03\0\0\0\0\0\0", 10), 1}, {kFrame + kFrame, 1}, {kFrame.substr(0, 4) + "junk", 0},
      {"", 0}, {"hello world", 0}};
  for (const Case& c : cases) EXPECT_EQ(DetectAudioFormat(c.head), c.format) << c.head.size();
}

TEST(AudioFraming, StreamRestartSignatures) {
  EXPECT_TRUE(StartsStream(3, "RIFF...."));
  EXPECT_FALSE(StartsStream(3, "data"));
  EXPECT_TRUE(StartsStream(1, "ID3\x04"));
  EXPECT_FALSE(StartsStream(1, kFrame));  // a frame in the middle of a stream is not a restart
  EXPECT_TRUE(StartsStream(2, std::string("OggS\0\x02", 6)));
  EXPECT_FALSE(StartsStream(2, std::string("OggS\0\x00", 6)));  // a page that is not the first
  EXPECT_FALSE(StartsStream(0, "RIFF"));
}

TEST(AudioFraming, WavHeaders) {
  // The RIFF size is 0 here, so parsing can't rely on it.
  const std::string pcm = "RIFF" + U32(0) + "WAVE" + "LIST" + U32(3) + "abc" + std::string(1, '\0') + Fmt(2, 44100) +
                          "data" + U32(8) + std::string(8, 'x');
  auto w = ParseWavHeader(pcm);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->channels, 2);
  EXPECT_EQ(w->sampleRate, 44100u);
  EXPECT_EQ(w->dataOffset, pcm.size() - 8);  // the odd LIST chunk is padded
  EXPECT_EQ(w->dataSize, 8u);
  auto cut = ParseWavHeader(pcm.substr(0, pcm.size() - 3));
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->dataSize, 5u);  // clipped to the bytes present
  EXPECT_FALSE(ParseWavHeader("RIFF" + U32(0) + "WAVE" + "data" + U32(8) + "xxxxxxxx"));  // data before fmt
  EXPECT_FALSE(ParseWavHeader("RIFF" + U32(0) + "WAVE" + Fmt(0, 8000) + "data" + U32(0)));
  // The chunk's data starts at offset 20; adding 0xFFFFFFF0 in 32 bits would wrap round to 4, back
  // inside the input.
  EXPECT_FALSE(ParseWavHeader("RIFF" + U32(0) + "WAVE" + "junk" + U32(0xFFFFFFF0u) + Fmt(1, 8000)));
  EXPECT_FALSE(ParseWavHeader("RIFF"));
}

TEST(AudioFraming, MpegFrames) {
  auto f = ParseMpegFrame(kFrame);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->version, 1);
  EXPECT_EQ(f->layer, 3);
  EXPECT_EQ(f->bitrate, 128000u);
  EXPECT_EQ(f->sampleRate, 44100u);
  EXPECT_EQ(f->channels, 2);
  EXPECT_EQ(f->length, 417u);
  EXPECT_EQ(f->samples, 1152u);
  // MPEG-2 layer III, 64 kbps, 22050 Hz, mono: 72 * 64000 / 22050 = 208 bytes, 576 samples.
  auto g = ParseMpegFrame(std::string("\xFF\xF3\x80\xC0", 4));
  ASSERT_TRUE(g);
  EXPECT_EQ(g->version, 2);
  EXPECT_EQ(g->length, 208u);
  EXPECT_EQ(g->samples, 576u);
  EXPECT_EQ(g->channels, 1);
  EXPECT_FALSE(ParseMpegFrame(std::string("\xFF\xFB\xF0\x00", 4)));  // bitrate index 15
  EXPECT_FALSE(ParseMpegFrame(std::string("\xFF\xFB\x0C\x00", 4)));  // free format, sample rate 3
  EXPECT_FALSE(ParseMpegFrame(std::string("\xFF\xE9\x90\x00", 4)));  // reserved layer
  const std::string tag = std::string("ID3\x03\0\0\0\0\0\x05", 10) + "12345";
  // The 10 header bytes plus the 5 the tag declares.
  EXPECT_EQ(Id3v2Size(tag), 15u);
  // Size bytes carry 7 bits each, so 0x80 is invalid and the tag counts as absent.
  EXPECT_EQ(Id3v2Size(std::string("ID3\x03\0\0\x80\0\0\0", 10)), 0u);
  EXPECT_EQ(FindMpegSync("xx" + kFrame + kFrame), 2u);
  EXPECT_EQ(FindMpegSync(kFrame.substr(0, 4) + "zz" + kFrame + kFrame), 6u);  // a false sync is skipped
}

}  // namespace
}  // namespace rk::e2d
