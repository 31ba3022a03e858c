// Any bytes as what three logged-in clients send to the room logic, interleaved with control lines:
// each chunk is a selector byte (bit 7: a control line; else the client, 1-3, from the low bits),
// a 16-bit length and that many bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "shared/MessageTypes.h"
#include "tools/roomserver/RoomLogic.h"

namespace {

std::string Login(std::int32_t user, std::uint8_t hidden) {
  rk::SessionWords words;
  words.ownId = user;
  rk::PacketWriter w = rk::StartRequest(rk::MSG_ROOM_LOGIN, words);
  w.I32(85, 10086);
  w.U8(124, hidden);
  auto v = w.Take();
  return std::string(v.begin(), v.end());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rk::roomserver::RoomOptions options;
  options.bot = true;
  options.residents = true;
  std::size_t sent = 0;
  rk::roomserver::RoomLogic room([&](int, const std::string& m) { sent += m.size(); }, [](int) {},
                                 std::move(options));
  room.OnMessage(1, Login(50, 0));
  room.OnMessage(2, Login(7, 0));
  room.OnMessage(3, Login(8, 1));
  std::size_t i = 0;
  while (i + 3 <= size) {
    const std::uint8_t selector = data[i];
    const std::size_t n = std::min<std::size_t>(data[i + 1] | (data[i + 2] << 8), size - i - 3);
    const std::string chunk(reinterpret_cast<const char*>(data + i + 3), n);
    i += 3 + n;
    if (selector & 0x80) {
      if (room.Execute(chunk).empty()) __builtin_trap();  // every command gets a reply line
    } else {
      room.OnMessage(1 + selector % 3, chunk);
    }
  }
  room.OnClosed(2);
  (void)room.Execute("LIST");
  return 0;
}
