// Fuzzes the engine's receive path over every handled message type, in a logged-in session with
// users, gifts and notices about. Every text that reaches the view sink must be terminated (the
// sink copies it) and bounded by what the messages could carry.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/ClientEngine.h"
#include "engine/tests/FakeHost.h"
#include "shared/MessageTypes.h"
#include "shared/PacketIO.h"
#include "shared/Records.h"
#include "tests/support/FakeViewSink.h"

namespace {

using namespace rk;

void Check(const test::SinkCall& call, std::size_t limit) {
  for (const auto& arg : call.args) {
    if (const auto* text = std::get_if<std::string>(&arg)) {
      if (text->size() > limit) std::abort();
    }
  }
}

std::vector<std::uint8_t> LoginReply() {
  auto s = ZeroRecord<SessionRecord>();
  s.ownId = 1000;
  s.ownNick.Set("me");
  s.ownRole = 50;
  s.ownMicType = 4;
  auto r = ZeroRecord<RoomRecord>();
  r.roomId = 88;
  r.ownerId = 7;
  r.entryLinesShown = 1;
  PacketWriter w(435);
  w.U32(0, PACKET_MAGIC);
  w.U32(4, MSG_ROOM_LOGIN_REPLY);
  WriteRecord(w, 131, r);
  WriteRecord(w, 267, s);
  return w.Take();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  test::FakeClock clock;
  test::FakeFiles files;
  test::FakeLauncher launcher;
  test::FakeViewSink view;
  IClientViewSink* sinkVar = &view;
  const std::size_t limit = 64 * 1024 + 16 * size;
  view.onCall = [&](const test::SinkCall& c) { Check(c, limit); };
  EngineEnv env;
  env.clock = &clock;
  env.files = &files;
  env.launcher = &launcher;
  env.programDir = "C:\\Room\\";
  auto* engine = static_cast<TClientEngine*>(CreateEngine(env));
  engine->SetViewSink(&sinkVar);
  const auto login = LoginReply();
  engine->OnReceive(login.data(), static_cast<std::int32_t>(login.size()), nullptr);

  // Each message: a type index, a u16 length, then the bytes after magic and type.
  const auto types = ReceivedTypes();
  std::size_t at = 0;
  while (at + 3 <= size) {
    const std::uint32_t code = types[data[at] % types.size()].code;
    std::size_t length = static_cast<std::size_t>(data[at + 1]) | static_cast<std::size_t>(data[at + 2]) << 8;
    at += 3;
    if (length > size - at) length = size - at;
    std::vector<std::uint8_t> m(8 + length);
    PacketWriter w(std::span<std::uint8_t>(m.data(), 8));
    w.U32(0, PACKET_MAGIC);
    w.U32(4, code);
    std::copy(data + at, data + at + length, m.begin() + 8);
    at += length;
    engine->OnReceive(m.data(), static_cast<std::int32_t>(m.size()), nullptr);
    clock.now += 20;
    engine->OnTimer();
    view.calls.clear();
  }
  engine->Release();
  return 0;
}
