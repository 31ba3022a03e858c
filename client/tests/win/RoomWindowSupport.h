// Shared pieces of the room window's tests: the program and temporary folders, a hall without its
// navigation list, the room's required environment, a room window logging in on loopback, a fixture
// with real engines on one of the tests' room servers, the fake engines' entry report and the chat
// panes' kept lines.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "client/win/ClientEngineHelper.h"
#include "client/win/RoomForm.h"
#include "shared/win/Win32Platform.h"
#include "tests/support/FakeClientEngine.h"
#include "tests/support/FakeHttp.h"
#include "ui/win/Answers.h"
#include "ui/win/Application.h"

namespace rk::test {

// The running program's folder, with its trailing backslash.
std::string ExeFolder();
// The temporary folder, with its trailing backslash.
std::string TempFolder();
// A hall window (not shown yet) on programDir and http, without the navigation list.
TfrmHall* NewHall(const std::string& programDir, IHttpClient& http, std::uint32_t ownVersion = 1);
// A room environment with only the parts a room requires.
RoomEnv BasicRoomEnv(const std::string& programDir, IRoomEngineFactory& engines, IClock& clock,
                     IFileSystem& files);
// A room window of hall that logs in on the loopback server with params.
TfrmRoom* OpenRoom(TfrmHall& hall, const RoomEnv& env, const THallRoomWindow::Params& params,
                   std::uint32_t reconnectMs = 8000);
// A shown hall and the real engines on the room server started by the CTest fixture of the given
// name (skipped without it); rooms log in with the password digest of "pw".
class RoomServerTest : public ::testing::Test {
 protected:
  explicit RoomServerTest(const char* server) : server_(server) {}
  void SetUp() override;
  void TearDown() override;
  // A room window of the hall entering roomId on the server (or on roomPort when given).
  TfrmRoom* OpenOnServer(std::int32_t roomId, std::int32_t user, const char* password, int roomPort = 0,
                         std::uint32_t reconnectMs = 8000);

  ui::Application app;
  ui::AnswerRecorder answers;
  FakeHttpClient http;
  TClientEngineHelper engines;
  win::Win32Clock clock;
  win::Win32FileSystem files;
  TfrmHall* hall = nullptr;
  int port = 0;

 private:
  const char* server_;
};

// A fake engine's report that it entered room 10086 "测试房间".
void ReportEntered(testing::FakeClientEngine& engine);
// Whether a kept line of the pane contains text.
bool PageHas(THtmlChatView& view, const std::string& text);

}  // namespace rk::test
