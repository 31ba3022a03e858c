// The audio set window under Wine on a fake mixer topology with a call log: showing reads every
// control and writes nothing; clicks and keys on the window's own controls go to the mixer at once
// (a box applies the state it shows after the click); the system volume program is started only
// when it exists.
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include "client/win/AudioSetForm.h"
#include "tests/support/FakeMixer.h"
#include "ui/win/Answers.h"
#include "ui/win/Application.h"
#include "ui/win/Snapshot.h"

namespace rk {
namespace {

using test::FakeControl;
using test::FakeLine;
using test::FakeMixer;

struct Topology {
  FakeMixer api;
  FakeControl *master, *masterMute, *wave, *micOut, *micOutMute, *boost, *micIn, *stereo, *micInMute, *stereoMute;
  Topology() {
    auto& dev = api.AddDevice(u"Card");
    auto& spk = api.AddDestination(dev, mixer::kDstSpeakers, u"扬声器");
    master = &api.AddControl(dev, spk.line, mixer::kVolume, 40000);
    masterMute = &api.AddControl(dev, spk.line, mixer::kMute, 0);
    wave = &api.AddControl(dev, api.AddSource(dev, spk, mixer::kSrcWaveOut, u"伴奏"), mixer::kVolume, 30000);
    FakeLine& mo = api.AddSource(dev, spk, mixer::kSrcMicrophone, u"麦克风");
    micOut = &api.AddControl(dev, mo, mixer::kVolume, 20000);
    micOutMute = &api.AddControl(dev, mo, mixer::kMute, 1);
    boost = &api.AddControl(dev, mo, mixer::kOnOff, 0, mixer::kFlagUniform);
    auto& rec = api.AddDestination(dev, mixer::kDstWaveIn, u"录音");
    FakeLine& mi = api.AddSource(dev, rec, mixer::kSrcMicrophone, u"麦克风");
    micIn = &api.AddControl(dev, mi, mixer::kVolume, 10000);
    micInMute = &api.AddControl(dev, mi, mixer::kMute, 0);
    FakeLine& st = api.AddSource(dev, rec, mixer::kSrcAnalog, u"立体声混音");
    stereo = &api.AddControl(dev, st, mixer::kVolume, 50000);
    stereoMute = &api.AddControl(dev, st, mixer::kMute, 1);
  }
};

class AudioSetFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    room = new ui::Form;
    room->Show();
    form = new TfrmAudioSet(room, room->hwnd(), top.api);
  }
  void TearDown() override { ui::Form::Free(room); }
  void Click(ui::Control* c) { SendMessageW(c->hwnd(), BM_CLICK, 0, 0); }
  ui::Application app;
  Topology top;
  ui::Form* room = nullptr;
  TfrmAudioSet* form = nullptr;
};

TEST_F(AudioSetFormTest, ShowingReadsTheMixerAndWritesNothing) {
  top.api.log.clear();
  form->Show();
  EXPECT_EQ(form->Text(), "音频设置");
  EXPECT_EQ(form->sliders[TAudioSet::kMaster]->position(), 40000);
  EXPECT_EQ(form->sliders[TAudioSet::kWave]->position(), 30000);
  EXPECT_EQ(form->sliders[TAudioSet::kMicOut]->position(), 20000);
  EXPECT_EQ(form->sliders[TAudioSet::kStereoIn]->position(), 50000);
  EXPECT_EQ(form->sliders[TAudioSet::kMicIn]->position(), 10000);
  EXPECT_FALSE(form->mutes[0]->checked());
  EXPECT_FALSE(form->mutes[1]->checked());
  EXPECT_TRUE(form->mutes[2]->checked());
  EXPECT_FALSE(form->crbMicPhoneIncrease->checked());
  ASSERT_EQ(form->lvSources->count(), 2);
  EXPECT_EQ(form->lvSources->Cell(0, 0), "立体声混音");
  EXPECT_FALSE(form->lvSources->checked(0));
  EXPECT_TRUE(form->lvSources->checked(1));
  EXPECT_TRUE(form->crbMusic->checked());
  EXPECT_EQ(top.api.Writes(), 0u);
  EXPECT_EQ(GetWindow(form->hwnd(), GW_OWNER), room->hwnd());
  UpdateWindow(form->hwnd());
  ui::SnapshotWindow(*form, "audio_set");

  // Shown again after the mixer changed elsewhere: the window follows, still without writes.
  form->Hide();
  top.master->values = {123, 123};
  top.boost->values = {1};
  form->Show();
  EXPECT_EQ(form->sliders[TAudioSet::kMaster]->position(), 123);
  EXPECT_TRUE(form->crbMicPhoneIncrease->checked());
  EXPECT_EQ(top.api.Writes(), 0u);
}

