// avdemo [--port N] [--peer PORT] [--open expert|video|audio|wizard] [--shot FILE]
// Our AV control in the room's video frames, beside the audio and video set-up windows (the
// advanced settings, the video set-up, the audio set window and the set-up wizard): the own
// stream published on 127.0.0.1:N (a free port when not given) and a viewer of it, and with --peer
// a viewer of another publisher (tools' avpeer). The buttons open the set-up windows; "AVSet.ini"
// is the one beside the program, which the AV control beside it reads too. With --open one of the
// windows is opened at start. With --shot the program waits for the viewer's pictures, saves the
// main window (or the opened window) as a PNG and ends: 0 when the pictures came, 1 when not.
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include <shellapi.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/AvSetIniFile.h"
#include "client/win/AVShowFrame.h"
#include "client/win/AVWizardForm.h"
#include "client/win/AudioSetForm.h"
#include "client/win/AvSetRegistry.h"
#include "client/win/ExpertSettingsForm.h"
#include "client/win/ResDll.h"
#include "client/win/VideoWizzardForm.h"
#include "client/win/WizardCamera.h"
#include "shared/win/DirectShowCamera.h"
#include "shared/win/OleScope.h"
#include "shared/win/Win32Platform.h"
#include "tests/support/FreePort.h"
#include "ui/win/Answers.h"
#include "ui/win/Application.h"
#include "ui/win/Button.h"
#include "ui/win/Form.h"
#include "ui/win/Label.h"
#include "ui/win/Make.h"
#include "ui/win/Snapshot.h"

namespace {

using namespace rk;

struct Options {
  std::uint16_t port = 0, peer = 0;
  std::wstring open, shot;
  bool ok = true;
};

bool ParsePort(const wchar_t* text, std::uint16_t& port) {
  wchar_t* end = nullptr;
  const long v = std::wcstol(text, &end, 10);
  if (!end || *end || v < 1 || v > 65535) return false;
  port = std::uint16_t(v);
  return true;
}

Options ParseArgs() {
  Options o;
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv) return o;
  for (int i = 1; i < argc; ++i) {
    const std::wstring a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == L"--port" && hasValue) o.ok = o.ok && ParsePort(argv[++i], o.port);
    else if (a == L"--peer" && hasValue) o.ok = o.ok && ParsePort(argv[++i], o.peer);
    else if (a == L"--open" && hasValue) o.open = argv[++i];
    else if (a == L"--shot" && hasValue) o.shot = argv[++i];
    else o.ok = false;
  }
  if (!o.open.empty() && o.open != L"expert" && o.open != L"video" && o.open != L"audio" && o.open != L"wizard")
    o.ok = false;
  LocalFree(argv);
  return o;
}

std::string ProgramFolder() {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring p(path, n);
  return ui::Narrow(p.substr(0, p.find_last_of(L"\\/") + 1));
}

// The demo's window: the frames on the left, one button per set-up window on the right.
class DemoForm : public ui::Form {
 public:
  DemoForm(const std::string& folder, TResDLL* art) : folder_(folder), art_(art), ini_(files_, folder + kAvSetFile) {
    SetCaption("音视频演示");
    SetClientSize(660, 244);
    own = NewFrame(8, 8);
    viewer = NewFrame(258, 8);
    lblOwn = ui::MakeLabel(this, "lblOwn", "自己的视频（发布）", 8, 218, 242);
    lblViewer = ui::MakeLabel(this, "lblViewer", "观看自己的视频", 258, 218, 242);

    // One entry per window.
    const struct {
      const char* caption;
      std::function<void()> open;
    } windows[] = {
        {"高级设置", [this] { OpenExpertSettings(); }},
        {"视频设备", [this] { OpenVideoWizzard(); }},
        {"音频设置", [this] { OpenAudioSet(); }},
        {"音视频向导", [this] { wizard_.Open(); }},
    };
    int y = 8;
    for (const auto& w : windows) {
      auto* b = ui::Make<ui::Button>(this, "btnWindow", w.caption);
      b->SetBounds(520, y, 120, 28);
      b->OnClick = w.open;
      y += 36;
    }
  }

  TframeAVShow* NewFrame(int x, int y) {
    auto* f = new TframeAVShow(this, folder_, "avdemo", art_);
    f->SetBounds(x, y, 242, 206);
    return f;
  }

  void OpenExpertSettings() {
    if (!expert) {
      AvSetupEnv env;
      env.programDir = folder_;
      env.files = &files_;
      expert = new TfrmExpertSettings(this, hwnd(), std::move(env));
    }
    expert->Show();
  }

