// The update download form under Wine against the test web server, with the real RoomEngine.dll:
// a signed update is downloaded with progress, checked and started (a stand-in that records its
// start) and the form closes; a tampered file, a 404, a 500, an endless body, a server that never
// answers and a missing service are refused with the error box and leave no file; closing during
// a download asks first and cancels.
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>

#include "client/UpdateDownload.h"
#include "client/win/DownloadForm.h"
#include "shared/win/Win32Platform.h"
#include "tests/support/ServerPort.h"
#include "ui/win/Answers.h"
#include "ui/win/Application.h"
#include "ui/tests/win/UiTestSupport.h"
#include "ui/win/Snapshot.h"

namespace rk {
namespace {

const std::string kWebRoot = RK_CLIENT_WEBROOT;
const char* const kQuestion = "MessageBox|提示|正在下载更新程序，您确定要退出？";
const std::string kErrorBox = std::string("MessageBox|Error|") + kDownloadError;

// The recorder, except that programs are really started.
class StartingRecorder : public ui::AnswerRecorder {
 public:
  bool StartProgram(const std::string& path, const std::string& arguments) override {
    AnswerRecorder::StartProgram(path, arguments);
    return ui::SystemAnswers().StartProgram(path, arguments);
  }
};

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

class DownloadFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    port = test::ServerPort("clientweb");
    ASSERT_NE(port, 0) << "the clientweb fixture is missing";
    char base[MAX_PATH];
    GetTempPathA(sizeof base, base);
    static int serial = 0;
    dir = std::string(base) + "dlform" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++serial) + "\\";
    CreateDirectoryA(dir.c_str(), nullptr);
    std::string key;
    ASSERT_TRUE(files.ReadFile(RK_UPDATE_KEY, key));
    ASSERT_TRUE(files.WriteFile(dir + kUpdateKeyFileName, key));
  }
  void TearDown() override {
    if (form) ui::Form::Free(form);
    for (const char* name : {"update.exe", "update.exe.sig", "update.tmp", "update.exe.tmp", "update-ran.txt",
                             kUpdateKeyFileName})
      DeleteFileA((dir + name).c_str());
    RemoveDirectoryA(dir.c_str());
  }

  TfrmDownload::Setup SetupFor(const std::string& path) {
    TfrmDownload::Setup s;
    s.programDir = dir;
    s.url = "http://127.0.0.1:" + std::to_string(port) + path;
    return s;
  }

  // Shows the form modally; a watchdog ends the run after `ceilingMs` (a failure).
  int Run(TfrmDownload::Setup setup, DWORD ceilingMs = 30000) {
    form = new TfrmDownload(nullptr, std::move(setup));
    ui::Timer watchdog(ceilingMs, true);
    watchdog.OnTimer = [this] {
      timedOut = true;
      form->ModalResult = ui::mrAbort;
    };
    const DWORD start = GetTickCount();
    const int result = form->ShowModal();
    elapsedMs = GetTickCount() - start;
    EXPECT_FALSE(timedOut) << "the form was still open after the ceiling";
    return result;
  }

  // The error box closes the form after checking that the form was open when it came.
  void CloseOnError() {
    answers.Pump = [this](const std::string& call) {
      if (call != kErrorBox) return;
      openAtError = form && IsWindowVisible(form->hwnd());
      app.Post(form, [this] { form->Close(); });
    };
  }

  int Count(const std::string& call) const { return static_cast<int>(std::count(answers.log.begin(), answers.log.end(), call)); }

  ui::Application app;
  StartingRecorder answers;
  win::Win32FileSystem files;
  int port = 0;
  std::string dir;
  TfrmDownload* form = nullptr;
  bool timedOut = false, openAtError = false;
  DWORD elapsedMs = 0;
};

