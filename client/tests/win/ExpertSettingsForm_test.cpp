// The advanced audio settings and the video set-up under Wine, on a fake mixer card and two fake
// cameras: the sliders show the mixer without writing it, the speech radio and the boost apply at
// once, "禁用" stores 2 (registry first, then "AVSet.ini") and the dialog opens again without a
// preview, the system volume program only when it exists; the registry adapter writes a DWORD.
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <map>
#include <string>
#include <vector>

#include "client/tests/MemoryFiles.h"
#include "client/win/AvSetRegistry.h"
#include "client/win/ExpertSettingsForm.h"
#include "tests/support/FakeCamera.h"
#include "tests/support/FakeMixer.h"
#include "ui/win/Answers.h"
#include "ui/win/Application.h"
#include "ui/win/Snapshot.h"

namespace rk {
namespace {

using test::FakeCamera;
using test::FakeMixer;

// A card with master, wave and microphone playback, stereo-mix and microphone recording.
struct Card {
  FakeMixer api;
  // Pointers into the controls that api holds, so a test can read a value after the dialog has
  // written it. A copied Card would still point into the first one's api.
  test::FakeControl *master, *wave, *micOut, *micOutMute, *boost, *stereo, *micIn, *micInMute, *lineInMute;
  Card() {
    auto& d = api.AddDevice(u"card");
    auto& spk = api.AddDestination(d, mixer::kDstSpeakers, u"Speakers");
    // The five volumes start at different values (30000, 20000, 10000, 40000, 50000), so a slider
    // tied to the wrong line shows a wrong position.
    master = &api.AddControl(d, spk.line, mixer::kVolume, 30000);
    auto& w = api.AddSource(d, spk, mixer::kSrcWaveOut, u"Wave");
    wave = &api.AddControl(d, w, mixer::kVolume, 20000);
    auto& mo = api.AddSource(d, spk, mixer::kSrcMicrophone, u"Mic");
    micOut = &api.AddControl(d, mo, mixer::kVolume, 10000);
    // Starts muted, as micInMute does, so that speech mode has to clear both; with 0 here the test
    // could not tell a write from no write.
    micOutMute = &api.AddControl(d, mo, mixer::kMute, 1);
    boost = &api.AddControl(d, mo, mixer::kOnOff, 0, mixer::kFlagUniform);
    auto& rec = api.AddDestination(d, mixer::kDstWaveIn, u"Recording");
    auto& st = api.AddSource(d, rec, mixer::kSrcAnalog, u"立体声混音");
    stereo = &api.AddControl(d, st, mixer::kVolume, 40000);
    // Despite its name this is the mute of the stereo mix recording line. It starts at 0 so that
    // speech mode has to set it.
    lineInMute = &api.AddControl(d, st, mixer::kMute, 0);
    auto& mi = api.AddSource(d, rec, mixer::kSrcMicrophone, u"Mic");
    micIn = &api.AddControl(d, mi, mixer::kVolume, 50000);
    micInMute = &api.AddControl(d, mi, mixer::kMute, 1);
  }
};

// The registry and the file system in one log, so that the order of writes shows.
struct Store : IAvSetRegistry, testing::MemoryFiles {
  std::vector<std::string> log;
  // Only logs the write. The value is not kept, so a later dialog in these tests gets the stored
  // choice from AVSet.ini alone.
  bool WriteInt(const std::string& key, const std::string& name, std::int32_t v) override {
    log.push_back("reg " + key + "\\" + name + "=" + std::to_string(v));
    return true;
  }
  // Logs the path and then stores the bytes, so the log gives the order and the files map gives
  // the content.
  bool WriteFile(const std::string& path, std::string_view bytes) override {
    log.push_back("file " + path);
    return MemoryFiles::WriteFile(path, bytes);
  }
};

// The room form is the owner of each dialog a test makes. TearDown runs before the members below
// are destroyed, so the forms are freed while the card and the store that Env() points to still
// exist.
class ExpertSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    room = new ui::Form;
    room->SetClientSize(600, 400);
    room->Show();
  }
  void TearDown() override { ui::Form::Free(room); }

