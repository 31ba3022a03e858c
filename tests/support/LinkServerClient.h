// Test-side client of the link server's control protocol (tools/linkserver/ControlSession.h), for
// Windows tests under Wine and native tests alike. Blocking, 127.0.0.1 only.
#pragma once
#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <string>
#include <string_view>

namespace rk::test {

// Speaks a line protocol over one blocking TCP socket: Command writes a line and reads one back,
// and the methods after it build the command text and turn the reply into a number, a bool or
// bytes. Open has to succeed first; until then fd_ holds kBad and commands return their failure
// values. Replies are matched to commands by order alone, through the shared pending_ buffer, and
// nothing here locks, so calls must not overlap across threads.
class LinkServerClient {
 public:
  LinkServerClient() {
#ifdef _WIN32
    WSADATA data;
    started_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
#endif
  }
  ~LinkServerClient() {
    CloseSocket();
#ifdef _WIN32
    // Only a successful WSAStartup may be paired with WSACleanup, and the socket has to be closed
    // before it.
    if (started_) WSACleanup();
#endif
  }
  LinkServerClient(const LinkServerClient&) = delete;
  LinkServerClient& operator=(const LinkServerClient&) = delete;

  // Connects to the control port on 127.0.0.1.
  bool Open(int port) {
    CloseSocket();
    fd_ = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (fd_ == kBad) return false;
    // A server that stops answering fails the test instead of hanging it.
#ifdef _WIN32
    DWORD wait = kReplyTimeoutMs;
#else
    // Windows takes this timeout as a DWORD of milliseconds, other systems as a timeval: 30000 /
    // 1000 gives 30 seconds.
    timeval wait = {kReplyTimeoutMs / 1000, 0};
#endif
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&wait), sizeof wait);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<unsigned short>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      // Puts fd_ back to kBad, so later commands fail at once instead of using an unconnected
      // socket.
      CloseSocket();
      return false;
    }
    return true;
  }

  // One command line; the reply line without its end, "" when the control connection failed.
  std::string Command(std::string_view line) {
    if (fd_ == kBad) return {};
    std::string out(line);
    out += '\n';
    for (std::string_view rest = out; !rest.empty();) {
      // send may take only part of the data: if it takes 4 of 10 bytes, the next pass offers the
      // other 6.
      int n = ::send(fd_, rest.data(), static_cast<int>(rest.size()), 0);
      if (n <= 0) return {};
      rest.remove_prefix(static_cast<std::size_t>(n));
    }
    for (;;) {
      // TCP keeps no line boundaries, so bytes after the newline wait for the next call: "OK
      // 5\nOK" returns "OK 5" and keeps "OK".
      std::size_t eol = pending_.find('\n');
      if (eol != std::string::npos) {
        std::string reply = pending_.substr(0, eol);
        pending_.erase(0, eol + 1);
        return reply;
      }
      char buffer[65536];
      int n = ::recv(fd_, buffer, sizeof buffer, 0);
      // 0 means the server closed the connection; a negative value is an error or the receive
      // timeout set in Open.
      if (n <= 0) return {};
      pending_.append(buffer, static_cast<std::size_t>(n));
    }
  }

  // "OK <number>" commands: the number, or -1.
  int Listen() { return Number(Command("LISTEN")); }
  // Keep ms below kReplyTimeoutMs, or Command may give up before the reply arrives.
  int Accept(int ms) { return Number(Command("ACCEPT " + std::to_string(ms))); }
  int Stall() { return Number(Command("STALL")); }
  int ClosedPort() { return Number(Command("CLOSEDPORT")); }

  // Hex keeps a newline in the message from ending the command early: "a\n" on connection 3 goes
  // out as "SEND 3 610a".
  bool Send(int id, std::string_view message) { return Command("SEND " + Id(id) + Hex(message)) == "OK"; }
  bool Raw(int id, std::string_view bytes) { return Command("RAW " + Id(id) + Hex(bytes)) == "OK"; }
  bool Echo(int id) { return Command("ECHO " + std::to_string(id)) == "OK"; }
  bool Pause(int id) { return Command("PAUSE " + std::to_string(id)) == "OK"; }
  bool Resume(int id) { return Command("RESUME " + std::to_string(id)) == "OK"; }
  bool Drop(int id) { return Command("DROP " + std::to_string(id)) == "OK"; }
  bool Reset(int id) { return Command("RESET " + std::to_string(id)) == "OK"; }
  bool Flood(int id) { return Command("FLOOD " + std::to_string(id)) == "OK"; }
  // The bytes the flood sent, or -1.
  long long StopFlood(int id) {
    const std::string reply = Command("STOPFLOOD " + std::to_string(id));
    return reply.rfind("OK ", 0) == 0 ? std::atoll(reply.c_str() + 3) : -1;
  }

  // The next message the link sent on connection id; false with status "timeout", "closed",
  // "oversize" (or the failed reply) otherwise.
  bool Recv(int id, int ms, std::string& message, std::string* status = nullptr) {
    std::string reply = Command("RECV " + Id(id) + std::to_string(ms));
    message.clear();
    if (reply.rfind("OK ", 0) == 0 && Unhex(std::string_view(reply).substr(3), message)) return true;
    // "ERR timeout" becomes "timeout"; an OK reply whose hex doesn't decode is passed on whole.
    if (status) *status = reply.rfind("ERR ", 0) == 0 ? reply.substr(4) : reply;
    return false;
  }

  static std::string Hex(std::string_view bytes) {
    if (bytes.empty()) return "-";
    static const char digits[] = "0123456789abcdef";
    std::string out;
    // Unsigned, because a negative char would index outside digits; 0xAF gives 10 and 15, so "af".
    for (unsigned char b : bytes) {
      out += digits[b >> 4];
      out += digits[b & 15];
    }
    return out;
  }

  static bool Unhex(std::string_view hex, std::string& bytes) {
    bytes.clear();
    if (hex == "-") return true;
    if (hex.size() % 2) return false;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
      char pair[3] = {hex[i], hex[i + 1], 0};
      char* end = nullptr;
      long v = std::strtol(pair, &end, 16);
      // strtol stops at the first character that is no hex digit, so "4g" ends one short and is
      // refused.
      if (end != pair + 2) return false;
      bytes += static_cast<char>(v);
    }
    return true;
  }

 private:
#ifdef _WIN32
  using Socket = SOCKET;
  static constexpr Socket kBad = INVALID_SOCKET;
  void CloseSocket() {
    if (fd_ != kBad) ::closesocket(fd_);
    fd_ = kBad;
  }
  bool started_ = false;
#else
  using Socket = int;
  static constexpr Socket kBad = -1;
  void CloseSocket() {
    if (fd_ != kBad) ::close(fd_);
    fd_ = kBad;
  }
#endif
  static std::string Id(int id) { return std::to_string(id) + " "; }
  static int Number(const std::string& reply) {
    if (reply.rfind("OK ", 0) != 0) return -1;
    return std::atoi(reply.c_str() + 3);
  }

  static constexpr int kReplyTimeoutMs = 30000;
  Socket fd_ = kBad;
  std::string pending_;
};

}  // namespace rk::test
