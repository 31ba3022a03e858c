// roomserver: the room protocol's test server on 127.0.0.1 (see RoomLogic.h for what it plays).
//   roomserver --port N --port-file FILE [--rooms FILE] [--accounts FILE] [--fixture DIR] [--bot]
//              [--residents] [--stream-port-base N] [--control-script FILE]
//   --rooms, --accounts  the files of RoomConfig.h
//   --fixture DIR        gift prices, names and kinds from DIR/GiftItem/gift.xml, seal types from
//                        DIR/Seal/seal.ini (the client's program folder layout)
//   --bot                a resident user in every room who greets newcomers and answers
//   --residents          a host, an administrator, a VIP, a registered and a hidden user in every room
//   --stream-port-base N mic streams on ports N + user ID mod 1000 (1 to 64536; default 9000), so
//                        that servers of parallel tests announce different ports
//   --control-script FILE control commands run before the server listens (ControlScript.h); a line
//                        answered other than OK is reported on stderr with its line number
// A connection whose first bytes are "CTRL\n" is a control session (answered "OK roomserver", then
// one command a line; RoomControl.cpp lists them); every other connection speaks the room protocol.
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "client/GiftInfoManager.h"
#include "client/SealTable.h"
#include "shared/Platform.h"
#include "tools/linkserver/LinkSocket.h"
#include "tools/roomserver/ControlScript.h"
#include "tools/roomserver/RoomLogic.h"

namespace {

using rk::linkserver::FramedConnection;
using rk::linkserver::SendAll;
using rk::linkserver::ServeControlLines;

constexpr char kControlMark[] = "CTRL\n";
constexpr std::size_t kMaxLine = 64 * 1024;
// A client that stops reading holds the room's lock no longer than this at a send: then its
// connection is reset, so that the other clients and the control sessions go on.
constexpr int kSendTimeoutSeconds = 1;

std::mutex g_mutex;
std::map<int, std::shared_ptr<FramedConnection>> g_connections;

// Files on disk for the catalogue readers: their paths use "\", which becomes "/" here.
class DiskFiles : public rk::IFileSystem {
 public:
  bool FileExists(const std::string& path) override {
    std::ifstream f(Native(path), std::ios::binary);
    return f.good();
  }
  bool ReadFile(const std::string& path, std::string& bytes) override {
    std::ifstream f(Native(path), std::ios::binary);
    if (!f) return false;
    std::ostringstream s;
    s << f.rdbuf();
    bytes = s.str();
    return true;
  }
  bool WriteFile(const std::string&, std::string_view) override { return false; }

 private:
  static std::string Native(std::string p) {
    for (char& c : p) {
      if (c == '\\') c = '/';
    }
    return p;
  }
};

bool ReadText(const char* path, std::string& text) {
  DiskFiles files;
  return files.ReadFile(path, text);
}

std::shared_ptr<FramedConnection> Connection(int id) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = g_connections.find(id);
  return it == g_connections.end() ? nullptr : it->second;
}

void ServeLink(rk::roomserver::RoomLogic& room, int id, std::shared_ptr<FramedConnection> connection) {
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

void Serve(rk::roomserver::RoomLogic& room, int id, int fd) {
  try {
    char mark[sizeof kControlMark - 1];
    ssize_t n = ::recv(fd, mark, sizeof mark, MSG_PEEK | MSG_WAITALL);
    if (n == static_cast<ssize_t>(sizeof mark) && std::memcmp(mark, kControlMark, sizeof mark) == 0) {
      ::recv(fd, mark, sizeof mark, MSG_WAITALL);
      if (SendAll(fd, "OK roomserver\n"))
        ServeControlLines(fd, kMaxLine, [&room](const std::string& line) { return room.Execute(line); });
      ::close(fd);
      return;
    }
    timeval limit = {kSendTimeoutSeconds, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    auto connection = std::make_shared<FramedConnection>(fd);
    {
      std::lock_guard<std::mutex> lock(g_mutex);
      g_connections[id] = connection;
    }
    ServeLink(room, id, connection);
  } catch (...) {
    std::fprintf(stderr, "roomserver: connection failed\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  rk::roomserver::RoomOptions options;
  std::vector<char*> rest = {argv[0]};
  const char* scriptPath = nullptr;
  std::string script;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    std::string text;
    if ((a == "--rooms" || a == "--accounts") && hasValue) {
      if (!ReadText(argv[++i], text)) {
        std::fprintf(stderr, "roomserver: cannot read %s\n", argv[i]);
        return 2;
      }
      if (a == "--rooms") {
        options.rooms = rk::roomserver::ParseRooms(text);
      } else {
        options.accounts = rk::roomserver::ParseAccounts(text);
      }
    } else if (a == "--fixture" && hasValue) {
      const std::string dir = std::string(argv[++i]) + "/";
      DiskFiles files;
      rk::TGiftInfoManager gifts;
      if (gifts.LoadFromFile(files, dir + "GiftItem/gift.xml")) options.gifts = gifts.Gifts();
      rk::TSealTable seals;
      seals.Load(files, dir, nullptr);
      for (const auto& s : seals.Seals()) options.seals.emplace(s.id, rk::roomserver::RoomOptions::Seal{s.type, s.value});
    } else if (a == "--bot") {
      options.bot = true;
    } else if (a == "--residents") {
      options.residents = true;
    } else if (a == "--stream-port-base" && hasValue) {
      char* end = nullptr;
      const long base = std::strtol(argv[++i], &end, 10);
      if (!end || *end != '\0' || base < 1 || base > 65535 - 999) {
        std::fprintf(stderr, "roomserver: bad --stream-port-base %s\n", argv[i]);
        return 2;
      }
      options.streamPortBase = static_cast<std::uint16_t>(base);
    } else if (a == "--control-script" && hasValue) {
      scriptPath = argv[++i];
      if (!ReadText(scriptPath, script)) {
        std::fprintf(stderr, "roomserver: cannot read %s\n", scriptPath);
        return 2;
      }
    } else {
      rest.push_back(argv[i]);
    }
  }
  static rk::roomserver::RoomLogic room(
      [](int id, const std::string& message) {
        auto c = Connection(id);
        if (c && !c->Send(message)) c->Reset();  // a frame cut short: the stream is lost
      },
      [](int id) {
        if (auto c = Connection(id)) c->Shutdown();
      },
      std::move(options));
  // Scripted before the port file appears, so that whoever waits for it finds the room set up.
  if (scriptPath) {
    for (const auto& f : rk::roomserver::RunControlScript(room, script)) {
      std::fprintf(stderr, "roomserver: %s:%d: %s: %s\n", scriptPath, f.line, f.command.c_str(), f.answer.c_str());
    }
  }
  int exitCode = 0;
  auto listener = rk::linkserver::StartServer("roomserver", static_cast<int>(rest.size()), rest.data(), exitCode);
  if (!listener) return exitCode;
  for (int next = 1;; ++next) {
    const int fd = listener->Accept(1000);
    if (fd < 0) continue;
    std::thread(Serve, std::ref(room), next, fd).detach();
  }
}
