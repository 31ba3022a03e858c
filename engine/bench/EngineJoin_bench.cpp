// The cost of entering a big room (a user list, then a mic list) and of a burst of chat lines,
// through the whole receive path with the formatter, into a null sink. The join reports the time
// per user: it should stay flat from 500 to 5,000 users.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/ClientEngine.h"
#include "engine/tests/FakeHost.h"
#include "shared/MessageTypes.h"
#include "shared/PacketIO.h"
#include "shared/Records.h"

namespace {

using namespace rk;

struct Room {
  test::FakeClock clock;
  test::FakeFiles files;
  IClientViewSink* sinkVar = nullptr;
  TClientEngine* engine = nullptr;

  Room() {
    EngineEnv env;
    env.clock = &clock;
    env.files = &files;
    env.programDir = "C:\\Room\\";
    files.existing = {"C:\\Room\\Dat\\1030.gif", "C:\\Room\\Dat\\50.gif"};
    engine = static_cast<TClientEngine*>(CreateEngine(env));
    engine->SetViewSink(&sinkVar);
    auto s = ZeroRecord<SessionRecord>();
    s.ownId = 1;
    auto r = ZeroRecord<RoomRecord>();
    r.entryLinesShown = 1;
    PacketWriter w(435);
    w.U32(0, PACKET_MAGIC);
    w.U32(4, MSG_ROOM_LOGIN_REPLY);
    WriteRecord(w, 131, r);
    WriteRecord(w, 267, s);
    Deliver(w.Take());
  }
  ~Room() { engine->Release(); }
  void Deliver(const std::vector<std::uint8_t>& m) {
    engine->OnReceive(m.data(), static_cast<std::int32_t>(m.size()), nullptr);
  }
};

std::vector<std::uint8_t> UserList(int users) {
  PacketWriter w(32 + 55 * static_cast<std::size_t>(users));
  w.U32(0, PACKET_MAGIC);
  w.U32(4, MSG_USER_LIST);
  w.I32(28, users);
  for (int i = 0; i < users; ++i) {
    auto u = ZeroRecord<UserRecord>();
    u.userId = 100000 + i;
    u.nick.Set("用户" + std::to_string(i));
    u.role = i % 10 == 0 ? 50 : 1;
    u.vip = i % 7 == 0 ? 1030 : 1010;
    u.micType = -1;
    u.sealId = -1;
    WriteRecord(w, 32 + 55 * static_cast<std::size_t>(i), u);
  }
  return w.Take();
}

std::vector<std::uint8_t> MicList(int users) {
  const int onMic = users / 10;
  PacketWriter w(32 + 62 * static_cast<std::size_t>(onMic));
  w.U32(0, PACKET_MAGIC);
  w.U32(4, MSG_MIC_LIST);
  w.I32(28, onMic);
  for (int i = 0; i < onMic; ++i) {
    const std::size_t e = 32 + 62 * static_cast<std::size_t>(i);
    w.I32(e, 100000 + i * 10);
    w.FixedText(e + 4, 31, "主播");
    w.I16(e + 38, 2);
  }
  return w.Take();
}

void BM_BigRoomJoin(benchmark::State& state) {
  const int users = static_cast<int>(state.range(0));
  const auto list = UserList(users), mics = MicList(users);
  for (auto _ : state) {
    Room room;
    room.Deliver(list);
    room.Deliver(mics);
  }
  state.counters["per_user"] =
      benchmark::Counter(static_cast<double>(users), benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}
BENCHMARK(BM_BigRoomJoin)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_ChatBurst(benchmark::State& state) {
  Room room;
  auto sender = ZeroRecord<UserRecord>();
  sender.userId = 7;
  sender.nick.Set("主播<b>");
  sender.role = 50;
  sender.vip = 1030;
  auto enter = [&] {
    PacketWriter w(83);
    w.U32(0, PACKET_MAGIC);
    w.U32(4, MSG_USER_ENTERED);
    WriteRecord(w, 28, sender);
    room.Deliver(w.Take());
  };
  enter();
  sender.userId = 8;  // the receiver: a second level icon
  sender.role = 1;
  enter();
  std::string text = "<FONT STYLE=\"font: 10pt 宋体\">";
  for (int i = 0; i < 10; ++i) text += "好\\e1" + std::to_string(10 + i);
  text += "</FONT>";
  PacketWriter w(98 + text.size());
  w.U32(0, PACKET_MAGIC);
  w.U32(4, MSG_CHAT);
  w.I32(20, 7);
  w.FixedText(24, 31, "主播<b>");
  w.I32(56, 8);
  w.FixedText(60, 31, "听众");
  w.LongText(94, text);
  const auto line = w.Take();
  for (auto _ : state) room.Deliver(line);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ChatBurst);

}  // namespace

BENCHMARK_MAIN();
