// The set-up wizard's window under Wine with fakes for the cameras, the wave device lists, the
// mixer and the stores (Wine's audio drivers are off here): page skipping in both directions for
// every mix of devices, the stored choices keeping each device's own index, the sound page's
// sliders and mixer writes, the meters, the creation log texts and the form's task-bar standing.
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <map>
#include <stdexcept>

#include "client/AudioSet.h"
#include "client/tests/LoggedRegistry.h"
#include "client/win/AVWizardForm.h"
#include "client/win/WinmmMixer.h"
#include "tests/support/FakeMixer.h"
#include "tests/support/LogCapture.h"
#include "ui/win/Application.h"
#include "ui/win/Snapshot.h"

namespace rk {
namespace {

using test::FakeMixer;

struct FakeCamera : IWizardCamera {
  std::vector<std::string> names;
  std::vector<std::string> log;
  bool failNames = false;
  std::vector<std::string> Names() override {
    if (failNames) throw std::runtime_error("no enumerator");
    return names;
  }
  void Bind(std::int32_t c) override { log.push_back("Bind " + std::to_string(c)); }
  void Stop() override { log.push_back("Stop"); }
  void StartPreview(HWND w) override { log.push_back(w ? "StartPreview" : "StartPreview null"); }
  void ShowProperties(HWND parent) override { log.push_back(parent ? "ShowProperties" : "ShowProperties null"); }
};

struct Store : IAvSetIni {
  std::vector<std::string> writes;
  std::optional<std::int32_t> ReadInt(const std::string&, const std::string&) override { return std::nullopt; }
  bool WriteInt(const std::string& s, const std::string& k, std::int32_t v) override {
    writes.push_back(s + "." + k + "=" + std::to_string(v));
    return true;
  }
};
using Registry = testing::LoggedRegistry;

// One sound card: speakers with a full-range volume, a recording destination with a microphone
// source whose volume is full-range (a narrower control comes first, and must not be taken).
void OneCard(FakeMixer& m) {
  auto& dev = m.AddDevice(u"Card");
  auto& spk = m.AddDestination(dev, mixer::kDstSpeakers, u"Speakers");
  m.AddControl(dev, spk.line, mixer::kMute, 0, 0, {}, 1);
  m.AddControl(dev, spk.line, mixer::kVolume, 1000);
  auto& rec = m.AddDestination(dev, mixer::kDstWaveIn, u"Recording");
  auto& mic = m.AddSource(dev, rec, mixer::kSrcMicrophone, u"Microphone");
  m.AddControl(dev, mic, mixer::kOnOff, 0, 0, {}, 1);
  m.AddControl(dev, mic, mixer::kVolume, 2000);
  m.waveInMixer[1] = 0;
  m.waveOutMixer[0] = 0;
}

class AVWizardFormTest : public ::testing::Test {
 protected:
  TAVWizardForm* Make(int cameras, bool mic, bool speakers) {
    camera.names.clear();
    for (int i = 0; i < cameras; ++i) camera.names.push_back("Camera " + std::to_string(i));
    AVWizardDeps d;
    d.mixer = &fake;
    d.registry = &registry;
    d.ini = &store;
    d.camera = &camera;
    // Device 0 of the wave-in list could not be read: the microphone is device 1 at position 1.
    d.waveIns = [mic] { return mic ? std::vector<DeviceItem>{{"Mic B", 1}} : std::vector<DeviceItem>{}; };
    d.waveOuts = [speakers] { return speakers ? std::vector<DeviceItem>{{"Speaker A", 0}} : std::vector<DeviceItem>{}; };
    auto* f = new TAVWizardForm(nullptr, std::move(d));
    forms.push_back(f);
    return f;
  }
  void TearDown() override {
    for (auto* f : forms) ui::Form::Free(f);
  }
  int VisiblePage(TAVWizardForm& f) {
    int shown = -1, count = 0;
    for (int i = 0; i < 5; ++i)
      if (IsWindowVisible(f.pages[i]->hwnd())) shown = i, ++count;
    return count == 1 ? shown : -1;
  }
  ui::Application app;
  FakeMixer fake;
  FakeCamera camera;
  Store store;
  Registry registry{store.writes};
  std::vector<TAVWizardForm*> forms;
};

TEST_F(AVWizardFormTest, PagesAreSkippedInBothDirectionsForEveryMixOfDevices) {
  OneCard(fake);
  for (int cam = 0; cam < 2; ++cam)
    for (int mic = 0; mic < 2; ++mic)
      for (int spk = 0; spk < 2; ++spk) {
        SCOPED_TRACE("camera " + std::to_string(cam) + " mic " + std::to_string(mic) + " speakers " +
                     std::to_string(spk));
        TAVWizardForm& f = *Make(cam, mic, spk);
        f.Show();
        EXPECT_EQ(f.ComboBox1->enabled(), cam == 1);
        EXPECT_EQ(f.ComboBox2->enabled(), mic == 1);
        EXPECT_EQ(f.ComboBox3->enabled(), spk == 1);
        std::vector<int> expected{0, 1};
        if (mic || spk) expected.push_back(2);
        if (cam) expected.push_back(3);
        expected.push_back(4);
        std::vector<int> forward{VisiblePage(f)};
        EXPECT_FALSE(f.btnPrevious->enabled());
        while (f.CurrentPage() != TAVWizardModel::kFinish && forward.size() < 8) {
          f.btnNext->Click();
          forward.push_back(VisiblePage(f));
          EXPECT_TRUE(f.btnPrevious->enabled());
          if (f.CurrentPage() == TAVWizardModel::kAudioTest) {
            EXPECT_EQ(f.RxSliderMic->enabled(), mic == 1);
            EXPECT_EQ(f.RxSliderSpk->enabled(), spk == 1);
          }
        }
        EXPECT_EQ(forward, expected);
        EXPECT_EQ(f.btnNext->Text(), "结束");
        std::vector<int> backward{VisiblePage(f)};
        while (f.CurrentPage() != TAVWizardModel::kWelcome && backward.size() < 8) {
          f.btnPrevious->Click();
          backward.push_back(VisiblePage(f));
          if (f.CurrentPage() != TAVWizardModel::kFinish) EXPECT_EQ(f.btnNext->Text(), "下一步(&N) >");
        }
        std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(backward, expected);
        EXPECT_FALSE(f.btnPrevious->enabled());
        const auto previews = std::count(camera.log.begin(), camera.log.end(), "StartPreview");
        EXPECT_EQ(previews, cam ? 2 : 0);  // once each way
        camera.log.clear();
        f.Hide();
      }
}

TEST_F(AVWizardFormTest, FinishStoresEachDeviceIndexAndNoneAsMinusOne) {
  OneCard(fake);
  TAVWizardForm& f = *Make(2, true, true);
  f.Show();
  f.ComboBox1->SetItemIndex(2);  // "Camera 1"
  camera.log.clear();
  f.ComboBox1->OnSelect();
  EXPECT_EQ(camera.log, (std::vector<std::string>{"Stop", "Bind 1"}));
  for (int i = 0; i < 4; ++i) f.btnNext->Click();
  ASSERT_EQ(f.CurrentPage(), TAVWizardModel::kFinish);
  store.writes.clear();
  f.btnNext->Click();
  EXPECT_EQ(store.writes, (std::vector<std::string>{"reg Software\\ZeviDava\\VideoDrvIndex=1", "AVSet.VideoDrvIndex=1",
                                                    "AVSet.AudioInDrvIndex=1", "AVSet.AudioOutDrvIndex=0"}));
  EXPECT_FALSE(IsWindowVisible(f.hwnd()));
  EXPECT_EQ(f.ModalResult, ui::mrOk);

  // "无" for the microphone stores -1; the sound page still comes for the speakers.
  TAVWizardForm& g = *Make(0, true, true);
  g.Show();
  g.ComboBox2->SetItemIndex(0);
  g.ComboBox2->OnSelect();
  g.btnNext->Click();
  g.btnNext->Click();
  EXPECT_EQ(g.CurrentPage(), TAVWizardModel::kAudioTest);
  EXPECT_FALSE(g.RxSliderMic->enabled());
  g.btnNext->Click();
  store.writes.clear();
  g.btnNext->Click();
  EXPECT_EQ(store.writes, (std::vector<std::string>{"reg Software\\ZeviDava\\VideoDrvIndex=-1",
                                                    "AVSet.VideoDrvIndex=-1", "AVSet.AudioInDrvIndex=-1",
                                                    "AVSet.AudioOutDrvIndex=0"}));
}

TEST_F(AVWizardFormTest, TheSoundPageSetsBothSlidersAndOnlyUserMovesWriteBack) {
  OneCard(fake);
  TAVWizardForm& f = *Make(0, true, true);
  f.Show();
  f.btnNext->Click();
  fake.log.clear();
  f.btnNext->Click();
  ASSERT_EQ(f.CurrentPage(), TAVWizardModel::kAudioTest);
  ASSERT_TRUE(f.mixer().MicFound());
  ASSERT_TRUE(f.mixer().SpeakerFound());
  const std::uint32_t micId = f.mixer().MicControl(), spkId = f.mixer().SpeakerControl();
  EXPECT_EQ(spkId, 1u);  // the speakers' volume, after the mute whose range is 1
  EXPECT_EQ(f.RxSliderMic->position(), 32767);
  EXPECT_EQ(f.RxSliderSpk->position(), 32767);
  EXPECT_EQ(fake.Find(0, micId)->values[0], 32767u);
  EXPECT_EQ(fake.Find(0, spkId)->values[0], 32767u);
  EXPECT_EQ(fake.Writes(), 2u);

  // The mixer's notice moves the slider without a write.
  fake.Find(0, micId)->values[0] = 1234;
  f.MixerControlChanged(0, micId);
  EXPECT_EQ(f.RxSliderMic->position(), 1234);
  EXPECT_EQ(fake.Writes(), 2u);
  f.MixerControlChanged(0, 999);  // not ours
  EXPECT_EQ(fake.Writes(), 2u);

  // A key on the speaker slider is the user's: its value goes to the control.
  SendMessageW(f.RxSliderSpk->hwnd(), WM_KEYDOWN, VK_RIGHT, 0);
  SendMessageW(f.RxSliderSpk->hwnd(), WM_KEYUP, VK_RIGHT, 0);
  EXPECT_EQ(f.RxSliderSpk->position(), 32768);
  EXPECT_EQ(fake.Find(0, spkId)->values[0], 32768u);
  EXPECT_EQ(fake.Writes(), 3u);

  // The meters follow a recorded block: -20000 gives 20 segments.
  std::vector<std::uint8_t> block(160, 0);
  block[10] = std::uint8_t(-20000 & 0xFF);
  block[11] = std::uint8_t((-20000 >> 8) & 0xFF);
  f.RecordedBlock(block.data(), block.size());
  EXPECT_EQ(f.PaintBox1->value(), 20000);
  EXPECT_EQ(f.PaintBox2->value(), 20000);
  UpdateWindow(f.hwnd());
  ui::SnapshotWindow(f, "av_wizard_sound_page");

  // Leaving the page: the loop-back and notices stop, and coming back sets 32767 again.
  f.btnPrevious->Click();
  EXPECT_TRUE(f.OpenedMixers().empty());
  EXPECT_FALSE(f.recorder().Active());
  f.btnNext->Click();
  EXPECT_EQ(f.RxSliderMic->position(), 32767);
  EXPECT_EQ(fake.Find(0, micId)->values[0], 32767u);
}

TEST_F(AVWizardFormTest, CreationFailuresAreLoggedWithTheirTextsAndTheFormStandsAlone) {
  test::LogCapture logs;
  camera.failNames = true;
  AVWizardDeps d;
  d.mixer = &fake;
  d.registry = &registry;
  d.ini = &store;
  d.camera = &camera;
  d.waveIns = []() -> std::vector<DeviceItem> { throw std::runtime_error("no wave-in"); };
  auto* f = new TAVWizardForm(nullptr, std::move(d));
  forms.push_back(f);
  EXPECT_TRUE(logs.Contains("TAVWizardForm FormCreate:  TSysDevEnumno enumerator"));
  EXPECT_TRUE(logs.Contains("TAVWizardForm FormCreate:  GetWavInDriverListno wave-in"));
  EXPECT_EQ(f->ComboBox1->count(), 1);
  EXPECT_EQ(f->ComboBox1->Item(0), "无");
  EXPECT_FALSE(f->ComboBox1->enabled());
  f->Show();
  EXPECT_EQ(f->Text(), "音频和视频调节向导");
  EXPECT_EQ(GetWindow(f->hwnd(), GW_OWNER), nullptr);
  const LONG_PTR ex = GetWindowLongPtrW(f->hwnd(), GWL_EXSTYLE);
  EXPECT_TRUE(ex & WS_EX_APPWINDOW);
  EXPECT_FALSE(ex & WS_EX_TOOLWINDOW);
  // Neither microphone nor speakers nor camera: straight from the devices to the end.
  f->btnNext->Click();
  f->btnNext->Click();
  EXPECT_EQ(f->CurrentPage(), TAVWizardModel::kFinish);
  // Cancel stops the camera and closes.
  camera.log.clear();
  f->btnCancle->Click();
  EXPECT_EQ(camera.log.front(), "Stop");
  EXPECT_FALSE(IsWindowVisible(f->hwnd()));
}

// Without a sound device (Wine's drivers off): winmm lists nothing, the sound page is skipped and
// every mixer query answers 0.
TEST_F(AVWizardFormTest, WithoutSoundDevicesTheSoundPageIsSkippedAndTheMixerReadsZero) {
  win::WinmmMixer winmm;
  AVWizardDeps d;
  d.mixer = &winmm;
  d.registry = &registry;
  d.ini = &store;
  auto* f = new TAVWizardForm(nullptr, std::move(d));
  forms.push_back(f);
  f->Show();
  EXPECT_EQ(f->ComboBox2->count(), 1);
  EXPECT_EQ(f->ComboBox3->count(), 1);
  EXPECT_FALSE(f->ComboBox2->enabled());
  f->btnNext->Click();
  f->btnNext->Click();
  EXPECT_EQ(f->CurrentPage(), TAVWizardModel::kFinish);
  EXPECT_FALSE(f->recorder().Active());
  TAudioSet audio(winmm);
  EXPECT_FALSE(audio.HasSpeakers());
  EXPECT_FALSE(audio.HasWaveIn());
  for (int kind = 0; kind < 5; ++kind) EXPECT_EQ(audio.GetVolume(kind), 0u);
  EXPECT_FALSE(audio.GetMicBoost());
}

// The program's opener: made once, shown modally each time, cancelled without storing anything.
TEST_F(AVWizardFormTest, TheHostMakesTheWizardOnceAndShowsItModally) {
  FakeCamera cams;
  cams.names = {"Camera 0"};
  AVWizardHost host(&cams);
  TAVWizardForm* first = nullptr;
  for (int run = 0; run < 2; ++run) {
    app.Post(nullptr, [&host, &first, run] {
      EXPECT_TRUE(host.form()->modal());
      EXPECT_EQ(host.Open(), ui::mrNone) << "a second open only brings it to the front";
      if (run == 0) first = host.form();
      EXPECT_EQ(host.form(), first);
      EXPECT_EQ(host.form()->CurrentPage(), TAVWizardModel::kWelcome);
      host.form()->btnNext->Click();
      host.form()->btnCancle->Click();
    });
    EXPECT_EQ(host.Open(), ui::mrCancel);
  }
  EXPECT_EQ(host.form()->ComboBox1->count(), 2);
  EXPECT_EQ(GetWindow(host.form()->hwnd(), GW_OWNER), nullptr);
}

TEST_F(AVWizardFormTest, ScreenshotsOfEveryPage) {
  OneCard(fake);
  TAVWizardForm& f = *Make(1, true, true);
  f.Show();
  for (int page = 0; page < 5; ++page) {
    ASSERT_EQ(f.CurrentPage(), page);
    if (page == TAVWizardModel::kAudioTest) {
      std::vector<std::uint8_t> block(160, 0);
      block[0] = 0x30;
      block[1] = 0x75;  // 30000: the meter reaches red
      f.RecordedBlock(block.data(), block.size());
    }
    UpdateWindow(f.hwnd());
    ui::SnapshotWindow(f, "av_wizard_page" + std::to_string(page));
    if (page < 4) f.btnNext->Click();
  }
  f.Button1->Click();
  EXPECT_EQ(camera.log.back(), "ShowProperties");
}

}  // namespace
}  // namespace rk
