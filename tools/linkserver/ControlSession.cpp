/*
 * Turns one line of text into an operation on sockets and gives back one reply line. Execute
 * splits the line into words and picks a branch by command name and word count. LISTEN has to come
 * before ACCEPT, and the number ACCEPT replies with is what later commands use to name that
 * connection. Message bytes pass through ToHex and FromHex, so that any content fits into a single
 * word.
 */
#include "tools/linkserver/ControlSession.h"

#include <charconv>

namespace rk::linkserver {
namespace {

// The words are views into line, so the caller's text must outlive them. Runs of separators give
// no empty words, and '\r' is one of them, so lines ending in CRLF work: "SEND 1  0aff\r" gives
// three words.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r')) ++at;
    std::size_t end = at;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') ++end;
    if (end > at) words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

// The whole text has to be a number: "12x" leaves characters over, "-5" is negative and too large
// a value sets an error. On false, value may already have changed.
bool Number(std::string_view text, int& value) {
  auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  return r.ec == std::errc() && r.ptr == text.data() + text.size() && value >= 0;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string ToHex(std::string_view bytes) {
  // An empty word would vanish when the line is split, so the empty message needs a visible sign.
  if (bytes.empty()) return "-";
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  // Read as unsigned, since a negative char would give a negative index: 0xff has to give 15 and
  // 15, so "ff".
  for (unsigned char b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// Upper and lower case digits are accepted, so "0aFF" gives the bytes 0a and ff. After a bad
// digit, bytes keeps what was decoded before it.
bool FromHex(std::string_view hex, std::string& bytes) {
  bytes.clear();
  if (hex == "-") return true;
  if (hex.empty() || hex.size() % 2) return false;
  bytes.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    bytes += static_cast<char>(hi * 16 + lo);
  }
  return true;
}

ControlSession::~ControlSession() = default;

// Null for a malformed or unknown id. Dropped and reset connections stay in the map, so their ids
// still resolve and a later SEND on a reset one answers "ERR closed".
FramedConnection* ControlSession::Find(std::string_view id) {
  int n = 0;
  if (!Number(id, n)) return nullptr;
  auto it = connections_.find(n);
  return it == connections_.end() ? nullptr : it->second.get();
}

std::string ControlSession::Execute(std::string_view line) {
  auto w = Words(line);
  if (w.empty()) return "ERR empty";
  const std::string_view cmd = w[0];
  int ms = 0;
  std::string bytes;

  if (cmd == "LISTEN" && w.size() == 1) {
    // The previous listener closes only when the new one replaces it. Connections already accepted
    // are held separately and go on.
    listener_ = Listener::Open();
    return listener_ ? "OK " + std::to_string(listener_->Port()) : "ERR listen";
  }
  // A malformed time fails this condition, so the line falls through to "ERR bad command" at the
  // end.
  if (cmd == "ACCEPT" && w.size() == 2 && Number(w[1], ms)) {
    if (!listener_) return "ERR no listener";
    int fd = listener_->Accept(ms);
    if (fd < 0) return "ERR timeout";
    int id = nextId_++;
    connections_[id] = std::make_unique<FramedConnection>(fd);
    return "OK " + std::to_string(id);
  }
  if ((cmd == "SEND" || cmd == "RAW") && w.size() == 3) {
    FramedConnection* c = Find(w[1]);
    if (!c) return "ERR no connection";
    if (!FromHex(w[2], bytes)) return "ERR bad hex";
    bool sent = cmd == "SEND" ? c->Send(bytes) : c->SendRaw(bytes);
    return sent ? "OK" : "ERR closed";
  }
  if (cmd == "RECV" && w.size() == 3 && Number(w[2], ms)) {
    FramedConnection* c = Find(w[1]);
    if (!c) return "ERR no connection";
    switch (c->Receive(bytes, ms)) {
      case FramedConnection::Status::Message: return "OK " + ToHex(bytes);
      case FramedConnection::Status::Timeout: return "ERR timeout";
      case FramedConnection::Status::Closed: return "ERR closed";
      case FramedConnection::Status::Oversize: return "ERR oversize";
    }
  }
  if ((cmd == "ECHO" || cmd == "DROP" || cmd == "RESET" || cmd == "PAUSE" || cmd == "RESUME") && w.size() == 2) {
    FramedConnection* c = Find(w[1]);
    if (!c) return "ERR no connection";
    if (cmd == "ECHO") c->SetEcho(true);
    if (cmd == "PAUSE" || cmd == "RESUME") c->SetPaused(cmd == "PAUSE");
    if (cmd == "DROP") c->Shutdown();
    if (cmd == "RESET") c->Reset();
    return "OK";
  }
  if ((cmd == "FLOOD" || cmd == "STOPFLOOD") && w.size() == 2) {
    FramedConnection* c = Find(w[1]);
    if (!c) return "ERR no connection";
    // A flood that stopped by itself still counts as running until STOPFLOOD has collected its
    // thread.
    if (cmd == "FLOOD") return c->StartFlood() ? "OK" : "ERR flooding";
    return "OK " + std::to_string(c->StopFlood());
  }
  if (cmd == "STALL" && w.size() == 1) {
    auto s = StalledPort::Open();
    if (!s) return "ERR listen";
    int port = s->Port();
    // Kept until the session ends, because destroying the object would close the port.
    stalled_.push_back(std::move(s));
    return "OK " + std::to_string(port);
  }
  if (cmd == "CLOSEDPORT" && w.size() == 1) {
    int port = ClosedPort();
    return port ? "OK " + std::to_string(port) : "ERR listen";
  }
  if (cmd == "QUIT" && w.size() == 1) {
    // Only sets the flag. The caller has to look at Ended() after sending the reply.
    ended_ = true;
    return "OK";
  }
  return "ERR bad command";
}

}  // namespace rk::linkserver
