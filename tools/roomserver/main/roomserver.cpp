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
  int port = 0;
  const char* portFile = nullptr;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--port") == 0) {
      port = std::atoi(argv[i + 1]);
    } else if (std::strcmp(argv[i], "--port-file") == 0) {
      portFile = argv[i + 1];
    } else {
      std::fprintf(stderr, "usage: roomserver [--port N] [--port-file FILE]\n");
      return 2;
    }
  }
  ::signal(SIGPIPE, SIG_IGN);
  auto listener = rk::linkserver::Listener::Open(port, 64);
  if (!listener) {
    std::fprintf(stderr, "roomserver: cannot listen on 127.0.0.1:%d\n", port);
    return 1;
  }
  rk::roomserver::RoomLogic room(
      [](int id, const std::string& message) {
        if (auto c = Connection(id)) c->Send(message);
      },
      [](int id) {
        if (auto c = Connection(id)) c->Shutdown();
      });
  if (portFile && !rk::linkserver::WritePortFile(portFile, listener->Port())) {
    std::fprintf(stderr, "roomserver: cannot write %s\n", portFile);
    return 1;
  }
  std::printf("roomserver on 127.0.0.1:%d\n", listener->Port());
  std::fflush(stdout);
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
