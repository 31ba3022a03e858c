// The link server's control protocol: one session per control connection, one command per line,
// one reply line each ("OK ..." or "ERR <reason>"). Messages travel as lower-case hex, "-" = empty.
//   LISTEN               OK <port>   a fresh data port for this session (replaces the previous one)
//   ACCEPT <ms>          OK <id>     the next connection to that port
//   SEND <id> <hex>      OK          one framed message
//   RAW <id> <hex>       OK          bytes as they stand (split frames, odd headers)
//   RECV <id> <ms>       OK <hex>    the next message | ERR timeout | ERR closed | ERR oversize
//   ECHO <id>            OK          from now on every message goes straight back
//   PAUSE <id>           OK          stops reading from the peer (its sends back up); once stopped
//   RESUME <id>          OK          reads again
//   DROP <id>            OK          orderly close
//   RESET <id>           OK          abortive close (the peer sees a reset)
//   FLOOD <id>           OK          streams empty messages to the peer as fast as it takes them
//   STOPFLOOD <id>       OK <bytes>  ends the stream; the bytes it sent
//   STALL                OK <port>   a port where connect attempts hang
//   CLOSEDPORT           OK <port>   a port where nothing listens
//   QUIT                 OK          ends the session
// Everything a session opened ends with it.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tools/linkserver/LinkSocket.h"

namespace rk::linkserver {

std::string ToHex(std::string_view bytes);
// False for odd lengths or non-hex characters; "-" is the empty message.
bool FromHex(std::string_view hex, std::string& bytes);

class ControlSession {
 public:
  ControlSession() = default;
  ~ControlSession();

  std::string Execute(std::string_view line);
  bool Ended() const { return ended_; }

 private:
  FramedConnection* Find(std::string_view id);

  std::unique_ptr<Listener> listener_;
  std::vector<std::unique_ptr<StalledPort>> stalled_;
  std::map<int, std::unique_ptr<FramedConnection>> connections_;
  int nextId_ = 1;
  bool ended_ = false;
};

}  // namespace rk::linkserver
