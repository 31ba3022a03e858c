// hallserver: the hall protocol's test server on 127.0.0.1 (see HallLogic.h for what it plays).
//   hallserver --port N --port-file FILE [--accounts FILE] [--version N] [--room host,port]...
//              [--preferred PORT]
// A connection whose first bytes are "CTRL\n" is a control session (answered "OK hallserver", then
// one command a line); every other connection speaks the framed hall protocol.
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tools/hallserver/HallLogic.h"
#include "tools/linkserver/LinkSocket.h"

namespace {

using rk::hallserver::HallLogic;
using rk::linkserver::FramedConnection;
using rk::linkserver::SendAll;
using rk::linkserver::ServeControlLines;

constexpr char kControlMark[] = "CTRL\n";
constexpr std::size_t kMaxLine = 64 * 1024;

void ServeLink(HallLogic& hall, int fd) {
  FramedConnection connection(fd);
  std::string message;
  for (;;) {
    const auto status = connection.Receive(message, 1000);
    if (status == FramedConnection::Status::Timeout) continue;
    if (status != FramedConnection::Status::Message) break;
    const std::string reply = hall.OnMessage(message);
    if (hall.HangingUp()) {
      connection.Shutdown();
      break;
    }
    if (!reply.empty()) connection.Send(reply);
  }
}

void Serve(HallLogic& hall, int fd) {
  try {
    char mark[sizeof kControlMark - 1];
    ssize_t n = ::recv(fd, mark, sizeof mark, MSG_PEEK | MSG_WAITALL);
    if (n == static_cast<ssize_t>(sizeof mark) && std::memcmp(mark, kControlMark, sizeof mark) == 0) {
      ::recv(fd, mark, sizeof mark, MSG_WAITALL);
      if (SendAll(fd, "OK hallserver\n"))
        ServeControlLines(fd, kMaxLine, [&hall](const std::string& line) { return hall.Execute(line); });
      ::close(fd);
    } else {
      ServeLink(hall, fd);  // the connection closes the socket
    }
  } catch (...) {
    std::fprintf(stderr, "hallserver: connection failed\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  static HallLogic hall;
  std::vector<char*> rest = {argv[0]};
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--accounts" && hasValue) {
      hall.SetAccountsFile(argv[++i]);
    } else if (a == "--version" && hasValue) {
      hall.SetRequiredVersion(static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 0)));
    } else if (a == "--room" && hasValue) {
      hall.AddRoom(argv[++i]);
    } else if (a == "--preferred" && hasValue) {
      hall.SetPreferredPort(static_cast<std::uint16_t>(std::atoi(argv[++i])));
    } else {
      rest.push_back(argv[i]);
    }
  }
  int exitCode = 0;
  auto listener = rk::linkserver::StartServer("hallserver", static_cast<int>(rest.size()), rest.data(), exitCode);
  if (!listener) return exitCode;
  for (;;) {
    const int fd = listener->Accept(1000);
    if (fd >= 0) std::thread(Serve, std::ref(hall), fd).detach();
  }
}
