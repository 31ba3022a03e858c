/*
 * Tests whole sessions against each other without sockets or sound devices. A publishing session
 * appends its messages to a byte vector, a decoder reads that vector and calls the viewing session
 * as its sink, and the test then looks at the picture shown, the capture and the events waiting in
 * the gate. The hello must be the first thing in the vector. Other tests call the sink methods
 * directly to check the switches.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "avcontrol/AvSession.h"
#include "avcontrol/BmpFile.h"
#include "avcontrol/TestPattern.h"

namespace rk::av {
namespace {

std::vector<int> Drain(EventGate& gate, std::vector<AvEvent>* all = nullptr) {
  std::vector<int> ids;
  AvEvent e;
  // The gate allows one delivery at a time, so without EndDelivery the loop would stop after the
  // first event. Draining also clears old events before a later check for silence.
  while (gate.BeginDelivery(e)) {
    ids.push_back(e.dispid);
    if (all) all->push_back(e);
    gate.EndDelivery();
  }
  return ids;
}

TEST(AvSession, AViewerShowsThePublishersPatternAndLightsItsPair) {
  AvSession pub, view;
  pub.Open(6005, true);
  view.Open(6005, false);
  std::vector<std::uint8_t> wire;
  EncodeHello(wire);
  // Frames are numbered from 0, so the last one shown is 2. Five blocks of 160 samples match the
  // 100 ms of a frame.
  for (int i = 0; i < 3; ++i) {
    pub.PublishFrame(wire);
    for (int b = 0; b < 5; ++b) pub.PublishAudio(wire);
  }
  StreamDecoder dec;
  ASSERT_TRUE(dec.Feed(wire.data(), wire.size(), view));
  int w = 0, h = 0;
  const auto* shown = view.Shown(w, h);
  ASSERT_TRUE(shown);
  std::uint32_t n = 0, tag = 0;
  ASSERT_TRUE(ReadPatternCode(shown->data(), w, h, n, tag));
  EXPECT_EQ(n, 2u);
  EXPECT_EQ(tag, 6005u);
  EXPECT_EQ(view.FramesPainted(), 3u);
  view.SpectrumTick();
  std::vector<AvEvent> events;
  // Three pictures were painted, yet a single 201 waits, because picture events merge.
  EXPECT_EQ(Drain(view.Events(), &events), (std::vector<int>{201, 202, 203}));
  // At 2750 Hz sample 8 lies 2.75 cycles in, where the sine is -1, so the block really reaches the
  // full amplitude.
  EXPECT_EQ(events[1].volume, 16000u);
  for (std::size_t k = 0; k < 8; ++k)
    EXPECT_EQ(events[2].fft[2 * k] != 0 || events[2].fft[2 * k + 1] != 0, k == 6005 % 8) << k;
  // The BMP of the capture is the regenerated pattern.
  std::vector<std::uint8_t> back;
  ASSERT_TRUE(DecodeBmp24(view.CaptureBmp(), back, w, h));
  EXPECT_EQ(back, MakePattern(6005, 2));
  EXPECT_EQ(pub.FramesSent(), 3u);
  EXPECT_EQ(Drain(pub.Events()).front(), 201) << "the publisher shows its own pattern";
}

TEST(AvSession, APublisherWithACameraSendsAndShowsItsPictures) {
  AvSession pub, view;
  pub.Open(6001, true);
  view.Open(6001, false);
  std::vector<std::uint8_t> camera(kPictureBytes, 0x5A), wire;
  EncodeHello(wire);
  pub.PublishFrame(wire, camera.data());
  StreamDecoder dec;
  ASSERT_TRUE(dec.Feed(wire.data(), wire.size(), view));
  int w = 0, h = 0;
  ASSERT_TRUE(view.Shown(w, h));
  EXPECT_EQ(*view.Shown(w, h), camera);
  EXPECT_EQ(*pub.Shown(w, h), camera);
  EXPECT_EQ(pub.FramesSent(), 1u);
}

TEST(AvSession, SwitchesChangeOnlyWhatThisControlShowsOrPlays) {
  AvSession view;
  view.Open(6000, false);
  EXPECT_EQ(view.CaptureBmp(), "") << "nothing painted yet";
  int w, h;
  EXPECT_EQ(view.Shown(w, h), nullptr);
  const auto pic = MakePattern(6000, 0);
  view.OnVideo(0, kPictureWidth, kPictureHeight, pic.data());
  view.EnableVideo(false);
  ASSERT_TRUE(view.Shown(w, h));
  EXPECT_EQ(*view.Shown(w, h), std::vector<std::uint8_t>(kPictureBytes, 0)) << "black";
  EXPECT_EQ(view.CaptureBmp(), "");
  view.EnableVideo(true);
  // The picture received before the switch went off was kept, so no new frame is needed.
  EXPECT_NE(view.CaptureBmp(), "");
  Drain(view.Events());
  view.EnableAudio(false);
  std::int16_t block[160] = {1000};
  view.OnAudio(0, block, 160);
  view.SpectrumTick();
  EXPECT_TRUE(Drain(view.Events()).empty()) << "audio off: no events 202/203";
  EXPECT_TRUE(view.TakePlayback().empty());
  view.EnableAudio(true);
  view.OnAudio(1, block, 160);
  EXPECT_EQ(view.TakePlayback().size(), 160u);
  view.Close();
  EXPECT_EQ(view.CaptureBmp(), "");
  view.OnVideo(0, kPictureWidth, kPictureHeight, pic.data());
  EXPECT_TRUE(Drain(view.Events()).empty()) << "an idle control raises nothing";
}

TEST(AvSession, SoundPlanAndBlockPeak) {
  // No setting means the default device for both directions; -1 means no device, which leaves the
  // tone for sending and silence for playing.
  SoundPlan p = PlanSound(std::nullopt, std::nullopt);
  EXPECT_TRUE(p.recordFromDevice);
  EXPECT_FALSE(p.recordDevice);
  EXPECT_TRUE(p.play);
  p = PlanSound(-1, 2);
  EXPECT_FALSE(p.recordFromDevice) << "the tone";
  EXPECT_EQ(p.playDevice, 2u);
  p = PlanSound(1, -1);
  EXPECT_EQ(p.recordDevice, 1u);
  EXPECT_FALSE(p.play);
  const std::int16_t s[3] = {5, -32768, 7};
  // The magnitude of -32768 does not fit 16 signed bits, so the peak is capped at 32767.
  EXPECT_EQ(BlockPeak(s, 3), 32767u);
  EXPECT_EQ(BlockPeak(s, 1), 5u);
  EXPECT_EQ(BlockPeak(nullptr, 3), 0u);
}

}  // namespace
}  // namespace rk::av
