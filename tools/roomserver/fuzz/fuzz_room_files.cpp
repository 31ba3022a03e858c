// Any bytes as the room server's rooms file and accounts file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tools/roomserver/RoomConfig.h"

// Reads one input as both files and traps when an entry breaks a rule the parsers keep: a positive
// key equal to the entry's own ID, a pace up to 10000, a nick that is not empty.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const auto& [id, room] : rk::roomserver::ParseRooms(text)) {
    if (id <= 0 || id != room.roomId || room.paceMs > 10000) __builtin_trap();
    const rk::RoomRecord r = room.Record();
    // The record leaves out the password even when the file sets one.
    if (r.roomName.length > 50 || r.password.length != 0) __builtin_trap();
  }
  for (const auto& [id, account] : rk::roomserver::ParseAccounts(text)) {
    if (id <= 0 || id != account.userId || account.nick.empty()) __builtin_trap();
  }
  return 0;
}