  AvSetupEnv Env() {
    AvSetupEnv env;
    env.programDir = "C:\\prog\\";
    env.files = &store;
    env.mixer = &card.api;
    // The same object as env.files: one log then holds both kinds of write in the order they came.
    env.registry = &store;
    env.systemFolder = "C:\\sys";
    // Runs once for each video dialog that is set up. The raw pointer is noted before ownership
    // passes to the caller, so cameras[n] may be used only while the nth video dialog lives.
    env.cameras = [this] {
      auto c = std::make_unique<FakeCamera>(std::vector<std::string>{"USB 摄像头", "Cam B"});
      cameras.push_back(c.get());
      return c;
    };
    return env;
  }
  TfrmExpertSettings* Make() { return new TfrmExpertSettings(room, room->hwnd(), Env()); }
  // What a person's change does: the control changes, then its parent hears of it.
  static void Pick(ui::ComboBox* box, int index) {
    // CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE a real choice would send is
    // sent by hand. Without it the list would change and the dialog would not hear of it.
    SendMessageW(box->hwnd(), CB_SETCURSEL, WPARAM(index), 0);
    SendMessageW(GetParent(box->hwnd()), WM_COMMAND, MAKEWPARAM(box->id(), CBN_SELCHANGE), LPARAM(box->hwnd()));
  }
  static void Drag(ui::TrackBar* bar, int to) {
    SendMessageW(bar->hwnd(), TBM_SETPOS, TRUE, to);
    // TBM_SETPOS sends no scroll message either. The position half of this one is 0, so a handler
    // gets the new value, such as 1234, only by asking the bar itself.
    SendMessageW(GetParent(bar->hwnd()), WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, 0), LPARAM(bar->hwnd()));
  }
  static void Click(ui::Control* c) { SendMessageW(c->hwnd(), BM_CLICK, 0, 0); }

  ui::Application app;
  ui::Form* room = nullptr;
  Card card;
  Store store;
  std::vector<FakeCamera*> cameras;  // owned by the video dialogs
};

TEST_F(ExpertSettingsTest, ShowingReadsTheMixerAndEveryUserChangeAppliesAtOnce) {
  TfrmExpertSettings* dlg = Make();
  EXPECT_EQ(dlg->Text(), "高级设置");
  EXPECT_EQ(GetWindow(dlg->hwnd(), GW_OWNER), room->hwnd());
  EXPECT_TRUE(dlg->crbOK->checked());
  dlg->Show();
  EXPECT_EQ(dlg->tbMasterVolume->position(), 30000);
  EXPECT_EQ(dlg->tbWaveVolume->position(), 20000);
  EXPECT_EQ(dlg->tbMicOutVolume->position(), 10000);
  EXPECT_EQ(dlg->tbStereoVolume->position(), 40000);
  EXPECT_EQ(dlg->tbMicInVolume->position(), 50000);
  EXPECT_FALSE(dlg->crbMicPhoneIncrease->checked());
  // Moving five sliders to the mixer's values must not count as a user's change, or merely opening
  // the dialog would write to the card.
  EXPECT_EQ(card.api.Writes(), 0u) << "showing writes nothing";
  EXPECT_TRUE(ui::SnapshotWindow(*dlg, "expert_settings"));

  Click(dlg->crbSay);  // no button press needed
  EXPECT_TRUE(dlg->crbSay->checked());
  EXPECT_FALSE(dlg->crbOK->checked());
  EXPECT_EQ(card.micInMute->values[0], 0u) << "speech mode: the microphone records";
  EXPECT_EQ(card.micOutMute->values[0], 0u);
  EXPECT_NE(card.lineInMute->values[0], 0u) << "and the stereo mix does not";
  Click(dlg->crbSong);
  EXPECT_NE(card.micOutMute->values[0], 0u) << "music mode mutes the microphone";

  Click(dlg->crbMicPhoneIncrease);
  EXPECT_TRUE(dlg->crbMicPhoneIncrease->checked());
  EXPECT_NE(card.boost->values[0], 0u) << "the state the box shows after the click";
  Click(dlg->crbMicPhoneIncrease);
  EXPECT_EQ(card.boost->values[0], 0u);

  Drag(dlg->tbWaveVolume, 1234);
  EXPECT_EQ(card.wave->values[0], 1234u);
  Drag(dlg->tbMicInVolume, 65535);
  // Reads the second channel where the other checks read the first: a drag has to reach both.
  EXPECT_EQ(card.micIn->values[1], 65535u);

  // Shown again: the sliders follow the mixer as it is now, still without writing.
  card.master->values = {7, 7};
  dlg->bsSkinButton1->Click();
  EXPECT_FALSE(IsWindowVisible(dlg->hwnd()));
  // Counted after the dialog is hidden, so that the comparison below covers the second showing
  // alone.
  const std::size_t writes = card.api.Writes();
  dlg->Show();
  EXPECT_EQ(dlg->tbMasterVolume->position(), 7);
  EXPECT_EQ(card.api.Writes(), writes);
}

