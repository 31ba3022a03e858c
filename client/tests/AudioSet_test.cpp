/*
 * Checks TAudioSet, which maps kind numbers (0 master, 1 recorded microphone, 2 played microphone,
 * 3 wave, 4 stereo mix) to mixer controls, and the tMsMixer classes, which read devices, lines and
 * controls through the mixer interface. Card builds a sound card in FakeMixer; the tests call the
 * code and compare the values held by the fake controls, or count the writes in the log. Cards
 * with source mutes and cards with a MUX are both covered, as they reach the same result in
 * different ways. In the tMsMixer classes, destinations and controls are loaded first and then
 * fetched by index.
 */
#include <gtest/gtest.h>

#include "client/AudioSet.h"
#include "tests/support/FakeMixer.h"

namespace rk {
namespace {

using test::FakeControl;
using test::FakeDestination;
using test::FakeDevice;
using test::FakeLine;
using test::FakeMixer;

// A card as the room's users have it: speakers with master volume and mute, a wave source and a
// microphone source (volume, mute, boost); a recording destination with its own volume, a
// microphone and a stereo-mix source, and optionally a MUX instead of source mutes.
struct Card {
  FakeMixer api;
  FakeDevice* dev;
  FakeDestination* spk;
  FakeDestination* rec = nullptr;
  FakeControl *master, *masterMute, *waveVol, *micOutVol, *micOutMute, *boost;
  // Null when the card lacks them: all of these without a recording destination, otherwise either
  // mux or the two mutes.
  FakeControl *recVol = nullptr, *micInVol = nullptr, *micInMute = nullptr, *stereoVol = nullptr,
              *stereoMute = nullptr, *mux = nullptr;

