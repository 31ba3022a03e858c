// linkserver: the socket link's test server on 127.0.0.1. Tests script it over line-based control
// connections (see ControlSession.h); each control session gets data ports of its own.
//   linkserver --port N --port-file FILE
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "tools/linkserver/ControlSession.h"

namespace {

constexpr std::size_t kMaxLine = 8 * 1024 * 1024;

void ServeSession(int fd) {
  rk::linkserver::ControlSession session;
  std::string pending;
  char buffer[65536];
  while (!session.Ended()) {
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    pending.append(buffer, static_cast<std::size_t>(n));
    std::size_t eol;
    while (!session.Ended() && (eol = pending.find('\n')) != std::string::npos) {
      std::string reply = session.Execute(std::string_view(pending).substr(0, eol)) + "\n";
      pending.erase(0, eol + 1);
      for (std::string_view rest = reply; !rest.empty();) {
        ssize_t sent = ::send(fd, rest.data(), rest.size(), MSG_NOSIGNAL);
        if (sent <= 0) {
          ::close(fd);
          return;
        }
        rest.remove_prefix(static_cast<std::size_t>(sent));
      }
    }
    if (pending.size() > kMaxLine) break;
  }
  ::close(fd);
}

// Thread entry of one control session: a fault ends that session only.
void Serve(int fd) {
  try {
    ServeSession(fd);
  } catch (...) {
    std::fprintf(stderr, "linkserver: control session failed\n");
    ::close(fd);
  }
}

}  // namespace

int main(int argc, char** argv) {
  int exitCode = 0;
  auto control = rk::linkserver::StartServer("linkserver", argc, argv, exitCode);
  if (!control) return exitCode;
  for (;;) {
    int fd = control->Accept(1000);
    if (fd >= 0) std::thread(Serve, fd).detach();
  }
}
