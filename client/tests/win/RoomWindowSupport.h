// Shared pieces of the room window's tests: the program and temporary folders, a hall without its
// navigation list, the room's required environment, a room window logging in on loopback, the
// fake engines' entry report and the chat panes' kept lines.
#pragma once
#include <cstdint>
#include <string>

#include "client/win/RoomForm.h"
#include "tests/support/FakeClientEngine.h"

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
// A fake engine's report that it entered room 10086 "测试房间".
void ReportEntered(testing::FakeClientEngine& engine);
// Whether a kept line of the pane contains text.
bool PageHas(THtmlChatView& view, const std::string& text);

}  // namespace rk::test