TEST_F(DownloadFormTest, ASignedUpdateIsDownloadedWithProgressCheckedAndStarted) {
  std::string served;
  ASSERT_TRUE(files.ReadFile(kWebRoot + "hall/download/setup.exe", served));
  ASSERT_GT(served.size(), 10000u);

  // The body comes in small paced pieces: the screenshot shows the form part way.
  int seenGauge = 0;
  bool shot = false;
  ui::Timer watch(20, true);
  watch.OnTimer = [&] {
    if (!form) return;
    seenGauge = std::max(seenGauge, form->Gauge->position());
    if (!shot && form->Gauge->position() >= 30) shot = ui::SnapshotWindow(*form, "download");
  };
  TfrmDownload::Setup setup = SetupFor("/slow/setup.exe");
  ASSERT_TRUE(files.ReadFile(RK_TEST_ANIMATION, setup.animation));
  EXPECT_EQ(Run(setup), ui::mrOk);
  watch.SetEnabled(false);
  EXPECT_TRUE(shot);
  EXPECT_GE(seenGauge, 30);

  EXPECT_TRUE(form->done());
  // Its own task-bar button, a minimise box and a system menu.
  EXPECT_TRUE(GetWindowLongW(form->hwnd(), GWL_EXSTYLE) & WS_EX_APPWINDOW);
  EXPECT_TRUE(GetWindowLongW(form->hwnd(), GWL_STYLE) & WS_MINIMIZEBOX);
  EXPECT_TRUE(GetWindowLongW(form->hwnd(), GWL_STYLE) & WS_SYSMENU);
  EXPECT_EQ(form->Text(), "软件更新");
  EXPECT_GT(form->imgDownLoad->picture().frameCount(), 1u);
  EXPECT_FALSE(IsWindowVisible(form->hwnd()));
  EXPECT_EQ(form->pathToRun(), dir + "update.exe");
  EXPECT_EQ(form->lblSize->Text(), std::to_string(served.size() / 1000));
  EXPECT_EQ(form->Gauge->position(), 100);
  EXPECT_EQ(form->lblProgress->Text(), "100% 正在下载");
  std::string written;
  ASSERT_TRUE(files.ReadFile(dir + "update.exe", written));
  EXPECT_TRUE(written == served);

  form->Close();  // after the download: no question
  ASSERT_EQ(answers.log.size(), 1u);  // no box, no question: one start
  EXPECT_EQ(answers.log[0], "StartProgram|" + dir + "update.exe|");
  // The stand-in ran from the program folder.
  std::string ran;
  for (DWORD start = GetTickCount(); GetTickCount() - start < 20000 && !files.ReadFile(dir + "update-ran.txt", ran);)
    Sleep(20);
  EXPECT_EQ(ran, "\"" + dir + "update.exe\"");
}

