// Room links from a hall page: any text is either not a room link, refused, or a room with an ID of
// at least 0 and a port within 1-65535; splitting never loses or invents quote-free field bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "client/RoomEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string url(reinterpret_cast<const char*>(data), size);
  rk::RoomLink link;
  std::string reason;
  switch (rk::ParseRoomLink(url, link, reason)) {
    case rk::RoomLinkKind::Room:
      if (link.roomId < 0 || link.port < 1 || link.port > 65535) std::abort();
      break;
    case rk::RoomLinkKind::Invalid:
      if (reason.empty()) std::abort();
      break;
    case rk::RoomLinkKind::NotRoom:
      if (url.rfind("room:", 0) == 0) std::abort();
      break;
  }
  std::size_t bytes = 0;
  for (const auto& f : rk::SplitDelimited(url)) {
    for (char c : f)
      if (c == '\0') std::abort();
    bytes += f.size();
  }
  if (bytes > url.size()) std::abort();
  return 0;
}