TEST_F(AudioSetFormTest, UserClicksAndKeysGoToTheMixerAtOnce) {
  form->Show();
  top.api.log.clear();
  // The boost box: off before the click, so on after it and on at the mixer.
  Click(form->crbMicPhoneIncrease);
  EXPECT_TRUE(form->crbMicPhoneIncrease->checked());
  EXPECT_EQ(top.boost->values[0], 0xFFFFFFFFu);
  Click(form->crbMicPhoneIncrease);
  EXPECT_EQ(top.boost->values[0], 0u);
  // The master mute and the microphone's recording mute.
  Click(form->mutes[0]);
  EXPECT_EQ(top.masterMute->values, (std::vector<std::uint32_t>{0xFFFFFFFFu, 0xFFFFFFFFu}));
  Click(form->mutes[1]);
  EXPECT_EQ(top.micInMute->values[0], 0xFFFFFFFFu);
  // A key on the wave slider.
  SendMessageW(form->sliders[TAudioSet::kWave]->hwnd(), WM_KEYDOWN, VK_RIGHT, 0);
  SendMessageW(form->sliders[TAudioSet::kWave]->hwnd(), WM_KEYUP, VK_RIGHT, 0);
  EXPECT_EQ(top.wave->values, (std::vector<std::uint32_t>{30001, 30001}));
  // The speech radio applies at once: microphone heard, stereo mix muted.
  Click(form->crbSpeak);
  EXPECT_TRUE(form->crbSpeak->checked());
  EXPECT_EQ(top.micInMute->values[0], 0u);
  EXPECT_EQ(top.stereoMute->values[0], 0xFFFFFFFFu);
  EXPECT_EQ(top.micOutMute->values[0], 0u);
  EXPECT_FALSE(form->lvSources->checked(0));
  EXPECT_TRUE(form->lvSources->checked(1));
  // A source's box ticked by the user: Stereo Mix is heard.
  LVITEMW it{};
  it.stateMask = LVIS_STATEIMAGEMASK;
  it.state = INDEXTOSTATEIMAGEMASK(2);
  SendMessageW(form->lvSources->hwnd(), LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&it));
  EXPECT_EQ(top.stereoMute->values[0], 0u);
  EXPECT_TRUE(form->lvSources->checked(0));
  const std::size_t writes = top.api.Writes();
  form->Hide();
  form->Show();
  EXPECT_EQ(top.api.Writes(), writes) << "showing again writes nothing";
}

TEST_F(AudioSetFormTest, TheHostMakesTheWindowOnceAboveItsOwner) {
  AudioSetHost host;
  TfrmAudioSet* a = host.Open(room, room->hwnd());
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(IsWindowVisible(a->hwnd()));
  a->btnClose->Click();
  EXPECT_FALSE(IsWindowVisible(a->hwnd()));
  EXPECT_EQ(host.Open(room, room->hwnd()), a);
  EXPECT_EQ(GetWindow(a->hwnd(), GW_OWNER), room->hwnd());
}

TEST_F(AudioSetFormTest, TheSystemVolumeProgramStartsOnlyWhenItExists) {
  ui::AnswerRecorder answers;
  form->Show();
  const std::string path = TfrmAudioSet::VolumeProgramPath();
  ASSERT_FALSE(path.empty());
  EXPECT_NE(path.find("\\sndvol32.exe"), std::string::npos);
  form->lnkMoreVolume->OnClick();
  const DWORD a = GetFileAttributesA(path.c_str());
  if (a == INVALID_FILE_ATTRIBUTES)
    EXPECT_TRUE(answers.log.empty());
  else
    EXPECT_EQ(answers.log, std::vector<std::string>{"StartProgram|" + path + "|"});
}

}  // namespace
}  // namespace rk
