// RoomDemo: two users enter a room on a room server through RoomEngine.dll, the room owner says a
// few lines, and every view sink call of the other user is printed (texts as UTF-8).
//   RoomDemo.exe --port N [--user ID] [--room ID] [--say TEXT]... [--seconds S]
#include "shared/win/ModuleFolder.h"  // winsock2.h and windows.h, in that order

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "shared/ClientEngineInf.h"
#include "shared/TextCodec.h"
#include "tests/support/FakeViewSink.h"

namespace {

constexpr std::int32_t kLoopback = 0x0100007F;  // 127.0.0.1 in network order

void Print(const rk::test::SinkCall& call) {
  std::string line = call.method + "(";
  for (std::size_t i = 0; i < call.args.size(); ++i) {
    if (i) line += ", ";
    if (const auto* n = std::get_if<std::int64_t>(&call.args[i]))
      line += std::to_string(*n);
    else
      line += "\"" + rk::GbkToUtf8(std::get<std::string>(call.args[i])) + "\"";
  }
  line += ")\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

void Pump(DWORD ms) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < ms) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    Sleep(10);
  }
}

}  // namespace

int main(int argc, char** argv) {
  int port = 0, seconds = 5;
  std::int32_t user = 7, room = 10086;
  std::vector<std::string> lines;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i];
    if (key == "--port") port = std::atoi(argv[i + 1]);
    else if (key == "--user") user = std::atoi(argv[i + 1]);
    else if (key == "--room") room = std::atoi(argv[i + 1]);
    else if (key == "--seconds") seconds = std::atoi(argv[i + 1]);
    else if (key == "--say") lines.push_back(argv[i + 1]);  // the ANSI code page: GBK
  }
  if (port <= 0 || port > 65535) {
    std::fprintf(stderr, "usage: RoomDemo.exe --port N [--user ID] [--room ID] [--say TEXT]... [--seconds S]\n");
    return 2;
  }
  HMODULE dll = rk::LoadLibraryBeside("RoomEngine.dll", reinterpret_cast<const void*>(&Pump));
  auto create = dll ? reinterpret_cast<rk::CreateClientEngineFn>(
                          reinterpret_cast<void*>(GetProcAddress(dll, "CreateClientEngine")))
                    : nullptr;
  if (!create) {
    std::fprintf(stderr, "RoomDemo: RoomEngine.dll or its CreateClientEngine is missing\n");
    return 1;
  }
  // The viewer prints what its engine reports; the room owner (user 50) says the lines.
  struct Member {
    rk::test::FakeViewSink view;
    rk::IClientViewSink* sink = &view;
    rk::IClientEngine* engine = nullptr;
  } viewer, owner;
  viewer.view.onCall = Print;
  for (auto* m : {&viewer, &owner}) {
    create(&m->engine);
    if (!m->engine) {
      std::fprintf(stderr, "RoomDemo: no engine\n");
      return 1;
    }
    m->engine->SetViewSink(&m->sink);
    m->engine->AddServer(kLoopback);
    m->engine->EnterRoom(room, m == &viewer ? user : 50, "", "e10adc3949ba59abbe56e057f20f883e",
                         static_cast<std::uint16_t>(port), 0);
    Pump(800);
  }
  for (const auto& text : lines) {
    std::string html = "<FONT style=\"FONT-SIZE:9pt;COLOR:#000000\">" + text + "</FONT>";
    owner.engine->SendChat(0, "", 0, 0, html.c_str());
    Pump(300);
  }
  Pump(static_cast<DWORD>(seconds > 0 ? seconds : 1) * 1000);
  for (auto* m : {&owner, &viewer}) {
    m->engine->LeaveRoom();
    m->engine->DetachLink();
    m->sink = nullptr;
    m->engine->Release();
    Pump(200);
  }
  return 0;
}
