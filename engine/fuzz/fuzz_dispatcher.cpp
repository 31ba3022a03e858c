// Fuzzes the engine's receive path over every handled message type, in a logged-in session with
// users, gifts and notices about: after the login reply the session gets a user list (users 1 to 6
// and the own user 1000), gifts queued between them and a room notice, then the fuzzed messages,
// each followed by a timer tick. Every text that reaches the view sink must be terminated (the sink
// copies it) and bounded by what the messages could carry.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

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
  r.giftLinePaceMs = 20;
  PacketWriter w(435);
  w.U32(0, PACKET_MAGIC);
  w.U32(4, MSG_ROOM_LOGIN_REPLY);
  WriteRecord(w, 131, r);
  WriteRecord(w, 267, s);
  return w.Take();
}

PacketWriter Message(std::uint32_t type, std::size_t size) {
  PacketWriter w(size);
  w.U32(0, PACKET_MAGIC);
  w.U32(4, type);
  return w;
}

// The users 1..6 (a guest, members, an admin on a mic, a hidden one) and the own user.
std::vector<std::uint8_t> UserList() {
  constexpr std::int32_t kIds[] = {1, 2, 3, 4, 5, 6, 1000};
  PacketWriter w = Message(MSG_USER_LIST, 32 + sizeof(UserRecord) * std::size(kIds));
  w.I32(28, static_cast<std::int32_t>(std::size(kIds)));
  std::size_t at = 32;
  for (std::int32_t id : kIds) {
    auto u = ZeroRecord<UserRecord>();
    u.userId = id;
    u.nick.Set(id == 1000 ? "me" : "user" + std::to_string(id));
    u.role = static_cast<std::uint16_t>(id == 4 ? 50 : id == 1 ? 0 : 1);
    u.vip = static_cast<std::uint16_t>(100 + id);
    u.micType = static_cast<std::int16_t>(id == 4 ? 1 : -1);
    u.sealId = -1;
    u.hidden = id == 6 ? 1 : 0;
    WriteRecord(w, at, u);
    at += sizeof(UserRecord);
  }
  return w.Take();
}

std::vector<std::uint8_t> GiftDelivered(std::int32_t from, std::int32_t to, std::int32_t giftId, std::int32_t count) {
  PacketWriter w = Message(MSG_GIFT_DELIVERED, 143);
  w.I32(20, from);
  w.I32(24, to);
  w.I32(92, giftId);
  w.FixedText(96, 20, "rose");
  w.I32(121, count);
  w.I32(125, 10);
  return w.Take();
}

std::vector<std::uint8_t> Notice() {
  PacketWriter w = Message(MSG_NOTICE_CHANGED, 34 + 6);
  w.I16(28, 1);
  w.LongText(30, "notice");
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
  auto deliver = [&](const std::vector<std::uint8_t>& m) {
    engine->OnReceive(m.data(), static_cast<std::int32_t>(m.size()), nullptr);
  };
  deliver(LoginReply());
  deliver(UserList());
  deliver(GiftDelivered(1, 2, 5, 3));
  deliver(GiftDelivered(3, 1000, 7, 2));
  deliver(GiftDelivered(2, 4, 5, 1));
  deliver(Notice());
  view.calls.clear();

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
