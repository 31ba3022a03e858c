// The update path from the hall login to the started update program, under Wine with the real hall
// server, the engine's download service and the web server: the hall server wants another version,
// the user answers 是, the signed program is downloaded and checked, started, and the hall closes.
#include "client/win/HallLoginHost.h"

#include <gtest/gtest.h>

#include "client/UpdateDownload.h"
#include "client/win/HallForm.h"
#include "shared/win/Win32Platform.h"
#include "socketlink/tests/win/LinkTestSupport.h"
#include "tests/support/FakeHttp.h"
#include "tests/support/LinkServerClient.h"
#include "tests/support/ServerPort.h"
#include "ui/win/Answers.h"
#include "ui/win/Application.h"

namespace rk {
namespace {

TEST(HallUpdate, AnotherVersionIsDownloadedCheckedStartedAndTheHallCloses) {
  const int hallPort = test::ServerPort("hallserver"), webPort = test::ServerPort("clientweb");
  if (hallPort == 0 || webPort == 0) GTEST_SKIP() << "no hall or web server fixture";
  char base[MAX_PATH];
  GetTempPathA(sizeof base, base);
  // The process id keeps parallel runs apart; the trailing backslash is needed because file names
  // are appended to dir as they are.
  const std::string dir = std::string(base) + "hallupdate" + std::to_string(GetCurrentProcessId()) + "\\";
  CreateDirectoryA(dir.c_str(), nullptr);
  win::Win32FileSystem files;
  std::string key;
  ASSERT_TRUE(files.ReadFile(RK_UPDATE_KEY, key));
  ASSERT_TRUE(files.WriteFile(dir + kUpdateKeyFileName, key));
  ASSERT_TRUE(files.WriteFile(dir + "loginsl.dat", "[server]\r\nServerCount=1\r\nServer1=127.0.0.1\r\nServerPort=" +
                                                       std::to_string(hallPort) + "\r\n"));
  test::LinkServerClient control;
  ASSERT_TRUE(control.Open(hallPort));
  ASSERT_EQ(control.Command("CTRL"), "OK hallserver");
  ASSERT_EQ(control.Command("VERSION 67108866"), "OK");  // 4.0.0.2

  ui::Application app;
  ui::AnswerRecorder answers;
  // Queued before the login starts, because the question comes up inside the message pump, where
  // the test cannot step in to answer.
  answers.script.push_back({IDYES});  // 是: update now
  test::FakeHttpClient pages;
  HallEnv env;
  env.programDir = dir;
  env.http = &pages;
  // 0x04000001 is 67108865, one below the 67108866 set on the server, so the versions differ.
  env.ownVersion = 0x04000001;
  env.navigation = false;
  auto* hall = new TfrmHall(env);
  DownloadFormSetup update;
  update.programDir = dir;
  // The program comes from the real web server as setup.exe and is stored beside the hall as
  // update.exe.
  update.url = "http://127.0.0.1:" + std::to_string(webPort) + "/hall/download/setup.exe";
  THallLoginHost host(*hall, update);
  win::Win32Directories dirs;
  win::DpapiProtector dpapi;
  UserStore store(dir, files, dirs, dpapi);
  UserFonts fonts(store);
  LoginSettings settings;
  settings.programDir = dir;
  auto* login = new TfrmLogin(hall, host, store, fonts, files, pages, settings);
  hall->SetLoginForm(login);
  hall->Show();
  login->StartLogin({"12345", "secret"});

  auto started = [&] {
    for (const auto& line : answers.log)
      if (line.rfind("StartProgram|", 0) == 0) return true;
    return false;
  };
  const bool ok = test::PumpUntil(started, 60000);
  // Put back to 67108865 before the result is asserted, so that a failed wait does not leave the
  // hall server asking for the other version.
  control.Command("VERSION 67108865");
  ASSERT_TRUE(ok);
  // The question must be the first entry in the log, ahead of the program start.
  EXPECT_EQ(answers.log[0].rfind("MessageBox|提示|您的软件需要更新", 0), 0u) << answers.log[0];
  EXPECT_NE(std::find(answers.log.begin(), answers.log.end(), "StartProgram|" + dir + "update.exe|"), answers.log.end());
  std::string program;
  EXPECT_TRUE(files.ReadFile(dir + "update.exe", program));
  EXPECT_GT(program.size(), 1000u);
  // The hall is only hidden here and still has to be freed; login was created with it as owner and
  // gets no Free of its own.
  ASSERT_TRUE(test::PumpUntil([&] { return !hall->visible(); }));  // the hall closes for the update

  ui::Form::Free(hall);
  for (const char* name : {"update.exe", "update.exe.sig", "loginsl.dat", kUpdateKeyFileName, "lastlogin.dat"})
    DeleteFileA((dir + name).c_str());
}

}  // namespace
}  // namespace rk
