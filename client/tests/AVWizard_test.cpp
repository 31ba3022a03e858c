/*
 * Tests the audio and video setup models against fakes: the level meter, the device lists, the
 * wizard's page order, the camera dialog, and the sliders tied to the mixer. Device calls are
 * logged as text, and registry and INI writes share one list, so the tests compare order as well
 * as content. Several slider tests feed each program update back in as a change notice, as a real
 * track bar would, and count mixer writes to show that such an echo writes nothing.
 */
#include <gtest/gtest.h>

#include <map>

#include "client/AVWizard.h"
#include "client/ControlFrame.h"
#include "client/VideoWizzardForm.h"
#include "client/tests/LoggedRegistry.h"
#include "tests/support/FakeMixer.h"

namespace rk {
namespace {

using test::FakeMixer;

// The registry and the INI file in one ordered log, so that the order of writes shows.
struct Store : IAvSetIni, IAvSetRegistry {
  // A Registry built on this list adds its "reg" entries to the "ini" ones, so the store has to be
  // declared before the registry and outlive it.
  std::vector<std::string> writes;
  std::map<std::string, std::int32_t> ini;
  // A missing key gives no value, which is different from a stored 0 or -1.
  std::optional<std::int32_t> ReadInt(const std::string& s, const std::string& k) override {
    auto it = ini.find(s + "." + k);
    if (it == ini.end()) return std::nullopt;
    return it->second;
  }
  bool WriteInt(const std::string& s, const std::string& k, std::int32_t v) override {
    writes.push_back("ini " + s + "." + k + "=" + std::to_string(v));
    ini[s + "." + k] = v;
    return true;
  }
  IAvSetRegistry& Reg() { return *this; }
};
using Registry = testing::LoggedRegistry;

// Low byte first, in two's complement: -20000 is 0xB1E0 and becomes E0 B1.
std::vector<std::uint8_t> Samples16(std::initializer_list<int> values) {
  std::vector<std::uint8_t> out;
  for (int v : values) {
    out.push_back(std::uint8_t(v & 0xFF));
    out.push_back(std::uint8_t((v >> 8) & 0xFF));
  }
  return out;
}

// The peak keeps its sign and is chosen by distance from silence, 0 for 16 bits and 128 for 8
// bits. Only whole frames count, and formats that cannot be read give 0.
TEST(MeasurePeakLevel, SixteenAndEightBitPeaks) {
  const WaveFormat mono16{1, 16}, stereo16{2, 16}, mono8{1, 8}, stereo8{2, 8};
  auto b = Samples16({100, -20000, 19999, 20000});
  EXPECT_EQ(MeasurePeakLevel(mono16, b.data(), b.size()).left, -20000) << "the first of equal peaks";
  EXPECT_EQ(MeasurePeakLevel(mono16, b.data(), b.size()).right, -20000);
  b = Samples16({-32768, 32767});
  EXPECT_EQ(MeasurePeakLevel(mono16, b.data(), b.size()).left, -32768);
  // The magnitude 32768 does not fit a signed 16-bit value, so it has to be widened before the
  // sign is dropped.
  EXPECT_EQ(MeterValue(-32768), 32768);
  b = Samples16({5, -7, 9, 3, 1});  // the odd sample is no whole frame
  // The frames are (5, -7) and (9, 3), so the left peak is 9 and the right one -7.
  const PeakLevel st = MeasurePeakLevel(stereo16, b.data(), b.size());
  EXPECT_EQ(st.left, 9);
  EXPECT_EQ(st.right, -7);
  EXPECT_EQ(MeasurePeakLevel(mono16, b.data(), 1).left, 0) << "half a sample";
  EXPECT_EQ(MeasurePeakLevel(mono16, nullptr, 0).left, 0);
  // 255 lies 127 from the middle and 0 lies 128 from it, so 0 wins.
  const std::uint8_t eight[] = {255, 0};
  EXPECT_EQ(MeasurePeakLevel(mono8, eight, 2).left, 0) << "the sample farthest from 128";
  const std::uint8_t quiet[] = {130, 126, 131};
  EXPECT_EQ(MeasurePeakLevel(mono8, quiet, 3).left, 131);
  EXPECT_EQ(MeasurePeakLevel(mono8, quiet, 0).left, 128);
  // Three bytes hold one stereo frame, 130 and 126; the 131 is left out.
  EXPECT_EQ(MeasurePeakLevel(stereo8, quiet, 3).right, 126);
  EXPECT_EQ(MeasurePeakLevel(WaveFormat{1, 24}, quiet, 3).left, 0);
  EXPECT_EQ(MeasurePeakLevel(WaveFormat{0, 16}, quiet, 3).left, 0);
}

// Each started 1024 lights one segment: 20000 / 1024 is 19.5, giving 20, while 1024 gives 1 and
// 1025 gives 2. The position sets the colour on the microphone meter only; the other meter has a
// single colour.
TEST(Meter, SegmentsAndColours) {
  auto mic = MeterSegments(MeterValue(-20000), true);
  ASSERT_EQ(mic.size(), 20u);
  EXPECT_EQ(mic.back().colour, 0xFFFFu) << "the last one yellow";
  EXPECT_EQ(mic[18].colour, 0x8000u);
  EXPECT_EQ(mic[0].left, 1);
  EXPECT_EQ(mic[0].right, 8);
  EXPECT_EQ(MeterSegments(MeterValue(-32768), true).size(), 32u);
  EXPECT_EQ(MeterSegments(MeterValue(-32768), true)[26].colour, 0xFFu);
  EXPECT_EQ(MeterSegments(1024, true).size(), 1u);
  EXPECT_EQ(MeterSegments(1025, true).size(), 2u);
  EXPECT_TRUE(MeterSegments(0, true).empty());
  for (const auto& s : MeterSegments(30000, false)) EXPECT_EQ(s.colour, 0x800000u);
}

// Item 0 stands for no device, and unreadable devices are left out, so a position does not tell
// the device index. Here the items after "无" are devices 0, 2 and 3, and position 2 is device 2,
// not 1.
TEST(WizardCombos, ItemsKeepTheirDeviceIndexAndTheInitialSelection) {
  auto devices = ListWaveDevices(4, [](std::uint32_t i, std::string& name) {
    if (i == 1) return false;  // capabilities unreadable: skipped
    // The 40-character name has to come back cut to 31.
    name = i == 3 ? std::string(40, 'x') : "dev" + std::to_string(i);
    return true;
  });
  ASSERT_EQ(devices.size(), 3u);
  EXPECT_EQ(devices[1].device, 2);
  EXPECT_EQ(devices[2].name.size(), 31u);
  WizardCombo combo = MakeDeviceCombo(devices);
  EXPECT_EQ(combo.items[0].name, "无");
  // The first real device is preselected; with none, the list is disabled and stays on item 0.
  EXPECT_EQ(combo.selected, 1);
  EXPECT_TRUE(combo.enabled);
  combo.selected = 2;
  EXPECT_EQ(combo.SelectedDevice(), 2) << "not position - 1";
  combo.selected = 0;
  EXPECT_EQ(combo.SelectedDevice(), -1);
  // A position past the end counts as no device instead of reading beyond the items.
  combo.selected = 9;
  EXPECT_EQ(combo.SelectedDevice(), -1);
  WizardCombo none = MakeDeviceCombo({});
  EXPECT_FALSE(none.enabled);
  EXPECT_EQ(none.selected, 0);
}

// Writes each call as one short text with its arguments, so a whole page change can be compared as
// a list.
struct Devices : IWizardDevices {
  std::vector<std::string> log;
  void StopAll() override { log.push_back("stop"); }
  void BindCamera(std::int32_t c) override { log.push_back("bind " + std::to_string(c)); }
  void EnableSliders(bool m, bool s) override { log.push_back(std::string("sliders ") + (m ? "1" : "0") + (s ? "1" : "0")); }
  void SetUpMixer(std::int32_t i, std::int32_t o) override { log.push_back("mixer " + std::to_string(i) + " " + std::to_string(o)); }
  void StartLoopback(std::int32_t i, std::int32_t o) override { log.push_back("loop " + std::to_string(i) + " " + std::to_string(o)); }
  void StartPreview() override { log.push_back("preview"); }
};

// Page 2 appears when there is a microphone or speakers, page 3 only with a camera. The same pages
// must be skipped going back, otherwise Previous would land on a page without a device.
TEST(AVWizardNavigation, PagesSkipInBothDirections) {
  struct Case {
    bool camera, mic, speakers;
    std::vector<int> forward, backward;  // pages after each Next from 0, after each Previous from 4
  };
  const std::vector<Case> cases = {
      {true, true, true, {1, 2, 3, 4}, {3, 2, 1, 0}},
      {false, true, true, {1, 2, 4}, {2, 1, 0}},
      {true, false, false, {1, 3, 4}, {3, 1, 0}},
      {false, false, false, {1, 4}, {1, 0}},
      {false, false, true, {1, 2, 4}, {2, 1, 0}},
      {true, true, false, {1, 2, 3, 4}, {3, 2, 1, 0}},
  };
  for (const auto& c : cases) {
    Devices dev;
    Store store;
    Registry reg(store.writes);
    TAVWizardModel w(dev, reg, store);
    w.cameras = MakeDeviceCombo(c.camera ? std::vector<DeviceItem>{{"cam", 0}} : std::vector<DeviceItem>{});
    w.microphones = MakeDeviceCombo(c.mic ? std::vector<DeviceItem>{{"mic", 2}} : std::vector<DeviceItem>{});
    w.speakers = MakeDeviceCombo(c.speakers ? std::vector<DeviceItem>{{"spk", 1}} : std::vector<DeviceItem>{});
    EXPECT_FALSE(w.PreviousEnabled());
    std::vector<int> seen;
    while (w.CurrentPage() != TAVWizardModel::kFinish) {
      // Next returns false as long as the wizard stays open; true is left for the press on the
      // last page.
      EXPECT_FALSE(w.Next());
      seen.push_back(w.CurrentPage());
    }
    EXPECT_EQ(seen, c.forward) << c.camera << c.mic << c.speakers;
    EXPECT_STREQ(w.NextCaption(), "结束");
    seen.clear();
    while (w.CurrentPage() != TAVWizardModel::kWelcome) {
      w.Previous();
      seen.push_back(w.CurrentPage());
    }
    EXPECT_EQ(seen, c.backward) << c.camera << c.mic << c.speakers;
    EXPECT_FALSE(w.PreviousEnabled());
    EXPECT_STREQ(w.NextCaption(), "下一步(&N) >");
  }
}

// Follows one run from the first page to the end, with the second microphone chosen and no
// speakers.
TEST(AVWizardNavigation, EnteringTheSoundPageSetsUpTheChosenDevices) {
  Devices dev;
  Store store;
  Registry reg(store.writes);
  TAVWizardModel w(dev, reg, store);
  w.cameras = MakeDeviceCombo({{"cam", 0}});
  w.microphones = MakeDeviceCombo({{"a", 0}, {"b", 2}});
  w.microphones.selected = 2;
  w.speakers = MakeDeviceCombo({});
  w.Next();
  // Drops what the first step logged, leaving only the calls made on entering page 2.
  dev.log.clear();
  w.Next();
  // Old devices stop before new ones are bound. "sliders 10" is microphone on and speakers off,
  // and -1 passes on that no speaker was chosen.
  EXPECT_EQ(dev.log, (std::vector<std::string>{"stop", "bind 0", "sliders 10", "mixer 2 -1", "loop 2 -1"}));
  // One recorded block moves both meters. The return values say which need repainting: 20000 and
  // 20400 both light 20 segments, so the second block changes nothing visible, while 32768 lights
  // 32.
  auto block = Samples16({10, -20000, 300});
  EXPECT_TRUE(w.RecordedBlock(block.data(), block.size()).microphone);
  EXPECT_EQ(w.micMeter.value, 20000);
  EXPECT_EQ(w.speakerMeter.value, 20000);
  block = Samples16({-20400});
  EXPECT_FALSE(w.RecordedBlock(block.data(), block.size()).speakers) << "the same 1024 band";
  block = Samples16({-32768});
  EXPECT_TRUE(w.RecordedBlock(block.data(), block.size()).speakers);
  EXPECT_EQ(w.micMeter.value, 32768);
  dev.log.clear();
  w.Next();
  EXPECT_EQ(dev.log, (std::vector<std::string>{"stop", "bind 0", "preview"}));
  w.Previous();
  EXPECT_EQ(w.micMeter.value, 0) << "the loop-back starts with cleared meters";
  w.Next();
  w.Next();
  EXPECT_TRUE(w.Next()) << "结束 closes";
  // The list holds exactly these four entries, so changing pages stored nothing; the camera goes
  // to the registry before the INI.
  EXPECT_EQ(store.writes, (std::vector<std::string>{"reg Software\\ZeviDava\\VideoDrvIndex=0", "ini AVSet.VideoDrvIndex=0",
                                                    "ini AVSet.AudioInDrvIndex=2", "ini AVSet.AudioOutDrvIndex=-1"}));
  TAVWizardModel noMic(dev, reg, store);
  noMic.cameras = MakeDeviceCombo({});
  noMic.microphones = MakeDeviceCombo({{"a", 0}});
  // A microphone exists but is turned down, which has to be stored as -1 just like a missing
  // device.
  noMic.microphones.selected = 0;  // "无"
  noMic.speakers = MakeDeviceCombo({{"s", 3}});
  // The step onto the last page still returns false, so the loop presses Next once more there and
  // the values get stored.
  while (!noMic.Next()) {
  }
  EXPECT_EQ(store.ini["AVSet.AudioInDrvIndex"], -1);
  EXPECT_EQ(store.ini["AVSet.AudioOutDrvIndex"], 3);
  EXPECT_EQ(store.ini["AVSet.VideoDrvIndex"], -1);
  dev.log.clear();
  // Cancel stops the devices and makes no other device call.
  w.Cancel();
  EXPECT_EQ(dev.log, (std::vector<std::string>{"stop"}));
}

// The entry "禁用" comes after the cameras, so its position equals their count: with two cameras, 2
// is stored. On reopening, that position selects the entry again and gives no preview.
TEST(VideoWizzard, DisabledStoresTheCameraCountAndReopensWithoutPreview) {
  Store store;
  Registry reg(store.writes);
  TfrmVideoWizzardModel first(reg, store, {"Cam A", "Cam B"});
  EXPECT_EQ(first.Items().back(), "禁用");
  EXPECT_EQ(first.Selected(), 0) << "nothing stored: position 0";
  EXPECT_EQ(first.PreviewCamera(), 0);
  first.Select(2);
  first.Ok();
  EXPECT_EQ(store.writes, (std::vector<std::string>{"reg Software\\ZeviDava\\VideoDrvIndex=2", "ini AVSet.VideoDrvIndex=2"}))
      << "the registry first";
  TfrmVideoWizzardModel again(reg, store, {"Cam A", "Cam B"});
  EXPECT_EQ(again.Selected(), 2);
  EXPECT_EQ(again.PreviewCamera(), std::nullopt);
  store.ini["AVSet.VideoDrvIndex"] = 7;
  // A stored position of 7 fits no item in a list of two, so nothing is selected rather than the
  // nearest item.
  TfrmVideoWizzardModel stale(reg, store, {"Cam A"});
  EXPECT_EQ(stale.Selected(), -1);
  EXPECT_EQ(stale.PreviewCamera(), std::nullopt);
  // A position is a camera only from 0 up to one below the count: 1 of 2 is, -1 is not.
  EXPECT_EQ(ChosenCamera(-1, 2), std::nullopt);
  EXPECT_EQ(ChosenCamera(1, 2), 1);
}

// Wine's mixer: one destination per endpoint with VOLUME (ID 0) and MUTE, no microphone source.
struct WineLikeMixer {
  FakeMixer api;
  WineLikeMixer() {
    auto& out = api.AddDevice(u"PulseAudio");
    auto& spk = api.AddDestination(out, mixer::kDstSpeakers, u"Speakers");
    api.AddControl(out, spk.line, mixer::kVolume, 100);
    api.AddControl(out, spk.line, mixer::kMute, 0, 0, {}, 1);
    auto& in = api.AddDevice(u"Sine source");
    auto& rec = api.AddDestination(in, mixer::kDstWaveIn, u"Capture");
    api.AddControl(in, rec.line, mixer::kVolume, 5);
    // Wave output 0 belongs to mixer 0 and wave input 1 to mixer 1, which is why the test calls
    // SetUp(1, 0).
    api.waveOutMixer[0] = 0;
    api.waveInMixer[1] = 1;
  }
};

TEST(WizardMixer, OnlyFoundControlsAreWrittenAndProgramUpdatesAreNot) {
  WineLikeMixer m;
  WizardMixer wm(m.api);
  std::vector<std::string> sliders;
  // Calls back into the model as the control would, so a missing guard would show up as an extra
  // write.
  wm.OnSliderSet = [&](bool mic, std::uint32_t v) {
    sliders.push_back((mic ? "mic " : "spk ") + std::to_string(v));
    if (mic) wm.MicSliderChanged(v);  // the view's change notice during a program update
    else wm.SpeakerSliderChanged(v);
  };
  wm.SetUp(1, 0);
  EXPECT_FALSE(wm.MicFound()) << "no microphone source";
  EXPECT_TRUE(wm.SpeakerFound());
  EXPECT_EQ(wm.SpeakerControl(), 0u);
  EXPECT_EQ(sliders, (std::vector<std::string>{"mic 32767", "spk 32767"}));
  // Both sliders are set, but only the speaker control was found, so just one value reaches the
  // mixer.
  EXPECT_EQ(m.api.Writes(), 1u) << "32767 only to the control found";
  EXPECT_EQ(m.api.devices[0].destinations[0].line.controls[0].values[0], 32767u);
  wm.SpeakerSliderChanged(1000);
  EXPECT_EQ(m.api.devices[0].destinations[0].line.controls[0].values[0], 1000u);
  wm.MicSliderChanged(5);
  EXPECT_EQ(m.api.Writes(), 2u);
  // Changes the mixer behind the model's back; the notice must move the slider to 222 without
  // writing it again.
  m.api.devices[0].destinations[0].line.controls[0].values = {222, 222};
  EXPECT_TRUE(wm.ControlChanged(0, 0));
  EXPECT_EQ(wm.SpeakerSlider(), 222u);
  EXPECT_EQ(m.api.Writes(), 2u) << "the notice's value is not written back";
  // A notice counts only if both mixer and control match: control 1 is the mute, and mixer 1 is
  // not the speakers' mixer.
  EXPECT_FALSE(wm.ControlChanged(0, 1)) << "the mute";
  EXPECT_FALSE(wm.ControlChanged(1, 0)) << "another mixer";
  WizardMixer none(m.api);
  none.SetUp(-1, -1);
  EXPECT_FALSE(none.SpeakerFound());
  EXPECT_EQ(m.api.Writes(), 2u);
}

// The Line source and the microphone's mute both come before the volume, so the search has to pass
// over the two of them.
TEST(WizardMixer, AMicrophoneSourcesFirstFullRangeControl) {
  FakeMixer api;
  auto& dev = api.AddDevice(u"card");
  auto& rec = api.AddDestination(dev, mixer::kDstWaveIn, u"rec");
  api.AddSource(dev, rec, mixer::kSrcAnalog, u"Line");
  auto& mic = api.AddSource(dev, rec, mixer::kSrcMicrophone, u"Mic");
  api.AddControl(dev, mic, mixer::kMute, 0, 0, {}, 1);
  auto& vol = api.AddControl(dev, mic, mixer::kVolume, 0);
  api.waveInMixer[0] = 0;
  WizardMixer wm(api);
  wm.SetUp(0, -1);
  ASSERT_TRUE(wm.MicFound());
  EXPECT_EQ(wm.MicControl(), vol.info.controlId);
  EXPECT_EQ(vol.values[0], 32767u);
  // The second SetUp fails at its first query and must also forget the control found by the
  // earlier one.
  api.FailNext("DevCaps");
  wm.SetUp(0, -1);
  EXPECT_FALSE(wm.MicFound());
}

struct BarCard {
  FakeMixer api;
  // These refer to controls held by api, so they are valid only as long as this object.
  test::FakeControl *master, *micIn, *micOut, *micInMute, *micOutMute;
  BarCard() {
    auto& d = api.AddDevice(u"card");
    auto& spk = api.AddDestination(d, mixer::kDstSpeakers, u"spk");
    master = &api.AddControl(d, spk.line, mixer::kVolume, 300);
    // The microphone exists twice, once as a source of the speakers and once as a source for
    // recording, each with its own volume and mute. The different start values show which one a
    // slider was read from.
    auto& mo = api.AddSource(d, spk, mixer::kSrcMicrophone, u"Mic");
    micOut = &api.AddControl(d, mo, mixer::kVolume, 200);
    micOutMute = &api.AddControl(d, mo, mixer::kMute, 0);
    api.AddControl(d, mo, mixer::kOnOff, 0, mixer::kFlagUniform);
    auto& rec = api.AddDestination(d, mixer::kDstWaveIn, u"rec");
    auto& mi = api.AddSource(d, rec, mixer::kSrcMicrophone, u"Mic");
    micIn = &api.AddControl(d, mi, mixer::kVolume, 700);
    micInMute = &api.AddControl(d, mi, mixer::kMute, 0);
  }
};

TEST(ControlBar, SlidersReadTheMixerWithoutWritingAndUserChangesWrite) {
  BarCard card;
  std::vector<std::string> shown;
  // Still null while the constructor reports the first values, so those are only logged; later
  // reports are fed back as notices.
  TframeControlModel* self = nullptr;
  TframeControlModel bar(card.api, [&](TframeControlModel::Slider s, std::uint32_t v) {
    shown.push_back((s == TframeControlModel::Slider::Send ? "send " : "rece ") + std::to_string(v));
    if (self) {  // the track bar's change notice
      if (s == TframeControlModel::Slider::Send) self->SendSliderChanged(v);
      else self->ReceiveSliderChanged(v);
    }
  });
  self = &bar;
  // The send slider takes the recording volume of 700, not the playback volume of 200, although a
  // change writes both.
  EXPECT_EQ(shown, (std::vector<std::string>{"rece 300", "send 700"}));
  EXPECT_EQ(card.api.Writes(), 0u);
  bar.SendSliderChanged(1234);
  EXPECT_EQ(card.micIn->values[0], 1234u);
  EXPECT_EQ(card.micOut->values[1], 1234u) << "both microphone volumes";
  bar.ReceiveSliderChanged(9);
  EXPECT_EQ(card.master->values[0], 9u);
  bar.SendMuteClicked(true);
  // A set mute is written with all bits on, not as 1, so compare a mute with zero.
  EXPECT_EQ(card.micInMute->values[0], 0xFFFFFFFFu);
  EXPECT_EQ(card.micOutMute->values[0], 0xFFFFFFFFu);
  std::vector<std::int32_t> modes;
  bar.OnMicRequest = [&](std::int32_t m) { modes.push_back(m); };
  for (auto item : {TframeControlModel::MicMenuItem::PublicMic, TframeControlModel::MicMenuItem::PrivateAll,
                    TframeControlModel::MicMenuItem::PrivateVip, TframeControlModel::MicMenuItem::PrivateAgree,
                    TframeControlModel::MicMenuItem::LeaveMic})
    bar.MicMenuChosen(item);
  // Leaving the microphone is mode 0, even though its menu item comes last here.
  EXPECT_EQ(modes, (std::vector<std::int32_t>{1, 2, 3, 4, 0}));
  bar.SetMicState(4);
  EXPECT_EQ(bar.MicElement(), "button_mic_state_4");
  // State 0 has no element of its own and shares the one for -1, as does 5, which is above the
  // highest state.
  bar.SetMicState(0);
  EXPECT_EQ(bar.MicElement(), "button_mic_state_-1");
  EXPECT_EQ(MicStateElement(-1), "button_mic_state_-1");
  EXPECT_EQ(MicStateElement(5), "button_mic_state_-1");
  bar.AudioMenuPopup();
  EXPECT_FALSE(bar.BoostChecked());
  bar.BoostChosen();
  // The check marks are taken when the menu opens, so it has to be opened again to show the
  // change.
  bar.AudioMenuPopup();
  EXPECT_TRUE(bar.BoostChecked());
  ASSERT_EQ(bar.Sources().size(), 1u);
  // A source's check mark is the opposite of its mute.
  EXPECT_FALSE(bar.Sources()[0].checked) << "the send mute muted it";
  bar.SendMuteClicked(false);
  bar.AudioMenuPopup();
  EXPECT_TRUE(bar.Sources()[0].checked);
}

// Here the feedback is connected before the dialog reads the mixer, so every value shown comes
// back as a change notice, and none of them may be written.
TEST(ExpertSettings, ShowingReadsWithoutWritingTheSpeechRadioAppliesAtOnce) {
  BarCard card;
  std::vector<std::string> shown;
  TfrmExpertSettingsModel* self = nullptr;
  TfrmExpertSettingsModel dlg(
      card.api,
      [&](int kind, std::uint32_t v) {
        shown.push_back(std::to_string(kind) + "=" + std::to_string(v));
        if (self) self->SliderChanged(kind, v);
      },
      [&](bool on) {
        shown.push_back(std::string("boost ") + (on ? "1" : "0"));
        if (self) self->BoostClicked(on);
      });
  self = &dlg;
  dlg.Shown();
  // Kinds 0, 2 and 1 are the master, microphone playback and recording volumes; 3 and 4 have no
  // control on this card and show 0.
  EXPECT_EQ(shown, (std::vector<std::string>{"0=300", "3=0", "2=200", "4=0", "1=700", "boost 0"}));
  EXPECT_EQ(card.api.Writes(), 0u);
  // Both mutes start set, so the zeros below can come only from the click on the radio.
  card.micInMute->values = {1, 1};
  card.micOutMute->values = {1, 1};
  dlg.RadioClicked(TfrmExpertSettingsModel::Radio::Speak, true);
  EXPECT_EQ(card.micInMute->values[0], 0u);
  EXPECT_EQ(card.micOutMute->values[0], 0u);
  // The count is taken after the first radio's writes, so a click that arrives as unchecked must
  // leave it as it is.
  const std::size_t writes = card.api.Writes();
  dlg.RadioClicked(TfrmExpertSettingsModel::Radio::Music, false);
  EXPECT_EQ(card.api.Writes(), writes) << "an unchecked radio does nothing";
  dlg.BoostClicked(true);
  dlg.SliderChanged(3, 5);  // no wave source: ignored
  dlg.SliderChanged(0, 5);
  EXPECT_EQ(card.master->values[0], 5u);
}

}  // namespace
}  // namespace rk
