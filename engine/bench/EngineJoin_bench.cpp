// The cost of entering a big room (a user list, then a mic list) and of a burst of chat lines,
// through the whole receive path with the formatter, into a null sink. The join reports the time
// per user: it should stay flat from 500 to 5,000 users. The chat line is compared with its floor:
// copying the same message and writing the same HTML with snprintf of the line's template.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/ClientEngine.h"
#include "engine/tests/FakeHost.h"
#include "shared/MessageTypes.h"
#include "shared/PacketIO.h"
#include "shared/Records.h"
#include "tests/support/FakeViewSink.h"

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
  const auto perUser = benchmark::Counter(static_cast<double>(users), benchmark::Counter::kIsIterationInvariantRate |
                                                                        benchmark::Counter::kInvert);
  state.counters["per_user"] = perUser;
  state.counters["ours"] = perUser;
  state.SetLabel("s/user; flat; <= 1.5");
}
BENCHMARK(BM_BigRoomJoin)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The line's template: the HTML with '%' doubled and the first place of each field made a "%s"; the
// fields in the order they appear. Printing the fields into it gives the HTML back.
std::pair<std::string, std::vector<std::string>> Template(const std::string& html, std::vector<std::string> fields) {
  std::vector<std::pair<std::size_t, std::string>> at;
  for (auto& f : fields) {
    std::size_t from = 0;
    for (;;) {
      const std::size_t p = html.find(f, from);
      if (p == std::string::npos) break;
      const bool overlaps = std::any_of(at.begin(), at.end(), [&](const auto& a) {
        return p < a.first + a.second.size() && a.first < p + f.size();
      });
      if (!overlaps) {
        at.emplace_back(p, f);
        break;
      }
      from = p + 1;
    }
  }
  std::sort(at.begin(), at.end());
  std::string tmpl;
  std::vector<std::string> ordered;
  std::size_t pos = 0;
  auto literal = [&](std::size_t end) {
    for (; pos < end; ++pos) tmpl += html[pos] == '%' ? std::string("%%") : std::string(1, html[pos]);
  };
  for (const auto& [p, f] : at) {
    literal(p);
    tmpl += "%s";
    ordered.push_back(f);
    pos = p + f.size();
  }
  literal(html.size());
  return {tmpl, ordered};
}

void BM_ChatBurst(benchmark::State& state) {
  auto sender = ZeroRecord<UserRecord>();
  sender.userId = 7;
  sender.nick.Set("主播<b>");
  sender.role = 50;
  sender.vip = 1030;
  auto receiver = sender;
  receiver.userId = 8;  // the receiver: a second level icon
  receiver.role = 1;
  auto enter = [&](Room& room) {
    for (const UserRecord* u : {&sender, &receiver}) {
      PacketWriter w(83);
      w.U32(0, PACKET_MAGIC);
      w.U32(4, MSG_USER_ENTERED);
      WriteRecord(w, 28, *u);
      room.Deliver(w.Take());
    }
  };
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

  // The HTML the engine writes for the line, caught once by a recording sink.
  std::string html;
  {
    Room room;
    test::FakeViewSink sink;
    room.sinkVar = &sink;
    enter(room);
    room.Deliver(line);
    const auto lines = sink.ChatTexts();
    if (lines.empty()) {
      state.SkipWithError("the chat line reached no sink");
      return;
    }
    html = lines.back();
  }

  Room room;
  enter(room);
  auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) room.Deliver(line);
  const double ours = Seconds(t0) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations());

  // The floor: the same input copied, the same output bytes written from the template.
  const auto [tmpl, fields] = Template(html, {"主播&lt;b&gt;", "听众", "7", "8", "09:05:07"});
  std::vector<const char*> f;
  for (const auto& x : fields) f.push_back(x.c_str());
  f.resize(5, "");
  std::vector<std::uint8_t> in(line.size());
  std::vector<char> out(html.size() + 1);
  auto floorOnce = [&] {
    std::memcpy(in.data(), line.data(), line.size());
    benchmark::DoNotOptimize(in.data());
    const int n = std::snprintf(out.data(), out.size(), tmpl.c_str(), f[0], f[1], f[2], f[3], f[4]);
    benchmark::DoNotOptimize(out.data());
    return n;
  };
  if (floorOnce() != static_cast<int>(html.size()) || html != out.data()) {
    state.SkipWithError("the template does not give the engine's line back");
    return;
  }
  const std::int64_t n = std::max<std::int64_t>(state.iterations(), 10000);
  t0 = std::chrono::steady_clock::now();
  for (std::int64_t i = 0; i < n; ++i) floorOnce();
  const double floor = Seconds(t0) / static_cast<double>(n);
  state.counters["ours"] = ours;
  state.counters["anchor"] = floor;
  state.SetLabel("s/line; copy + snprintf; <= 5");
}
BENCHMARK(BM_ChatBurst);

}  // namespace
