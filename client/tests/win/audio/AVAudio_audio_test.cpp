// The wizard and the audio set on the test run's own sound server (tools/testaudio), through winmm
// and the real mixer: the devices must be there, or these tests fail. The wizard's sound page takes
// each chosen device's own mixer, and its microphone meter rises with the 440 Hz sine.
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>

#include "client/AudioSet.h"
#include "client/win/AVWizardForm.h"
#include "client/win/WinmmMixer.h"
#include "tests/support/PumpMessages.h"
#include "ui/win/Application.h"
#include "ui/win/Snapshot.h"

namespace rk {
namespace {

struct NoStore : IAvSetIni, IAvSetRegistry {
  std::vector<std::string> writes;
  std::optional<std::int32_t> ReadInt(const std::string&, const std::string&) override { return std::nullopt; }
  bool WriteInt(const std::string& s, const std::string& k, std::int32_t v) override {
    writes.push_back(s + "." + k + "=" + std::to_string(v));
    return true;
  }
};

int ItemNamed(ui::ComboBox& box, const std::string& part) {
  for (int i = 0; i < box.count(); ++i)
    if (box.Item(i).find(part) != std::string::npos) return i;
  return -1;
}

class AVAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("PULSE_SERVER"), nullptr) << "the audio tests run on the testaudio fixture";
    ASSERT_EQ(waveOutGetNumDevs(), 2u);
    ASSERT_EQ(waveInGetNumDevs(), 3u);
    ASSERT_EQ(mixerGetNumDevs(), 5u);
  }
  ui::Application app;
  win::WinmmMixer mixer;
  NoStore store;
};

TEST_F(AVAudioTest, TheWizardUsesTheChosenDevicesMixersAndItsMeterRisesWithTheSine) {
  AVWizardDeps d;
  d.mixer = &mixer;
  d.registry = &store;
  d.ini = &store;
  auto* f = new TAVWizardForm(nullptr, std::move(d));
  f->Show();
  EXPECT_EQ(f->ComboBox2->count(), 4);  // "无" and the three wave-in devices
  EXPECT_EQ(f->ComboBox3->count(), 3);
  const int sine = ItemNamed(*f->ComboBox2, "Sine source");
  const int null = ItemNamed(*f->ComboBox3, "Null Output");
  ASSERT_GT(sine, 0);
  ASSERT_GT(null, 0);
  f->ComboBox2->SetItemIndex(sine);
  f->ComboBox3->SetItemIndex(null);
  f->btnNext->Click();
  f->btnNext->Click();
  ASSERT_EQ(f->CurrentPage(), TAVWizardModel::kAudioTest);

  // Each control is found on its own device's mixer (Wine gives every wave device one).
  const auto inDevice = std::uint32_t(f->ComboBox2->ItemData(sine));
  const auto outDevice = std::uint32_t(f->ComboBox3->ItemData(null));
  UINT inMixer = 99, outMixer = 99;
  ASSERT_EQ(mixerGetID(reinterpret_cast<HMIXEROBJ>(UINT_PTR(inDevice)), &inMixer, MIXER_OBJECTF_WAVEIN), 0u);
  ASSERT_EQ(mixerGetID(reinterpret_cast<HMIXEROBJ>(UINT_PTR(outDevice)), &outMixer, MIXER_OBJECTF_WAVEOUT), 0u);
  ASSERT_TRUE(f->mixer().MicFound());
  ASSERT_TRUE(f->mixer().SpeakerFound());
  EXPECT_EQ(f->mixer().MicMixer(), inMixer);
  EXPECT_EQ(f->mixer().SpeakerMixer(), outMixer);
  EXPECT_EQ(f->OpenedMixers(), (std::vector<std::uint32_t>{inMixer, outMixer}));
  std::vector<std::uint32_t> v;
  ASSERT_EQ(mixer.GetValues(outMixer, f->mixer().SpeakerControl(), 1, 0, v), 0u);
  EXPECT_EQ(v, std::vector<std::uint32_t>{32767});

  // The loop-back runs: the recorder hears the sine, the meters rise and the player plays it.
  EXPECT_TRUE(f->recorder().Active());
  EXPECT_TRUE(f->player().Active());
  ASSERT_TRUE(test::PumpMessagesUntil([&] { return f->PaintBox1->value() > 1024 && f->player().BlocksPlayed() > 0; }))
      << f->PaintBox1->value() << " after " << f->recorder().BlocksRecorded() << " blocks";
  EXPECT_EQ(f->PaintBox2->value(), f->PaintBox1->value());
  // Wine takes the microphone's volume but reads its capture volumes back as 0: only the write's
  // result is checked there.
  EXPECT_EQ(mixer.SetValues(inMixer, f->mixer().MicControl(), 1, 0, {32767}), 0u);
  UpdateWindow(f->hwnd());
  ui::SnapshotWindow(*f, "av_wizard_sound_sine");

  // A change made elsewhere: the notice for the opened mixer moves the slider to the value read
  // from the mixer (Wine sends no such notice itself, so the test sends it as winmm would), and the
  // line-change notice is ignored.
  ASSERT_EQ(mixer.SetValues(outMixer, f->mixer().SpeakerControl(), 1, 0, {20000}), 0u);
  HMIXER h = f->MixerHandle(outMixer);
  ASSERT_NE(h, nullptr);
  SendMessageW(f->hwnd(), MM_MIXM_LINE_CHANGE, reinterpret_cast<WPARAM>(h), 0);
  EXPECT_EQ(f->RxSliderSpk->position(), 32767);
  SendMessageW(f->hwnd(), MM_MIXM_CONTROL_CHANGE, reinterpret_cast<WPARAM>(h), LPARAM(f->mixer().SpeakerControl()));
  ASSERT_EQ(mixer.GetValues(outMixer, f->mixer().SpeakerControl(), 1, 0, v), 0u);
  EXPECT_NEAR(double(v[0]), 20000.0, 2.0);  // Wine keeps volumes as floats
  EXPECT_EQ(f->RxSliderSpk->position(), int(v[0]));

  f->btnCancle->Click();
  EXPECT_FALSE(f->recorder().Active());
  EXPECT_FALSE(f->player().Active());
  EXPECT_TRUE(f->OpenedMixers().empty());
  EXPECT_TRUE(store.writes.empty());
  ui::Form::Free(f);
}

TEST_F(AVAudioTest, TheAudioSetOnTheNullDevice) {
  TAudioSet audio(mixer);
  ASSERT_TRUE(audio.HasSpeakers());
  ASSERT_TRUE(audio.HasWaveIn());
  const std::uint32_t before = audio.GetVolume(TAudioSet::kMaster);
  audio.SetVolume(TAudioSet::kMaster, 12345);
  EXPECT_EQ(audio.GetVolume(TAudioSet::kMaster), 12345u);
  audio.SetMute(TAudioSet::kMaster, true);
  EXPECT_TRUE(audio.GetMute(TAudioSet::kMaster));
  audio.SetMute(TAudioSet::kMaster, false);
  EXPECT_FALSE(audio.GetMute(TAudioSet::kMaster));
  audio.SetVolume(TAudioSet::kMaster, before);
  EXPECT_EQ(audio.GetVolume(TAudioSet::kWave), 0u);
}

}  // namespace
}  // namespace rk