TEST_F(DownloadFormTest, RefusedDownloadsShowTheErrorOnceAndLeaveNoFile) {
  struct Case {
    const char* name;
    const char* path;
    std::string library = kEngineLibraryName;
    std::int32_t cap = kMaxUpdateBytes;
    std::uint32_t stall = kUpdateStallSeconds;
  } cases[] = {
      {"tampered program", "/tampered/setup.exe"},
      {"program 404", "/missing/setup.exe"},
      {"signature 500", "/broken/setup.exe"},
      {"no signature at all", "/hall/download/nothing.exe"},
      {"endless body", "/endless/setup.exe", kEngineLibraryName, 300 * 1000},
      {"endless signature", "/endlesssig/setup.exe"},
      {"server never answers", "/hung/setup.exe", kEngineLibraryName, kMaxUpdateBytes, 2},
      {"no download service", "/hall/download/setup.exe", "NoSuchEngine.dll"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    answers.log.clear();
    openAtError = false;
    CloseOnError();
    TfrmDownload::Setup setup = SetupFor(c.path);
    setup.engineLibrary = c.library;
    setup.maxUpdateBytes = c.cap;
    setup.stallSeconds = c.stall;
    EXPECT_EQ(Run(setup), ui::mrCancel);
    EXPECT_LT(elapsedMs, 15000u);
    EXPECT_EQ(Count(kErrorBox), 1);
    EXPECT_EQ(answers.log.size(), 1u);  // no question after a failure, no start
    EXPECT_TRUE(openAtError);
    EXPECT_FALSE(form->done());
    for (const char* name : {"update.exe", "update.exe.sig", "update.tmp", "update.exe.tmp"})
      EXPECT_FALSE(Exists(dir + name)) << name;
    EXPECT_FALSE(Exists(dir + "update-ran.txt"));
    ui::Form::Free(form);
    form = nullptr;
  }
}

TEST_F(DownloadFormTest, ClosingDuringADownloadAsksAndYesCancelsIt) {
  // 否 keeps the form downloading; 是 cancels the hung transfer at once.
  for (int button : {IDNO, IDYES}) {
    ui::AnswerRecorder::Answer a;
    a.button = button;
    answers.script.push_back(a);
  }
  DWORD yesAt = 0;
  int asked = 0;
  answers.Pump = [&](const std::string& call) {
    if (call != kQuestion) return;
    if (++asked == 2) yesAt = GetTickCount();
  };
  ui::Timer closer(50, true);
  closer.OnTimer = [&] {
    if (!form || !form->downloadingProgram() || !IsWindowVisible(form->hwnd())) return;
    if (asked == 1) {
      EXPECT_TRUE(form->downloading());
    }
    if (asked < 2) form->btn1->Click();
  };
  EXPECT_EQ(Run(SetupFor("/hung/setup.exe")), ui::mrCancel);
  closer.SetEnabled(false);
  EXPECT_EQ(asked, 2);
  EXPECT_LT(GetTickCount() - yesAt, 5000u);
  EXPECT_EQ(Count(kQuestion), 2);
  EXPECT_EQ(answers.log.size(), 2u);
  EXPECT_FALSE(form->downloading());
  for (const char* name : {"update.exe", "update.exe.sig", "update.tmp"}) EXPECT_FALSE(Exists(dir + name)) << name;
}

TEST_F(DownloadFormTest, TheFiguresFollowTheServicesMessages) {
  form = new TfrmDownload(nullptr, SetupFor("/hung/setup.exe"));
  form->Show();
  ASSERT_TRUE(ui::test::PumpUntil(app, [&] { return form->downloadingProgram(); }, 15000));
  const WPARAM task = form->taskId();
  auto post = [&](UINT message, WPARAM id, LPARAM value) {
    PostMessageW(form->hwnd(), message, id, value);
    app.ProcessMessages();
  };
  post(WM_DOWNLOAD_BEGIN, task, 2500000);
  EXPECT_EQ(form->lblSize->Text(), "2500");
  EXPECT_EQ(form->lblSpeed->Text(), "0");
  post(WM_DOWNLOAD_PROGRESS, task, 1250000);
  EXPECT_EQ(form->Gauge->position(), 50);
  EXPECT_EQ(form->lblProgress->Text(), "50% 正在下载");
  post(WM_DOWNLOAD_PROGRESS, task + 1, 2000000);  // another task's: ignored
  EXPECT_EQ(form->Gauge->position(), 50);
  post(WM_DOWNLOAD_PROGRESS, task, 3000000);  // more than announced: never over 100
  EXPECT_EQ(form->Gauge->position(), 100);
  post(WM_DOWNLOAD_BEGIN, task, 999);  // below 1000 bytes: 0
  post(WM_DOWNLOAD_PROGRESS, task, 999);
  EXPECT_EQ(form->Gauge->position(), 0);
  EXPECT_EQ(form->lblSize->Text(), "0");
  EXPECT_TRUE(answers.log.empty());
}

TEST_F(DownloadFormTest, FreeingTheFormMidDownloadCancelsItAndLeavesNoFile) {
  form = new TfrmDownload(nullptr, SetupFor("/hung/setup.exe"));
  form->Show();
  ASSERT_TRUE(ui::test::PumpUntil(app, [&] { return form->downloadingProgram(); }, 15000));
  EXPECT_TRUE(Exists(dir + "update.exe.sig"));  // the signature came first
  const DWORD start = GetTickCount();
  ui::Form::Free(form);
  form = nullptr;
  EXPECT_LT(GetTickCount() - start, 5000u);
  for (const char* name : {"update.exe", "update.exe.sig", "update.tmp"}) EXPECT_FALSE(Exists(dir + name)) << name;
  EXPECT_TRUE(answers.log.empty());
}

}  // namespace
}  // namespace rk