  void OpenVideoWizzard() {
    if (!video) video = new TfrmVideoWizzard(this, hwnd(), registry_, ini_, std::make_unique<win::DirectShowCamera>());
    video->Show();
  }

  void OpenAudioSet() { audio = audioSet_.Open(this, hwnd()); }
  // The wizard runs modally; onShown runs inside its loop.
  int OpenWizard() { return wizard_.Open(); }
  TAVWizardForm* wizard() const { return wizard_.form(); }

  static bool Showing(TframeAVShow& f) { return !f.imgFlash->visible() && !f.imgVideoBack->visible(); }

  TframeAVShow *own = nullptr, *viewer = nullptr, *peer = nullptr;
  ui::Label *lblOwn = nullptr, *lblViewer = nullptr;
  TfrmExpertSettings* expert = nullptr;
  TfrmVideoWizzard* video = nullptr;
  TfrmAudioSet* audio = nullptr;

 private:
  std::string folder_;
  TResDLL* art_;
  win::Win32FileSystem files_;
  win::AvSetRegistry registry_;
  AvSetIniFile ini_;
  AudioSetHost audioSet_;
  win::DirectShowCamera cameras_;
  WizardCamera wizardCamera_{cameras_};
  AVWizardHost wizard_{&wizardCamera_};
};

bool PumpUntil(ui::Application& app, const std::function<bool()>& done, DWORD ceilingMs) {
  const DWORD start = GetTickCount();
  while (!done()) {
    app.ProcessMessages();
    if (GetTickCount() - start > ceilingMs) return done();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return true;
}

int Usage() {
  fwprintf(stderr, L"usage: avdemo [--port N] [--peer PORT] [--open expert|video|audio|wizard] [--shot FILE]\n");
  return 2;
}

int Run(const Options& o) {
  rk::win::OleScope ole;
  ui::Application app;
  const std::string folder = ProgramFolder();
  TResDLL art(folder + "ArtPack.dll");
  const std::uint16_t port = o.port ? o.port : rk::test::FreePort();
  DemoForm* form = nullptr;
  try {
    form = new DemoForm(folder, &art);
    form->Show();
    form->own->OpenVideo(true, 10001, "我自己", 60, 2010, 1, u"127.0.0.1", port, 100, 1);
    form->viewer->OpenVideo(false, 10001, "我自己", 60, 2010, 1, u"127.0.0.1", port, 100, 0);
    if (o.peer) {
      form->peer = form->NewFrame(8, 238);
      ui::MakeLabel(form, "lblPeer", "另一位用户", 8, 448, 242);
      form->SetClientSize(660, 474);
      form->peer->OpenVideo(false, 20001, "远方的朋友", 60, 0, 1, u"127.0.0.1", o.peer, 100, 0);
    }
  } catch (const std::exception& e) {
    fprintf(stderr, "avdemo: %s\n", e.what());
    if (form) ui::Form::Free(form);
    return 2;
  }
  if (o.open == L"expert") form->OpenExpertSettings();
  if (o.open == L"video") form->OpenVideoWizzard();
  if (o.open == L"audio") form->OpenAudioSet();
  if (o.open == L"wizard" && o.shot.empty()) form->OpenWizard();
  if (o.shot.empty()) {
    app.Run(*form);
    return 0;
  }
  const bool pictures = PumpUntil(app, [&] {
    return DemoForm::Showing(*form->own) && DemoForm::Showing(*form->viewer) && (!form->peer || DemoForm::Showing(*form->peer));
  }, 10000);
  PumpUntil(app, [] { return false; }, 400);  // a few more pictures and the spectrum strip
  HWND shown = form->hwnd();
  if (form->expert && form->expert->visible()) shown = form->expert->hwnd();
  if (form->video && form->video->visible()) shown = form->video->hwnd();
  if (form->audio && form->audio->visible()) shown = form->audio->hwnd();
  bool saved = false;
  if (o.open == L"wizard") {
    // The wizard's own modal loop runs the shot, then closes it.
    app.Post(form, [&] {
      PumpUntil(app, [] { return false; }, 300);
      if (TAVWizardForm* w = form->wizard()) {
        saved = ui::SnapshotHwnd(w->hwnd(), o.shot);
        w->Close();
      }
    });
    form->OpenWizard();
  } else {
    saved = ui::SnapshotHwnd(shown, o.shot);
  }
  if (!pictures) fprintf(stderr, "avdemo: no pictures in the frames\n");
  if (!saved) fprintf(stderr, "avdemo: the picture was not saved\n");
  ui::Form::Free(form);
  return pictures && saved ? 0 : 1;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  const Options o = ParseArgs();
  if (!o.ok) return Usage();
  return Run(o);
}
