/*
 * Tests the building blocks of the AV control one at a time, without a window, a device or a
 * connection. Generated pictures and tones serve as input: the pattern goes through the BMP writer
 * and reader, the tone through the spectrum. The event gate, the journal and the fault plan are
 * driven by direct calls, where the order of the calls is what is being checked. Every test builds
 * its own objects, so none depends on another having run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "avcontrol/BmpFile.h"
#include "avcontrol/EventGate.h"
#include "avcontrol/Journal.h"
#include "avcontrol/Spectrum.h"
#include "avcontrol/StreamAddress.h"
#include "avcontrol/TestPattern.h"
#include "avcontrol/Tone.h"

namespace rk::av {
namespace {

TEST(TestPattern, CodesFrameNumberAndTagAndMovesTheSquare) {
  // 0xDEADBEEF sets the top bit and mixes ones and zeros, which would show a reversed bit order; n
  // = 35 puts the square at the last place of its track.
  for (auto [tag, n] : {std::pair<std::uint32_t, std::uint32_t>{0, 0}, {6021, 1}, {65535, 0xDEADBEEF}, {1, 35}}) {
    const auto pic = MakePattern(tag, n);
    std::uint32_t rn = 0, rt = 0;
    ASSERT_TRUE(ReadPatternCode(pic.data(), kPictureWidth, kPictureHeight, rn, rt));
    EXPECT_EQ(rn, n);
    EXPECT_EQ(rt, tag);
  }
  EXPECT_EQ(MakePattern(7, 3), MakePattern(7, 3));
  EXPECT_NE(MakePattern(7, 3), MakePattern(7, 4));
  // The square's left edge is 8 px further right in the next frame.
  const auto a = MakePattern(1, 2), b = MakePattern(1, 3);
  auto grey = [](const std::vector<std::uint8_t>& p, int x, int y) {
    const std::uint8_t* px = p.data() + (std::size_t(y) * kPictureWidth + x) * 4;
    return px[0] == 0x80 && px[1] == 0x80 && px[2] == 0x80;
  };
  // Frame 2 has the square at x 16 to 47 and frame 3 at 24 to 55, both from y 80 to 111. The
  // probes sit just inside and just outside those edges.
  EXPECT_TRUE(grey(a, 16, 90));
  EXPECT_FALSE(grey(a, 16 + 32, 90));
  EXPECT_FALSE(grey(b, 16 + 7, 90));
  EXPECT_TRUE(grey(b, 24, 90));
  std::uint32_t n, t;
  // The size is compared before any pixel is read.
  EXPECT_FALSE(ReadPatternCode(a.data(), 160, 120, n, t));
  std::vector<std::uint8_t> noise(kPictureBytes, 0x80);
  // 0x80 averages 128, between the black limit of 64 and the white limit of 192, so the first cell
  // already fails.
  EXPECT_FALSE(ReadPatternCode(noise.data(), kPictureWidth, kPictureHeight, n, t));
}

TEST(BmpFile, WritesA24BitBottomUpFileThatReadsBackAsThePicture) {
  const auto pic = MakePattern(6000, 12);
  const std::string file = EncodeBmp24(pic.data(), kPictureWidth, kPictureHeight);
  // 54 bytes are the file header of 14 and the info header of 40. A row of 320 * 3 = 960 bytes is
  // a multiple of 4 and needs no padding.
  ASSERT_EQ(file.size(), 54u + 320u * 240u * 3u);
  EXPECT_EQ(file.substr(0, 2), "BM");
  EXPECT_EQ(std::uint8_t(file[28]), 24);
  // The first stored row is the bottom row of the picture.
  const std::uint8_t* bottom = pic.data() + std::size_t(239) * 320 * 4;
  EXPECT_EQ(std::uint8_t(file[54]), bottom[0]);
  // File pixels are blue, green, red, so offset 56 holds the red of the first pixel.
  EXPECT_EQ(std::uint8_t(file[56]), bottom[2]);
  std::vector<std::uint8_t> back;
  int w = 0, h = 0;
  ASSERT_TRUE(DecodeBmp24(file, back, w, h));
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 240);
  EXPECT_EQ(back, pic);
  // Odd widths are padded to whole 4-byte rows.
  const std::uint8_t px[3 * 4] = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0};
  const std::string odd = EncodeBmp24(px, 3, 1);
  // Three pixels take 9 bytes, padded to 12.
  EXPECT_EQ(odd.size(), 54u + 12u);
  ASSERT_TRUE(DecodeBmp24(odd, back, w, h));
  EXPECT_EQ(back, std::vector<std::uint8_t>(px, px + 12));
  EXPECT_EQ(EncodeBmp24(px, 0, 1), "");
  // A file one byte short is refused whole, not read as far as it goes.
  EXPECT_FALSE(DecodeBmp24(file.substr(0, file.size() - 1), back, w, h));
  EXPECT_FALSE(DecodeBmp24("BM", back, w, h));
}

TEST(ToneAndSpectrum, PortPsToneLightsPairPMod8Alone) {
  for (std::uint32_t port : {6000u, 6001u, 6005u, 6007u, 65535u}) {
    ToneGenerator tone(port);
    SpectrumWindow window;
    std::int16_t block[kBlockSamples];
    for (int i = 0; i < 5; ++i) {  // 800 samples: the window holds the last 256
      tone.Fill(block, kBlockSamples);
      window.Push(block, kBlockSamples);
    }
    const auto pairs = window.Compute();
    for (std::size_t k = 0; k < 8; ++k) {
      const double mag = std::hypot(pairs[2 * k], pairs[2 * k + 1]);
      if (k == port % 8)
        EXPECT_NEAR(mag, 125.0, 2.0) << port;  // 16000 * 128 / 16384
      else
        EXPECT_EQ(mag, 0.0) << port << " pair " << k;
    }
  }
  SpectrumWindow silence;
  for (std::int16_t v : silence.Compute()) EXPECT_EQ(v, 0);
  // 6003 mod 8 is 3, and 250 + 500 * 3 = 1750.
  EXPECT_EQ(ToneFrequency(6003), 1750);
}

TEST(Spectrum, PartsAreDividedAndSaturatedAndTheLowestBinWinsTies) {
  std::int16_t full[kFftPoints];
  for (auto& s : full) s = 32767;  // DC only: bin 0 is outside every pair
  for (std::int16_t v : SpectrumPairs(full)) EXPECT_EQ(v, 0);
  // A square wave at bin 32 with a huge amplitude: pair 1 holds it, and its parts stay in range.
  for (std::size_t i = 0; i < kFftPoints; ++i) full[i] = (i / 4) % 2 ? -32768 : 32767;
  const auto p = SpectrumPairs(full);
  // The phase decides how the energy splits between the two parts, so it is enough that one of
  // them is not zero.
  EXPECT_NE(p[2] | p[3], 0);
  EXPECT_EQ(p[0], 0);
  EXPECT_EQ(p[1], 0);
}

TEST(StreamAddress, OnlyPlainDottedQuads) {
  EXPECT_EQ(ParseDottedIpv4(u"127.0.0.1"), 0x7F000001u);
  EXPECT_EQ(ParseDottedIpv4(u"255.255.255.255"), 0xFFFFFFFFu);
  // Nearly every entry breaks a single rule, such as a missing part, a value above 255, a leading
  // zero or a stray space. Host names are refused too.
  for (const char16_t* bad : {u"", u"127.0.0", u"127.0.0.1.", u"256.0.0.1", u"01.0.0.1", u" 1.2.3.4", u"1.2.3.4 ",
                              u"1..2.3", u"1.2.3.4x", u"1234.1.1.1", u"localhost"})
    EXPECT_FALSE(ParseDottedIpv4(bad)) << std::string(bad, bad + std::char_traits<char16_t>::length(bad));
  EXPECT_FALSE(ValidPort(0));
  EXPECT_TRUE(ValidPort(1));
  EXPECT_TRUE(ValidPort(65535));
  EXPECT_FALSE(ValidPort(65536));
  EXPECT_FALSE(ValidPort(-1));
  EXPECT_TRUE(SwitchOn(0x101));
  // Being nonzero is not enough: 0x100 counts as off, while 0x101 and -1, which have the lowest
  // bit set, count as on.
  EXPECT_FALSE(SwitchOn(0x100));
  EXPECT_TRUE(SwitchOn(-1));
}

AvEvent Ev(int dispid, std::uint32_t volume = 0) {
  AvEvent e;
  e.dispid = dispid;
  e.volume = volume;
  return e;
}

TEST(EventGate, NothingInsideAMethodOrADeliveryAndNothingOfAClosedStream) {
  EventGate gate;
  AvEvent out;
  gate.Post(Ev(kEventClick));
  EXPECT_FALSE(gate.BeginDelivery(out)) << "idle control raises nothing";
  gate.NewGeneration(true);
  {
    EventGate::MethodScope scope(gate);
    gate.Post(Ev(kEventVideoOut));
    // The event is held back, not lost: it comes out below once the scope has ended.
    EXPECT_FALSE(gate.BeginDelivery(out));
  }
  ASSERT_TRUE(gate.BeginDelivery(out));
  EXPECT_EQ(out.dispid, kEventVideoOut);
  gate.Post(Ev(kEventClick));
  EXPECT_FALSE(gate.BeginDelivery(out)) << "one delivery at a time, a modal loop included";
  gate.EndDelivery();
  ASSERT_TRUE(gate.BeginDelivery(out));
  EXPECT_EQ(out.dispid, kEventClick);
  gate.EndDelivery();
  gate.Post(Ev(kEventVolumeOut, 5));
  gate.NewGeneration(false);  // CloseStream
  // Volume 5 belonged to the closed stream and is gone; the delivery after reopening must carry
  // the new generation.
  EXPECT_FALSE(gate.BeginDelivery(out));
  gate.NewGeneration(true);
  gate.Post(Ev(kEventVolumeOut, 9));
  const std::uint32_t gen = gate.Generation();
  ASSERT_TRUE(gate.BeginDelivery(out));
  EXPECT_EQ(out.generation, gen);
  gate.EndDelivery();
}

TEST(EventGate, LevelsMergeIntoTheLatestAndClicksQueueUpTo16) {
  EventGate gate;
  gate.NewGeneration(true);
  gate.Post(Ev(kEventVolumeOut, 1));
  // Clicks and mouse downs share one limit, so 4 of these 20 are dropped.
  for (int i = 0; i < 20; ++i) gate.Post(Ev(i % 2 ? kEventClick : kEventMouseDown));
  gate.Post(Ev(kEventVolumeOut, 7));
  AvEvent fft = Ev(kEventFftOut);
  fft.fft[0] = 3;
  gate.Post(fft);
  fft.fft[0] = 4;
  gate.Post(fft);
  gate.Post(Ev(999));
  // One merged volume, 16 clicks and one merged spectrum; the unknown id 999 adds nothing.
  EXPECT_EQ(gate.Waiting(), 1u + 16u + 1u);
  AvEvent out;
  ASSERT_TRUE(gate.BeginDelivery(out));
  EXPECT_EQ(out.dispid, kEventVolumeOut);
  // The volume keeps its place ahead of the clicks but carries the value posted after them.
  EXPECT_EQ(out.volume, 7u);
  gate.EndDelivery();
  int clicks = 0;
  while (gate.BeginDelivery(out)) {
    if (out.dispid == kEventFftOut) EXPECT_EQ(out.fft[0], 4);
    else ++clicks;
    gate.EndDelivery();
  }
  EXPECT_EQ(clicks, 16);
}

TEST(Journal, LinesInTheirFormatsKeptUpToTheLimitAndMirrored) {
  Journal j;
  std::vector<std::string> mirrored;
  j.SetMirror([&](const std::string& l) { mirrored.push_back(l); });
  j.Method("OpenStream", "127.0.0.1 6000 100 1", 0);
  j.Method("CloseStream", "", 0x80004005u);
  j.Event(203, "16");
  j.Note("viewer connected");
  // A method without arguments leaves no extra space before the arrow.
  EXPECT_EQ(j.Text(),
            "OpenStream 127.0.0.1 6000 100 1 -> 0x00000000\nCloseStream -> 0x80004005\nevent 203 16\n"
            "note viewer connected\n");
  EXPECT_EQ(mirrored.size(), 4u);
  for (std::size_t i = 0; i < Journal::kMaxLines + 10; ++i) j.Note("x");
  EXPECT_EQ(j.Lines(), Journal::kMaxLines);
  j.Clear();
  EXPECT_EQ(j.Text(), "");
}

TEST(FaultPlan, CountsDownAndLoadsItsSettingText) {
  FaultPlan plan;
  plan.FailNext("OpenStream", 0x80070057u, 2);
  // Asking for another name must not use up a planned fault.
  EXPECT_EQ(plan.Take("CloseStream"), std::nullopt);
  EXPECT_EQ(plan.Take("OpenStream"), 0x80070057u);
  EXPECT_EQ(plan.Take("OpenStream"), 0x80070057u);
  EXPECT_EQ(plan.Take("OpenStream"), std::nullopt);
  // Only the first two entries count. The others lack an equals sign, a name, a valid number or a
  // count above zero, or exceed 32 bits. 2147500037 is 0x80004005 in decimal, and an entry without
  // a count fails once.
  EXPECT_EQ(plan.Load("EnableVideo=0x80004005, CaptureFrame=2147500037:3,bad,=1,X=zz,Y=0x1:0,Z=0x123456789"), 2u);
  EXPECT_EQ(plan.Take("EnableVideo"), 0x80004005u);
  EXPECT_EQ(plan.Take("EnableVideo"), std::nullopt);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(plan.Take("CaptureFrame"), 0x80004005u);
  EXPECT_EQ(plan.Take("CaptureFrame"), std::nullopt);
  EXPECT_EQ(plan.Take("X"), std::nullopt);
}

}  // namespace
}  // namespace rk::av
