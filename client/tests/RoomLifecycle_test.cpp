/*
 * Drives a room window's life from connecting to release against a fake engine, host and clock.
 * Calls into the room either act at once or post work to the host, and that work waits until Pump
 * runs it, so a test can place further events in between. The tests use this to show that an
 * engine is not dropped inside its own report, that closing happens once, and that posted work
 * copes with a room that has closed or gone. The last part covers window placement and a factory
 * that yields no engine.
 */
#include "client/RoomLifecycle.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>

#include "shared/Platform.h"
#include "tests/support/FakeClientEngine.h"

namespace rk {
namespace {

using testing::FakeClientEngine;

struct Clock : IClock {
  std::uint32_t tick = 5000;
  std::uint32_t TickCount() override { return tick; }
  LocalTime Now() override { return {}; }
};

// The factory owns the engines for the whole test, so a pointer to a replaced one stays valid and
// its refs and calls can still be read after the room lets go.
class Factory : public IRoomEngineFactory {
 public:
  std::vector<std::unique_ptr<FakeClientEngine>> made;
  bool fail = false;
  std::function<void(FakeClientEngine&)> setUp;
  IClientEngine* CreateEngine() override {
    if (fail) return nullptr;
    made.push_back(std::make_unique<FakeClientEngine>());
    if (setUp) setUp(*made.back());
    return made.back().get();
  }
  FakeClientEngine& Last() { return *made.back(); }
};

class Host : public IRoomLifecycleHost {
 public:
  std::deque<std::function<void()>> posted;
  std::vector<std::string> log;
  std::function<void()> duringBox;  // what happens while a box is open
  void Post(std::function<void()> t) override { posted.push_back(std::move(t)); }
  void ResetAVWindows() override { log.push_back("reset"); }
  void WritePrivateSystemLine(const std::string& t) override { log.push_back("line " + t); }
  void ShowMessage(const std::string& t, const std::string& caption, bool, bool overHall) override {
    log.push_back("box " + caption + " " + t + (overHall ? " hall" : " room"));
    // The hook runs inside the message call, as other events would while a modal box is open; the
    // room's code resumes after it.
    if (duringBox) {
      auto f = std::move(duringBox);
      f();
    }
  }
  void StartReconnectTimer(std::uint32_t ms) override { log.push_back("timer " + std::to_string(ms)); }
  void StopReconnectTimer() override { log.push_back("timer stop"); }
  void FirstShow() override { log.push_back("show"); }
  void ReleaseWindow() override { log.push_back("release"); }
  void SetHintText(const std::string& t) override { log.push_back("hint " + t); }
  void HideHint() override { log.push_back("hint hide"); }
  void ClosedWithStatistics() override { log.push_back("closed"); }
  void Pump() {
    while (!posted.empty()) {
      // A task leaves the queue before it runs, because it may post more. The loop then runs those
      // as well.
      auto t = std::move(posted.front());
      posted.pop_front();
      t();
    }
  }
  // This matches by prefix, so "box" counts every box and a longer prefix narrows it to one text.
  int Count(const std::string& prefix) const {
    int n = 0;
    for (const auto& l : log) n += l.rfind(prefix, 0) == 0;
    return n;
  }
};

class LifecycleTest : public ::testing::Test {
 protected:
  Host host;
  Factory factory;
  Clock clock;
  IClientViewSink* sinkVar = nullptr;
  // The room is declared last, so it is destroyed first, while the host, factory, clock and sink
  // variable it was given still exist.
  std::unique_ptr<TRoomLifecycle> room = std::make_unique<TRoomLifecycle>(host, factory, clock, &sinkVar);