TEST_F(ExpertSettingsTest, MoreVolumeStartsTheSystemProgramOnlyWhenItExists) {
  ui::AnswerRecorder answers;
  TfrmExpertSettings* dlg = Make();
  dlg->bsSkinLinkLabel1Click();
  EXPECT_TRUE(answers.log.empty());
  // The content does not matter, only that the path now exists; the recorder logs the start and
  // runs nothing.
  store.files["C:\\sys\\sndvol32.exe"] = "MZ";
  dlg->bsSkinLinkLabel1Click();
  EXPECT_EQ(answers.log, (std::vector<std::string>{"StartProgram|C:\\sys\\sndvol32.exe|"}));
}

TEST_F(ExpertSettingsTest, TwoCamerasDisabledStoresTwoAndOpensAgainWithoutPreview) {
  TfrmExpertSettings* dlg = Make();
  dlg->Show();
  dlg->bsSkinLinkLabel2Click();
  TfrmVideoWizzard* video = dlg->videoWizzard();
  ASSERT_NE(video, nullptr);
  ASSERT_EQ(cameras.size(), 1u);
  FakeCamera& cam = *cameras[0];
  EXPECT_EQ(video->Text(), "视频设备");
  EXPECT_EQ(GetWindow(video->hwnd(), GW_OWNER), dlg->hwnd());
  EXPECT_TRUE(IsWindowVisible(video->hwnd()));
  // Two cameras and then "禁用", whose position is therefore the number of cameras. That is why
  // choosing it stores 2 here and 0 when none is listed.
  ASSERT_EQ(video->cmbDevice->count(), 3);
  EXPECT_EQ(video->cmbDevice->Item(0), "USB 摄像头");
  EXPECT_EQ(video->cmbDevice->Item(1), "Cam B");
  EXPECT_EQ(video->cmbDevice->Item(2), "禁用");
  EXPECT_EQ(video->cmbDevice->itemIndex(), 0) << "nothing stored: position 0";
  // The graph is stopped before a device is bound, even on the first opening, and it runs only
  // after the preview is rendered.
  EXPECT_EQ(cam.log, (std::vector<std::string>{"enumerate", "stop", "bind 0", "render", "run"}));
  EXPECT_EQ(cam.previewWindow, video->vwVideo->hwnd());
  EXPECT_TRUE(ui::SnapshotWindow(*video, "video_wizzard"));

  video->btnAdjust->Click();
  EXPECT_EQ(cam.pagesParent, video->hwnd());

  Pick(video->cmbDevice, 1);
  EXPECT_EQ(cam.bound, 1);
  EXPECT_TRUE(cam.running);
  Pick(video->cmbDevice, 2);  // "禁用"
  EXPECT_FALSE(cam.running);
  EXPECT_FALSE(video->previewing());
  store.log.clear();
  video->btnOK->Click();
  EXPECT_EQ(store.log, (std::vector<std::string>{"reg Software\\ZeviDava\\VideoDrvIndex=2", "file C:\\prog\\AVSet.ini"}))
      << "the registry before the file";
  EXPECT_EQ(store.files["C:\\prog\\AVSet.ini"], "[AVSet]\r\nVideoDrvIndex=2\r\n");
  EXPECT_FALSE(IsWindowVisible(video->hwnd()));
  EXPECT_EQ(cam.log.back(), "stop") << "closing stops the graph";

  // The link again: the same dialog, "禁用" still chosen, nothing bound.
  cam.log.clear();
  dlg->bsSkinLinkLabel2Click();
  EXPECT_EQ(dlg->videoWizzard(), video);
  EXPECT_EQ(video->cmbDevice->itemIndex(), 2);
  // No "enumerate": the list made at the first opening is kept. "stop" comes even though nothing
  // was running.
  EXPECT_EQ(cam.log, (std::vector<std::string>{"stop"}));

  // 取消 stores nothing.
  Pick(video->cmbDevice, 0);
  store.log.clear();
  // Picking position 0 was a change on screen only. The file still holds 2, which the next dialog
  // reads.
  video->btnCancel->Click();
  EXPECT_TRUE(store.log.empty());
  EXPECT_FALSE(cam.running);

  // A new dialog reads the stored "禁用" and shows no preview.
  ui::Form::Free(dlg);
  // The old dialog took its video dialog and camera with it, so video and cam must not be used
  // from here on; the checks go through dlg and cameras[1].
  dlg = Make();
  dlg->bsSkinLinkLabel2Click();
  ASSERT_EQ(cameras.size(), 2u);
  EXPECT_EQ(dlg->videoWizzard()->cmbDevice->itemIndex(), 2);
  // The devices are listed but none is bound, since the stored 2 selects "禁用" before a preview
  // could start.
  EXPECT_EQ(cameras[1]->log, (std::vector<std::string>{"enumerate", "stop"}));
  dlg->videoWizzard()->btnAdjust->Click();  // nothing bound: no pages, no failure
  EXPECT_EQ(cameras[1]->pagesParent, nullptr);

  // A stored position outside the list: no selection, no preview; 确定 then stores -1.
  store.files["C:\\prog\\AVSet.ini"] = "[AVSet]\r\nVideoDrvIndex=9\r\n";
  ui::Form::Free(dlg);
  dlg = Make();
  dlg->bsSkinLinkLabel2Click();
  // The list has positions 0 to 2, so 9 matches none and is not pulled back to the nearest one.
  EXPECT_EQ(dlg->videoWizzard()->cmbDevice->itemIndex(), -1);
  EXPECT_FALSE(dlg->videoWizzard()->previewing());
  store.log.clear();
  dlg->videoWizzard()->btnOK->Click();
  // The first entry is the registry write, as the order above requires; -1 is the list's "no
  // selection" passed on as it is.
  EXPECT_EQ(store.log.front(), "reg Software\\ZeviDava\\VideoDrvIndex=-1");
}

