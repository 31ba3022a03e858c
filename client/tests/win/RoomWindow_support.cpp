/*
 * Builds the hall, room environments and room windows that the room tests work with, and reads
 * back what a room window shows. A test obtains a hall first, then passes it with an environment
 * to OpenRoom, which sets up a room and starts its login. RoomServerTest runs the same path with
 * real engines against a server whose port is looked up by name.
 */
#include "client/tests/win/RoomWindowSupport.h"

#include <windows.h>

#include <cstring>

#include "shared/Md5.h"
#include "tests/support/ServerPort.h"

namespace rk::test {

std::string ExeFolder() {
  char folder[MAX_PATH];
  GetModuleFileNameA(nullptr, folder, sizeof folder);
  // The + 1 keeps the backslash: C:\t\a.exe gives C:\t\, so a file name can be appended directly.
  return std::string(folder, std::strrchr(folder, '\\') + 1);
}

std::string TempFolder() {
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  return temp;
}

TfrmHall* NewHall(const std::string& programDir, IHttpClient& http, std::uint32_t ownVersion) {
  HallEnv h;
  h.programDir = programDir;
  h.http = &http;
  h.ownVersion = ownVersion;
  h.navigation = false;
  return new TfrmHall(h);
}

RoomEnv BasicRoomEnv(const std::string& programDir, IRoomEngineFactory& engines, IClock& clock,
                     IFileSystem& files) {
  RoomEnv env;
  env.programDir = programDir;
  env.engines = &engines;
  env.clock = &clock;
  env.files = &files;
  return env;
}

TfrmRoom* OpenRoom(TfrmHall& hall, const RoomEnv& env, const THallRoomWindow::Params& params,
                   std::uint32_t reconnectMs) {
  constexpr std::uint32_t kLoopback = 0x0100007F;
  auto* room = new TfrmRoom(hall, env);
  EXPECT_TRUE(room->created());
  room->AddServer(kLoopback);
  room->SetReconnectInterval(reconnectMs);
  // Comes last because it starts the login, and an engine may answer inside this call; the server
  // must already be known by then.
  room->SetRoomParams(params);
  return room;
}

void RoomServerTest::SetUp() {
  port = ServerPort(server_);
  // Skipping returns from here with hall still null, yet TearDown runs all the same, hence its
  // check.
  if (port == 0) GTEST_SKIP() << "no " << server_ << " server fixture";
  hall = NewHall(TempFolder(), http);
  answers.log.clear();
  hall->Show();
}

void RoomServerTest::TearDown() {
  if (hall) ui::Form::Free(hall);
}

TfrmRoom* RoomServerTest::OpenOnServer(std::int32_t roomId, std::int32_t user, const char* password, int roomPort,
                                       std::uint32_t reconnectMs) {
  return OpenRoom(*hall, BasicRoomEnv(ExeFolder(), engines, clock, files),
                  {roomId, user, password, Md5::HexOf("pw"), static_cast<std::uint16_t>(roomPort ? roomPort : port), 0},
                  reconnectMs);
}

void ReportEntered(testing::FakeClientEngine& engine) {
  if (IClientViewSink* s = engine.Sink()) s->OnRoomEntered("测试房间", "", 10086, 100, 5, 50, 1010);
}

bool PageHas(THtmlChatView& view, const std::string& text) {
  // Each line is searched on its own, so text that spans two lines is not found.
  for (const auto& line : view.KeptLines().Lines())
    if (line.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace rk::test
