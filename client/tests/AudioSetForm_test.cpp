/*
 * Drives TfrmAudioSetModel over a fake mixer in both directions: what the model shows in its view,
 * and what it writes to the mixer when the user changes something. Topology builds one card, and
 * Recorder logs the view calls and sends them back to the model as change notices. Every test
 * shows the model before it sends changes. Where a test empties the mixer's log before a step, the
 * write count tells whether that step reached the card.
 */
#include "client/AudioSetForm.h"

#include <gtest/gtest.h>

#include "tests/support/FakeMixer.h"

namespace rk {
namespace {

using test::FakeControl;
using test::FakeDestination;
using test::FakeLine;
using test::FakeMixer;

// Speakers (volume, mute; wave and microphone sources, the microphone with volume, mute and
// boost) and a recording destination with microphone and stereo-mix sources, muted by mute
// controls or selected by a MUX.
struct Topology {
  FakeMixer api;
  // Pointers taken while the card is still being built, so they rely on FakeMixer keeping a
  // control in place when later ones are added.
  FakeControl *master, *masterMute, *wave, *micOut, *micOutMute, *boost, *micIn, *stereo;
  // Null on the kind of card that lacks them: both mutes with a MUX, mux without one.
  FakeControl *micInMute = nullptr, *stereoMute = nullptr, *mux = nullptr;
  explicit Topology(bool withMux) {
    auto& dev = api.AddDevice(u"Card");
    auto& spk = api.AddDestination(dev, mixer::kDstSpeakers, u"Speakers");
    // The volumes all differ (100, 300, 200, 111, 444), so a slider tied to the wrong control
    // shows as a wrong number.
    master = &api.AddControl(dev, spk.line, mixer::kVolume, 100);
    masterMute = &api.AddControl(dev, spk.line, mixer::kMute, 1);
    wave = &api.AddControl(dev, api.AddSource(dev, spk, mixer::kSrcWaveOut, u"Wave"), mixer::kVolume, 300);
    FakeLine& mo = api.AddSource(dev, spk, mixer::kSrcMicrophone, u"Mic");
    micOut = &api.AddControl(dev, mo, mixer::kVolume, 200);
    micOutMute = &api.AddControl(dev, mo, mixer::kMute, 0);
    boost = &api.AddControl(dev, mo, mixer::kOnOff, 1, mixer::kFlagUniform);
    auto& rec = api.AddDestination(dev, mixer::kDstWaveIn, u"Recording");
    FakeLine& mi = api.AddSource(dev, rec, mixer::kSrcMicrophone, u"Microphone");
    micIn = &api.AddControl(dev, mi, mixer::kVolume, 111);
    FakeLine& st = api.AddSource(dev, rec, mixer::kSrcAnalog, u"Stereo Mix");
    stereo = &api.AddControl(dev, st, mixer::kVolume, 444);
    if (withMux) {
      mux = &api.AddMux(dev, rec, 1);  // Stereo Mix selected
    } else {
      micInMute = &api.AddControl(dev, mi, mixer::kMute, 0);
      stereoMute = &api.AddControl(dev, st, mixer::kMute, 1);
    }
  }
};

// A view that echoes. model is looked up when a setter runs, because the model needs the view for
// its own constructor; it must be set before Shown(), or the first setter goes through a null
// pointer. The lambdas capture this, so the Recorder must stay in place while the model can call
// them.
struct Recorder {
  std::vector<std::string> calls;
  std::vector<TfrmAudioSetModel::SourceItem> sources;
  TfrmAudioSetModel* model = nullptr;
  TfrmAudioSetModel::View View() {
    TfrmAudioSetModel::View v;
    // Each setter raises the change notice a control would, as a view does.
    v.setSlider = [this](int k, std::uint32_t val) {
      calls.push_back("slider " + std::to_string(k) + "=" + std::to_string(val));
      model->SliderChanged(k, val);
    };
    v.setMute = [this](int k, bool on) {
      calls.push_back("mute " + std::to_string(k) + "=" + std::to_string(on));
      model->MuteClicked(k, on);
    };
    v.setBoost = [this](bool on) {
      calls.push_back("boost=" + std::to_string(on));
      model->BoostClicked(on);
    };
    v.setSources = [this](const std::vector<TfrmAudioSetModel::SourceItem>& s) {
      sources = s;
      for (std::size_t i = 0; i < s.size(); ++i) model->SourceClicked(int(i), s[i].checked);
    };
    return v;
  }
};

std::vector<bool> Checks(const std::vector<TfrmAudioSetModel::SourceItem>& s) {
  std::vector<bool> out;
  for (const auto& i : s) out.push_back(i.checked);
  return out;
}

// The echoing view would turn its nine slider, mute and boost notices and the source rows into
// mixer writes if the model did not ignore notices raised by its own updates.
TEST(AudioSetForm, ShowingReadsEverythingAndItsProgramUpdatesWriteNothing) {
  Topology t(false);
  Recorder r;
  TfrmAudioSetModel m(t.api, r.View());
  r.model = &m;
  t.api.log.clear();
  m.Shown();
  EXPECT_EQ(r.calls, (std::vector<std::string>{"slider 0=100", "slider 3=300", "slider 2=200", "slider 4=444",
                                               "slider 1=111", "mute 0=1", "mute 1=0", "mute 2=0", "boost=1"}));
  ASSERT_EQ(r.sources.size(), 2u);  // descending source order
  EXPECT_EQ(r.sources[0].caption, u"Stereo Mix");
  EXPECT_EQ(Checks(r.sources), (std::vector<bool>{false, true}));
  EXPECT_EQ(t.api.Writes(), 0u);
  // The mutes stand as Speak mode sets them (microphone open, Stereo Mix muted), yet the mode is
  // Music: showing does not work out the mode from the card.
  EXPECT_EQ(m.mode(), TfrmAudioSetModel::Mode::Music);
}

TEST(AudioSetForm, UserChangesGoToTheMixerAtOnce) {
  Topology t(false);
  // No setter is filled in here, so the model has to work without a view behind it.
  TfrmAudioSetModel m(t.api, {});
  m.Shown();
  m.SliderChanged(TAudioSet::kWave, 5000);
  EXPECT_EQ(t.wave->values, (std::vector<std::uint32_t>{5000, 5000}));
  m.MuteClicked(TAudioSet::kMaster, false);
  EXPECT_EQ(t.masterMute->values[0], 0u);
  m.MuteClicked(TAudioSet::kMicIn, true);
  EXPECT_EQ(t.micInMute->values[0], 0xFFFFFFFFu);
  m.BoostClicked(false);  // the box shows off after the click: the boost goes off
  EXPECT_EQ(t.boost->values[0], 0u);
  m.BoostClicked(true);
  EXPECT_EQ(t.boost->values[0], 0xFFFFFFFFu);
  t.api.log.clear();
  m.ModeClicked(TfrmAudioSetModel::Mode::Speak, false);  // an unchecked radio applies nothing
  EXPECT_EQ(t.api.Writes(), 0u);
  m.ModeClicked(TfrmAudioSetModel::Mode::Speak, true);
  EXPECT_EQ(m.mode(), TfrmAudioSetModel::Mode::Speak);
  EXPECT_EQ(t.micInMute->values[0], 0u);
  EXPECT_EQ(t.stereoMute->values[0], 0xFFFFFFFFu);
  EXPECT_EQ(Checks(m.sources()), (std::vector<bool>{false, true})) << "the list follows the mode";
  // A source box: unchecking the microphone mutes it, checking Stereo Mix unmutes it.
  m.SourceClicked(1, false);
  EXPECT_EQ(t.micInMute->values[0], 0xFFFFFFFFu);
  m.SourceClicked(0, true);
  EXPECT_EQ(t.stereoMute->values[0], 0u);
  EXPECT_EQ(Checks(m.sources()), (std::vector<bool>{true, false}));
  m.SourceClicked(7, true);  // past the list: nothing
  m.SourceClicked(-1, true);
}

TEST(AudioSetForm, OnAMuxCardASourceIsSelectedAloneAndTheMicMuteReadsTheSelection) {
  Topology t(true);
  Recorder r;
  TfrmAudioSetModel m(t.api, r.View());
  r.model = &m;
  m.Shown();
  EXPECT_EQ(Checks(r.sources), (std::vector<bool>{true, false}));  // Stereo Mix, Microphone
  EXPECT_NE(std::find(r.calls.begin(), r.calls.end(), "mute 1=1"), r.calls.end()) << "the mic is not selected";
  // Row 1 of the descending list is the Microphone, the first source, so item 0 of the MUX is set
  // and item 1 cleared.
  m.SourceClicked(1, true);
  EXPECT_EQ(t.mux->values, (std::vector<std::uint32_t>{0xFFFFFFFFu, 0}));  // items in source order
  EXPECT_EQ(Checks(r.sources), (std::vector<bool>{false, true}));
  EXPECT_FALSE(m.audio().GetMute(TAudioSet::kMicIn));
}

}  // namespace
}  // namespace rk