TEST_F(ExpertSettingsTest, WithTheSystemsCamerasNoneListedDisabledStoresTheCountZero) {
  AvSetupEnv env = Env();
  // With no factory the dialog looks for real devices, so the counts below hold only on a machine
  // without a camera.
  env.cameras = nullptr;  // DirectShow's: this machine has no camera
  auto* dlg = new TfrmExpertSettings(room, room->hwnd(), std::move(env));
  dlg->bsSkinLinkLabel2Click();
  TfrmVideoWizzard* video = dlg->videoWizzard();
  ASSERT_NE(video, nullptr);
  ASSERT_EQ(video->cmbDevice->count(), 1);
  EXPECT_EQ(video->cmbDevice->Item(0), "禁用");
  // Nothing is stored, so position 0 is chosen as before, but with no camera listed that position
  // is "禁用" and no preview starts.
  EXPECT_EQ(video->cmbDevice->itemIndex(), 0);
  EXPECT_FALSE(video->previewing());
  video->btnAdjust->Click();  // no filter: nothing opens
  video->btnOK->Click();
  EXPECT_EQ(store.files["C:\\prog\\AVSet.ini"], "[AVSet]\r\nVideoDrvIndex=0\r\n");
}

TEST(AvSetRegistry, WritesADwordUnderAKeyItCreates) {
  // Stands in for the root key, so the writes land under Software\RkTests and the user's own
  // Software\ZeviDava stays untouched.
  HKEY scratch = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\RkTests\\AvSetRegistry", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &scratch, nullptr),
            ERROR_SUCCESS);
  win::AvSetRegistry reg(scratch);
  EXPECT_TRUE(reg.WriteInt(kAvSetRegistryKey, kVideoDrvIndex, -1));
  DWORD value = 0, size = sizeof value, type = 0;
  // RRF_RT_ANY accepts whatever type is there, which leaves the type to the check below instead of
  // failing the read.
  EXPECT_EQ(RegGetValueW(scratch, L"Software\\ZeviDava", L"VideoDrvIndex", RRF_RT_ANY, &type, &value, &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, DWORD(REG_DWORD));
  // -1 read back as an unsigned DWORD: the same 32 bits, 0xFFFFFFFF.
  EXPECT_EQ(value, 0xFFFFFFFFu);
  EXPECT_FALSE(reg.WriteInt("\\Software\\ZeviDava", kVideoDrvIndex, 1)) << "a leading backslash";
  RegCloseKey(scratch);
  // Deletes the key together with the Software\ZeviDava made under it; RegDeleteKeyW would refuse
  // a key that has subkeys.
  RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\RkTests\\AvSetRegistry");
}

}  // namespace
}  // namespace rk