  // This goes as far as asking the engine to enter; a test reports success itself with
  // OnRoomEntered. The servers and the interval are given before SetRoomParams starts the
  // connection.
  void Enter() {
    ASSERT_TRUE(room->Create());
    room->AddServer(0x0100007Fu);
    room->AddServer(0xFFFFFFFEu);
    room->SetReconnectInterval(16000);
    room->SetRoomParams(1002, 7, "pw", "md5", 9000, 0);
  }
};

TEST_F(LifecycleTest, ConnectsWithTheKeptServersAndEntersOnce) {
  room->SetWatched(true);
  Enter();
  FakeClientEngine& e = factory.Last();
  // The addresses appear as signed 32-bit numbers: 0x0100007F is 16777343 and 0xFFFFFFFE is -2.
  // The sink is bound before anything else, so reports made during the calls can arrive.
  EXPECT_EQ(e.calls, (std::vector<std::string>{"SetViewSink sink", "ClearServers", "AddServer 16777343",
                                               "AddServer -2", "EnterRoom 1002 7 pw md5 9000 0"}));
  EXPECT_EQ(room->State(), RoomState::Connecting);
  room->OnRoomEntered();
  room->OnRoomEntered();  // a re-entry keeps the pane and the position
  EXPECT_EQ(host.Count("show"), 1);
  EXPECT_EQ(host.Count("hint hide"), 1);
  EXPECT_EQ(room->EnterTick(), 5000u);
  EXPECT_EQ(ServerAddressOf("4294967297"), 1);  // low 32 bits of the 64-bit number
  EXPECT_EQ(ServerAddressOf("x"), 0);
}

TEST_F(LifecycleTest, ReconnectFromTheEnginesOwnReportReplacesItAfterward) {
  Enter();
  room->OnRoomEntered();
  FakeClientEngine* old = &factory.Last();
  // The second argument 1 leads to reconnecting; 0, used in the kick test, ends in a box and a
  // close.
  room->OnDisconnected("与服务器断开连接", 1);  // inside the old engine's tick
  EXPECT_EQ(room->Engine(), nullptr);
  EXPECT_EQ(old->refs, 1);                     // not released inside its own report
  // The old engine loses its sink at once, so it can report nothing more, although its reference
  // is held until the posted work runs.
  EXPECT_EQ(old->calls.back(), "SetViewSink null");
  EXPECT_EQ(host.Count("timer 16000"), 0);
  host.Pump();
  EXPECT_EQ(old->refs, 0);
  EXPECT_EQ(old->Count("DetachLink"), 1);
  ASSERT_EQ(factory.made.size(), 2u);
  EXPECT_EQ(room->Engine(), factory.made[1].get());
  EXPECT_EQ(host.Count("timer 16000"), 1);  // only once the new engine is bound
  EXPECT_EQ(host.log[1], "reset");  // video windows closed and the list emptied first
  EXPECT_EQ(host.log[2], "line 与服务器断开连接");

  // Refused logins while reconnecting: no box, one line per tick.
  factory.Last().onEnterRoom = [&] { room->OnLoginFailed("refused"); };
  // The fake answers from within EnterRoom, so the refusal arrives while the tick is still
  // running. The state must already count as reconnecting, or a box would appear.
  room->ReconnectTick();
  room->ReconnectTick();
  host.Pump();
  EXPECT_EQ(host.Count("box"), 0);
  EXPECT_EQ(host.Count("line 正在重连服务器...."), 2);
  factory.Last().onEnterRoom = [&] { room->OnRoomEntered(); };
  room->ReconnectTick();
  EXPECT_EQ(room->State(), RoomState::Entered);
  EXPECT_EQ(host.Count("timer stop"), 1);
}

TEST_F(LifecycleTest, LoginFailedInsideSetRoomParamsIsReportedAfterTheCall) {
  ASSERT_TRUE(room->Create());
  // The refusal comes back before SetRoomParams returns, which is the case the posted box exists
  // for.
  factory.Last().onEnterRoom = [&] { room->OnLoginFailed("密码错误"); };
  room->SetRoomParams(1, 7, "", "m", 1, 0);
  EXPECT_EQ(host.Count("box"), 0);  // nothing modal inside the engine's call
  host.Pump();
  EXPECT_EQ(host.log.back(), "release");
  // The box belongs to the hall because this room was never entered.
  EXPECT_EQ(host.Count("box 登录失败 密码错误 hall"), 1);
  EXPECT_TRUE(room->Closing());
}

TEST_F(LifecycleTest, OneFinalReportAndOneCloseForAKickDuringABox) {
  Enter();
  room->OnRoomEntered();
  room->OnDisconnected("您被踢出房间", 0);
  room->OnDisconnected("again", 0);  // a second report before the box
  // A third report arrives while the box is open. All three together must give one box, one
  // LeaveRoom and one close.
  host.duringBox = [&] { room->OnDisconnected("during the box", 0); };
  host.Pump();
  EXPECT_EQ(host.Count("box"), 1);
  EXPECT_EQ(factory.Last().Count("LeaveRoom"), 1);
  EXPECT_EQ(host.Count("closed"), 1);
  EXPECT_FALSE(room->Close());  // a second close is refused
  EXPECT_EQ(host.Count("release"), 1);
}

TEST_F(LifecycleTest, DoubleCloseLeavesOnceAndCloseWhileReconnectingStopsEverything) {
  Enter();
  room->OnRoomEntered();
  room->OnDisconnected("lost", 1);
  // The replacement is still queued when the room closes, so the task has to notice the closing
  // and release the old engine without making a new one.
  EXPECT_TRUE(room->Close());  // before the replacement ran
  EXPECT_FALSE(room->Close());
  host.Pump();
  EXPECT_EQ(factory.made.size(), 1u);  // no engine made for a closing room
  EXPECT_EQ(factory.made[0]->refs, 0);
  EXPECT_EQ(host.Count("closed"), 1);
  room->OnLoginFailed("late");  // reports after closing do nothing
  room->OnRoomEntered();
  host.Pump();
  EXPECT_EQ(host.Count("box"), 0);
  EXPECT_EQ(host.Count("show"), 1);
}

TEST_F(LifecycleTest, TheHintRacingEntry) {
  room->SetWatched(true);
  Enter();
  // The expiry posts its box rather than showing it, which leaves room for the entry below to win.
  // The box still appears, but the close after it is dropped.
  room->HintExpired();
  room->OnRoomEntered();  // entry after the expiry, before its box
  host.Pump();
  EXPECT_EQ(host.Count("box 提示 与服务器连接失败！ hall"), 1);
  EXPECT_FALSE(room->Closing());  // it entered: it stays

  Host other;
  // A second room with its own host never enters, so the same expiry does close it.
  TRoomLifecycle late(other, factory, clock, &sinkVar);
  late.SetWatched(true);
  ASSERT_TRUE(late.Create());
  late.HintExpired();
  late.HintExpired();  // only the watched room, once
  other.Pump();
  EXPECT_EQ(other.Count("box"), 1);
  EXPECT_TRUE(late.Closing());
}

TEST_F(LifecycleTest, TheHintsBoxOutlivingItsRoom) {
  room->SetWatched(true);
  Enter();
  room->HintExpired();
  // Once the box returns the room no longer exists, so the posted task must check for that before
  // touching it. The zero counts show that it stops there.
  host.duringBox = [this] { room.reset(); };  // the window is deleted while the box is open
  host.Pump();
  EXPECT_EQ(host.Count("box 提示 与服务器连接失败！ hall"), 1);
  EXPECT_EQ(host.Count("hint hide"), 0);
  EXPECT_EQ(host.Count("release"), 0);
}

TEST(RoomPlacement, CentredOnWideScreensElseTheWorkArea) {
  WindowBox work{0, 0, 1024, 738};
  // A screen 1,024 wide is not wide enough for centring, so the window takes the whole work area.
  WindowBox b = PlaceRoomWindow(work, 1024, 1016, 754);
  EXPECT_EQ(b.width, 1024);
  EXPECT_EQ(b.height, 738);
  // The box holds left, top, width and height: (1270 - 1016) / 2 = 127 and (990 - 754) / 2 = 118,
  // each added to the work area's corner.
  b = PlaceRoomWindow({10, 20, 1270, 990}, 1280, 1016, 754);
  EXPECT_EQ(b.left, 10 + 127);
  EXPECT_EQ(b.top, 20 + 118);
  EXPECT_EQ(b.width, 1016);
  b = PlaceRoomWindow({0, 0, 1100, 500}, 1100, 1016, 754);
  EXPECT_EQ(b.top, -127);  // taller than the work area: truncated toward zero
}

TEST_F(LifecycleTest, AFailingFactory) {
  factory.fail = true;
  // A failed Create leaves the room usable, as the successful Enter on the same object shows.
  EXPECT_FALSE(room->Create());
  factory.fail = false;
  Enter();
  room->OnRoomEntered();
  factory.fail = true;
  // The reconnect finds no new engine, so the room reports it over its own window and closes
  // instead of starting the timer.
  room->OnDisconnected("lost", 1);
  host.Pump();
  EXPECT_EQ(room->Engine(), nullptr);
  EXPECT_EQ(host.Count("box 提示 与服务器连接失败！ room"), 1);
  EXPECT_TRUE(room->Closing());
}

TEST_F(LifecycleTest, DestroyingTheWindowDropsPostedWorkAndReleasesEngines) {
  Enter();
  room->OnRoomEntered();
  FakeClientEngine* old = &factory.Last();
  room->OnDisconnected("lost", 1);
  room.reset();   // destroyed before the posted replacement ran
  host.Pump();    // the posted task sees the window gone
  EXPECT_EQ(old->refs, 0);
  EXPECT_EQ(factory.made.size(), 1u);
}

}  // namespace
}  // namespace rk
