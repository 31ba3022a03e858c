// roomserver: the room protocol's test server on 127.0.0.1 (see RoomLogic.h for what it plays).
//   roomserver --port N --port-file FILE
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "tools/linkserver/LinkSocket.h"
#include "tools/roomserver/RoomLogic.h"

namespace {

using rk::linkserver::FramedConnection;

std::mutex g_mutex;
std::map<int, std::shared_ptr<FramedConnection>> g_connections;

std::shared_ptr<FramedConnection> Connection(int id) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = g_connections.find(id);
  return it == g_connections.end() ? nullptr : it->second;
}

void Serve(rk::roomserver::RoomLogic& room, int id, std::shared_ptr<FramedConnection> connection) {
  std::string message;
  for (;;) {
    const auto status = connection->Receive(message, 500);
    if (status == FramedConnection::Status::Timeout) continue;
    if (status != FramedConnection::Status::Message) break;
    room.OnMessage(id, message);
  }
  room.OnClosed(id);
  std::lock_guard<std::mutex> lock(g_mutex);
  g_connections.erase(id);
}

}  // namespace

int main(int argc, char** argv) {
  int exitCode = 0;
  auto listener = rk::linkserver::StartServer("roomserver", argc, argv, exitCode);
  if (!listener) return exitCode;
  rk::roomserver::RoomLogic room(
      [](int id, const std::string& message) {
        if (auto c = Connection(id)) c->Send(message);
      },
      [](int id) {
        if (auto c = Connection(id)) c->Shutdown();
      });
  for (int next = 1;; ++next) {
    const int fd = listener->Accept(1000);
    if (fd < 0) continue;
    auto connection = std::make_shared<FramedConnection>(fd);
    {
      std::lock_guard<std::mutex> lock(g_mutex);
      g_connections[next] = connection;
    }
    std::thread(Serve, std::ref(room), next, connection).detach();
  }
}