  // The order of the Add calls fixes the source indexes: when recording, the microphone is 0, the
  // stereo source 1 and Line In 2, which is also the order of the MUX items. stereoName renames
  // source 1 without moving it.
  explicit Card(bool withRecording = true, bool withMux = false, std::u16string stereoName = u"Stereo Mix") {
    dev = &api.AddDevice(u"Card");
    spk = &api.AddDestination(*dev, mixer::kDstSpeakers, u"扬声器");
    master = &api.AddControl(*dev, spk->line, mixer::kVolume, 40000);
    masterMute = &api.AddControl(*dev, spk->line, mixer::kMute, 0);
    FakeLine& wave = api.AddSource(*dev, *spk, mixer::kSrcWaveOut, u"Wave");
    waveVol = &api.AddControl(*dev, wave, mixer::kVolume, 30000);
    FakeLine& micOut = api.AddSource(*dev, *spk, mixer::kSrcMicrophone, u"麦克风");
    micOutVol = &api.AddControl(*dev, micOut, mixer::kVolume, 20000);
    micOutMute = &api.AddControl(*dev, micOut, mixer::kMute, 1);
    boost = &api.AddControl(*dev, micOut, mixer::kOnOff, 0, mixer::kFlagUniform);
    if (!withRecording) return;
    rec = &api.AddDestination(*dev, mixer::kDstWaveIn, u"录音");
    // Each volume has its own number, so a test can tell which control answered; 11111 means the
    // recording line itself.
    recVol = &api.AddControl(*dev, rec->line, mixer::kVolume, 11111);
    FakeLine& micIn = api.AddSource(*dev, *rec, mixer::kSrcMicrophone, u"麦克风");
    micInVol = &api.AddControl(*dev, micIn, mixer::kVolume, 22222);
    FakeLine& stereo = api.AddSource(*dev, *rec, mixer::kSrcAnalog, stereoName);
    stereoVol = &api.AddControl(*dev, stereo, mixer::kVolume, 33333);
    FakeLine& line = api.AddSource(*dev, *rec, mixer::kSrcAnalog + 1, u"Line In");
    api.AddControl(*dev, line, mixer::kVolume, 1);
    if (withMux) {
      // Item 2 is Line In, so neither the microphone nor the stereo mix is selected at the start.
      mux = &api.AddMux(*dev, *rec, 2);
    } else {
      micInMute = &api.AddControl(*dev, micIn, mixer::kMute, 1);
      stereoMute = &api.AddControl(*dev, stereo, mixer::kMute, 1);
    }
  }
};

TEST(AudioSet, VolumeKindsReadAndWriteTheirControlsOnEveryChannel) {
  Card card;
  TAudioSet set(card.api);
  EXPECT_EQ(set.GetVolume(0), 40000u);
  EXPECT_EQ(set.GetVolume(1), 22222u);
  EXPECT_EQ(set.GetVolume(2), 20000u);
  EXPECT_EQ(set.GetVolume(3), 30000u);
  EXPECT_EQ(set.GetVolume(4), 33333u);
  // 5 is no volume kind and reads as 0; the write to kind 9 below is dropped in the same way.
  EXPECT_EQ(set.GetVolume(5), 0u);
  // Unequal channels: 100 and 65535 read as 65535. The write that follows sets both to 1234, so a
  // difference between the channels does not survive SetVolume.
  card.micInVol->values = {100, 65535};
  EXPECT_EQ(set.GetVolume(1), 65535u) << "the largest channel";
  set.SetVolume(1, 1234);
  EXPECT_EQ(card.micInVol->values, (std::vector<std::uint32_t>{1234, 1234}));
  EXPECT_EQ(card.api.Writes(), 1u) << "one write for all channels";
  set.SetVolume(9, 5);
  EXPECT_EQ(card.api.Writes(), 1u);
}

TEST(AudioSet, WithoutARecordingDestinationKinds1And4AnswerZeroAndIgnoreChanges) {
  Card card(false);
  TAudioSet set(card.api);
  EXPECT_FALSE(set.HasWaveIn());
  EXPECT_EQ(set.GetVolume(1), 0u);
  EXPECT_EQ(set.GetVolume(4), 0u);
  card.api.log.clear();
  set.SetVolume(1, 5);
  set.SetVolume(4, 5);
  set.SetMute(1, false);
  EXPECT_EQ(card.api.Writes(), 0u);
  // The speakers still answer, so a missing recording side does not disable the rest of the set.
  set.SetVolume(0, 777);
  EXPECT_EQ(card.master->values[0], 777u);
  set.SetMute(0, true);
  EXPECT_EQ(card.masterMute->values[1], 0xFFFFFFFFu);
}

// Each name gets a fresh card. STEREO shows that neither the case nor the word Mix is needed. With
// Line In no source matches, and the answer is 11111 from the recording line, not 33333 from the
// renamed source or 1 from the real Line In.
TEST(AudioSet, StereoMixIsFoundByNameAndLineInIsNot) {
  for (auto [name, matches] : {std::pair<std::u16string, bool>{u"Stereo Mix", true}, {u"立体声混音", true},
                               {u"STEREO", true}, {u"您听到的声音", true}, {u"Line In", false}}) {
    Card card(true, false, name);
    TAudioSet set(card.api);
    EXPECT_EQ(set.GetVolume(4), matches ? 33333u : 11111u) << "falls back to the recording volume";
    EXPECT_EQ(TAudioSet::IsStereoMixName(name), matches);
  }
}

TEST(AudioSet, TheHigherSourceIndexAndTheHigherDeviceIndexComeFirst) {
  Card card;
  // Added last, so it has the highest source index on the speakers and is taken for kind 2. The
  // write of 9 reaches it alone, and the first microphone keeps its 20000.
  FakeLine& second = card.api.AddSource(*card.dev, *card.spk, mixer::kSrcMicrophone, u"Mic 2");
  FakeControl& vol2 = card.api.AddControl(*card.dev, second, mixer::kVolume, 5);
  TAudioSet set(card.api);
  EXPECT_EQ(set.GetVolume(2), 5u);
  set.SetVolume(2, 9);
  EXPECT_EQ(vol2.values[0], 9u);
  EXPECT_EQ(card.micOutVol->values[0], 20000u);

  FakeMixer two;
  // Two complete devices: the first holds 100 and 101, the second 200 and 201. Both answers must
  // come from the second.
  for (std::uint32_t v : {100u, 200u}) {
    FakeDevice& d = two.AddDevice(u"dev");
    FakeDestination& s = two.AddDestination(d, mixer::kDstSpeakers, u"spk");
    two.AddControl(d, s.line, mixer::kVolume, v);
    FakeDestination& r = two.AddDestination(d, mixer::kDstWaveIn, u"rec");
    two.AddControl(d, r.line, mixer::kVolume, v + 1);
  }
  TAudioSet both(two);
  EXPECT_EQ(both.GetVolume(0), 200u);
  EXPECT_EQ(both.GetVolume(1), 201u);
}

// Speak opens both microphone lines and mutes the stereo mix, Music does the reverse, and Karaoke
// opens all three. All three mutes are checked after each mode, since one left over from the mode
// before would give a mixture.
TEST(AudioSet, ModesOnAMuteOnlyCard) {
  Card card;
  TAudioSet set(card.api);
  set.SetSpeakMode();
  EXPECT_EQ(card.micInMute->values[0], 0u);
  // This mute already held 1, so the full mask shows that it was written again and not skipped as
  // already on.
  EXPECT_EQ(card.stereoMute->values[0], 0xFFFFFFFFu);
  EXPECT_EQ(card.micOutMute->values[0], 0u);
  set.SetMusicMode();
  EXPECT_EQ(card.micInMute->values[0], 0xFFFFFFFFu);
  EXPECT_EQ(card.stereoMute->values[0], 0u);
  EXPECT_EQ(card.micOutMute->values[0], 0xFFFFFFFFu);
  set.SetKaraokeMode();
  EXPECT_EQ(card.micInMute->values[0], 0u);
  EXPECT_EQ(card.stereoMute->values[1], 0u);
  EXPECT_EQ(card.micOutMute->values[1], 0u);
}

// A MUX has one item selected at a time, so a source cannot be muted without choosing another.
// Muting kind 1 is therefore ignored, while unmuting it selects its item.
TEST(AudioSet, ModesOnAMuxCardSelectByNameAndMutingChangesNothing) {
  Card card(true, true);
  TAudioSet set(card.api);
  // Items in source order: 麦克风, Stereo Mix, Line In; Line In selected.
  card.api.log.clear();
  set.SetMute(1, true);
  EXPECT_EQ(card.api.Writes(), 0u);
  set.SetMute(1, false);
  EXPECT_EQ(card.mux->values, (std::vector<std::uint32_t>{0xFFFFFFFFu, 0, 0}));
  EXPECT_EQ(card.api.Writes(), 3u) << "each item written at once";
  set.SetMusicMode();
  EXPECT_EQ(card.mux->values, (std::vector<std::uint32_t>{0, 0xFFFFFFFFu, 0}));
  // The played microphone belongs to the speakers and keeps its mute control on this card, so a
  // mode changes the MUX and this mute together.
  EXPECT_EQ(card.micOutMute->values[0], 0xFFFFFFFFu);
  set.SetSpeakMode();
  EXPECT_EQ(card.mux->values, (std::vector<std::uint32_t>{0xFFFFFFFFu, 0, 0}));
  EXPECT_EQ(card.micOutMute->values[0], 0u);
}

// The mutes read back what SetMute sets: mute controls on a mute-only card, MUX selection behind a
// MUX (the microphone is muted for recording while another item is selected).
TEST(AudioSet, MutesReadBackOnBothKindsOfCard) {
  // Kinds 0, 1 and 2 start with mutes of 0, 1 and 1; a stored 1 counts as on although SetMute
  // writes the full mask. Kind 3 has no mute control here and reads as not muted.
  Card plain;
  TAudioSet a(plain.api);
  EXPECT_FALSE(a.GetMute(0));
  EXPECT_TRUE(a.GetMute(1));
  EXPECT_TRUE(a.GetMute(2));
  EXPECT_FALSE(a.GetMute(3));
  a.SetMute(0, true);
  a.SetMute(1, false);
  EXPECT_TRUE(a.GetMute(0));
  EXPECT_FALSE(a.GetMute(1));
  plain.api.log.clear();
  a.GetMute(2);
  EXPECT_EQ(plain.api.Writes(), 0u) << "reading writes nothing";

  Card muxed(true, true);
  TAudioSet b(muxed.api);
  EXPECT_TRUE(b.GetMute(1)) << "Line In is selected";
  b.SetMute(1, false);
  EXPECT_FALSE(b.GetMute(1));
  b.SetMusicMode();
  EXPECT_TRUE(b.GetMute(1));

  Card none(false);
  TAudioSet c(none.api);
  // With no recording destination there is nothing to be muted, so the answer is false.
  EXPECT_FALSE(c.GetMute(1));
}

// Menu positions count down from the last source (0 Line In, 1 Stereo Mix, 2 麦克风) while MUX items
// count up. Position 2 used directly as an item would select Line In; the name leads to item 0
// instead.
TEST(AudioSet, SourceMenuFindsMuxItemsByNameThoughPositionsRunInReverse) {
  Card card(true, true);
  TAudioSet set(card.api);
  std::vector<std::u16string> names;
  set.ListSources(5, names);
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Line In", u"Stereo Mix", u"麦克风"}));
  EXPECT_FALSE(set.IsSourceMuted(5, 0)) << "Line In is selected";
  EXPECT_TRUE(set.IsSourceMuted(5, 2));
  // A position past the three sources reads as not muted, and selecting position 3 further down
  // writes nothing.
  EXPECT_FALSE(set.IsSourceMuted(5, 7));
  // The last argument is the wanted mute state: false selects the source behind a MUX, and on the
  // plain card below it switches the source's mute off.
  set.SelectSource(5, 2, false);
  EXPECT_EQ(card.mux->values, (std::vector<std::uint32_t>{0xFFFFFFFFu, 0, 0}));
  EXPECT_FALSE(set.IsSourceMuted(5, 2));
  EXPECT_TRUE(set.IsSourceMuted(5, 0));
  card.api.log.clear();
  set.SelectSource(5, 3, false);
  EXPECT_EQ(card.api.Writes(), 0u);
  std::vector<std::u16string> none;
  set.ListSources(4, none);
  EXPECT_TRUE(none.empty());

  Card plain;
  TAudioSet mutes(plain.api);
  EXPECT_TRUE(mutes.IsSourceMuted(5, 2)) << "麦克风's mute is on";
  mutes.SelectSource(5, 2, false);
  EXPECT_EQ(plain.micInMute->values[0], 0u);
  EXPECT_FALSE(mutes.IsSourceMuted(5, 2));
  EXPECT_FALSE(mutes.IsSourceMuted(5, 0)) << "Line In has no mute";
}

TEST(AudioSet, MicBoostReadsChannelZeroAndWritesTheUniformControl) {
  Card card;
  TAudioSet set(card.api);
  EXPECT_FALSE(set.GetMicBoost());
  set.SetMicBoost(true);
  // A uniform control has one value for all channels of its line, so the vector has one element
  // where the volumes have two.
  EXPECT_EQ(card.boost->values, (std::vector<std::uint32_t>{0xFFFFFFFFu}));
  EXPECT_TRUE(set.GetMicBoost());
  // With no device at all, reads answer false or 0 and the write is simply dropped.
  FakeMixer empty;
  TAudioSet none(empty);
  EXPECT_FALSE(none.GetMicBoost());
  none.SetMicBoost(true);
  EXPECT_EQ(none.GetVolume(0), 0u);
}

TEST(MsMixer, DetailIndexingIsItemPlusChannelTimesItemsAndBoundsChecked) {
  FakeMixer api;
  FakeDevice& dev = api.AddDevice(u"d");
  FakeDestination& dst = api.AddDestination(dev, mixer::kDstWaveIn, u"rec", 2);
  FakeControl& list = api.AddControl(dev, dst.line, mixer::kMultipleSelect, 0, 0, {u"a", u"b", u"c"});
  // Two channels of three items, stored channel by channel. Channel 1, item 0 is index 0 + 1 * 3 =
  // 3 and holds 4; channel 1, item 2 is index 5 and holds 6.
  list.values = {1, 2, 3, 4, 5, 6};
  tMsMixerSystem sys(api);
  tMsMixer* m = sys.Mixer(0);
  ASSERT_TRUE(m);
  EXPECT_FALSE(sys.Mixer(1));
  m->LoadDestinations();
  tMsMixerLine* line = m->Destination(0);
  EXPECT_FALSE(m->Destination(1));
  line->LoadControls();
  tMsMixerControl* c = line->Control(0);
  ASSERT_TRUE(c);
  EXPECT_FALSE(line->Control(1));
  EXPECT_EQ(c->Channels(), 2u);
  EXPECT_EQ(c->Items(), 3u);
  EXPECT_EQ(c->Value(0, 2), 3u);
  EXPECT_EQ(c->Value(1, 0), 4u);
  EXPECT_EQ(c->Value(1, 2), 6u);
  // Item 3 and channel 2 are each one past their range; both would lead to index 6, beyond the six
  // values.
  EXPECT_EQ(c->Value(1, 3), 0u);
  EXPECT_EQ(c->Value(2, 0), 0u);
  EXPECT_EQ(c->ItemName(1, 1), u"b");
  EXPECT_EQ(c->ItemName(0, 5), u"");
  // Writes use the same index as reads: 1 + 1 * 3 = 4.
  c->SetValue(1, 1, 50);
  EXPECT_EQ(list.values[4], 50u);
  api.log.clear();
  c->SetValue(5, 5, 1);
  EXPECT_EQ(api.Writes(), 0u);
  EXPECT_EQ(line->SourceCount(), 0u);
  EXPECT_FALSE(line->Source(0));
}

// FailNext makes one coming call of the named function fail, and the call after it works again.
// The steps show that a failure is not kept as if it were an answer.
TEST(MsMixer, FailedReadsAreRetriedAndFaultsLeaveNothingBroken) {
  Card card;
  card.api.FailNext("DevCaps");
  TAudioSet none(card.api);
  EXPECT_EQ(none.GetVolume(0), 0u) << "the one device's caps failed";

  tMsMixerSystem sys(card.api);
  tMsMixer* m = sys.Mixer(0);
  card.api.FailNext("DevCaps");
  m->LoadDestinations();
  EXPECT_EQ(m->DestinationCount(), 0u);
  m->LoadDestinations();
  EXPECT_EQ(m->DestinationCount(), 2u) << "caps re-read after the failure";
  tMsMixerLine* spk = m->Destination(0);
  card.api.FailNext("DestinationLine");
  // The failed read gives a component type of 0. InfoOk() then reports the failure without reading
  // again, and the next Info() does the new read.
  EXPECT_EQ(spk->Info().componentType, 0u);
  EXPECT_FALSE(spk->InfoOk());
  EXPECT_EQ(spk->Info().componentType, mixer::kDstSpeakers) << "re-read while the last read failed";
  spk->LoadControls();
  tMsMixerControl* vol = spk->Control(0);
  card.api.FailNext("GetValues");
  EXPECT_EQ(vol->Value(0, 0), 0u);
  EXPECT_EQ(vol->Value(0, 0), 40000u) << "stale details read again";
  card.api.FailNext("LineControls");
  // A failed reload drops the controls loaded before instead of keeping the old list, so pointers
  // such as vol are not used from here on.
  spk->LoadControls();
  EXPECT_EQ(spk->ControlCount(), 0u);
  card.api.FailNext("SourceLine");
  spk->LoadSources();
  // A source whose line could not be read still keeps its place, so the indexes of the others do
  // not shift.
  EXPECT_EQ(spk->SourceCount(), 2u);
  EXPECT_EQ(spk->Source(0)->Info().name, u"麦克风") << "the failed source is read at its next access";
  // A failing write leaves the model usable.
  TAudioSet set(card.api);
  // The failed write leaves 40000 in the control, and the same set can write 2 straight
  // afterwards.
  card.api.FailNext("SetValues");
  set.SetVolume(0, 1);
  EXPECT_EQ(card.master->values[0], 40000u);
  set.SetVolume(0, 2);
  EXPECT_EQ(card.master->values[0], 2u);
}

// The line claims 2^30 channels. At four bytes a value, the details of one control that is not
// uniform would take 4 GiB, so they must be refused.
TEST(MsMixer, AHostileDriverCannotMakeItAllocateWithoutBound) {
  FakeMixer api;
  FakeDevice& dev = api.AddDevice(u"d");
  FakeDestination& dst = api.AddDestination(dev, mixer::kDstSpeakers, u"spk", 0x40000000u);
  api.AddControl(dev, dst.line, mixer::kVolume, 0, mixer::kFlagUniform);
  // Put into the line directly and given no values. Without the uniform flag its size follows the
  // channel count of the line, while the control before it needs a single value.
  FakeControl& huge = dst.line.controls.emplace_back();
  huge.info.controlId = 77;
  huge.info.controlType = mixer::kVolume;  // not uniform: 2^30 channels
  tMsMixerSystem sys(api);
  sys.Mixer(0)->LoadDestinations();
  tMsMixerLine* line = sys.Mixer(0)->Destination(0);
  line->LoadControls();
  // The oversized control is still listed; only its details are missing, and its value reads as 0.
  ASSERT_EQ(line->ControlCount(), 2u);
  EXPECT_EQ(line->Control(1)->Value(0, 0), 0u);
  EXPECT_FALSE(line->Control(1)->Details());
}

}  // namespace
}  // namespace rk
