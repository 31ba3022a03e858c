// An engine driven without Windows: a fake link that records what is sent and lets the test deliver
// the socket callbacks, a fake timer fired by the test, a fake clock and a recording view sink.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/ClientEngine.h"
#include "engine/tests/FakeHost.h"
#include "shared/MessageTypes.h"
#include "shared/PacketIO.h"
#include "shared/Records.h"
#include "tests/support/FakeViewSink.h"
#include "tests/support/LogCapture.h"

namespace rk::test {

using Bytes = std::vector<std::uint8_t>;

// Lives as a plain member of the fixture, so the reference counts are constants and no Release
// from the engine can destroy it. Messages go in through the sink that SetEventSink stores, and
// come out as copies in sent.
class FakeLink : public IWireLink {
 public:
  ISocketEventSink* sink = nullptr;
  std::vector<std::string> connects;  // "host:port"
  std::vector<Bytes> sent;
  int closes = 0;
  std::vector<std::int32_t> closeValues;
  std::int32_t state = WIRELINK_CONNECTED;  // what GetLinkState says; Send refuses unless connected
  std::size_t sendsAtLastClose = 0;          // sent.size() when Close was called last

  ~FakeLink() { Detach(); }
  // Gives back the one reference that QueryInterface took in SetEventSink. Nulling the pointer
  // lets the destructor call this again after an earlier Detach without releasing twice.
  void Detach() {
    if (sink) sink->Release();
    sink = nullptr;
  }
  // Types of the sent messages, in order.
  std::vector<std::uint32_t> SentTypes() const {
    std::vector<std::uint32_t> types;
    // The type is the 32-bit word at offset 4, so a message under 8 bytes has no complete one. It
    // is listed as 0 rather than skipped, which keeps the indexes equal to those of sent.
    for (const auto& m : sent) types.push_back(m.size() >= 8 ? PacketReader(m.data(), m.size()).U32(4) : 0);
    return types;
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** ppv) override {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }  // owned by the fixture
  HRESULT STDMETHODCALLTYPE SetEventSink(IUnknown* owner) override {
    // The old sink is released first, so replacing it leaks no reference. A null owner therefore
    // ends with sink null, and Deliver and Connected then fail their assertion.
    Detach();
    if (owner) owner->QueryInterface(IID_ISocketEventSink, reinterpret_cast<void**>(&sink));
    return S_OK;
  }
  std::int32_t STDMETHODCALLTYPE GetLinkState() override { return state; }
  HRESULT STDMETHODCALLTYPE SetConnectTimeout(std::int32_t) override { return S_OK; }
  std::int32_t STDMETHODCALLTYPE GetQueuedCount() override { return 0; }
  HRESULT STDMETHODCALLTYPE SetOption(std::int32_t, std::int32_t) override { return WIRELINK_E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetOption(std::int32_t, std::int32_t*) override { return WIRELINK_E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Connect(const char* host, std::uint16_t port) override {
    connects.push_back(std::string(host) + ":" + std::to_string(port));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Listen(std::uint16_t) override { return WIRELINK_E_NOTIMPL; }
  std::int32_t STDMETHODCALLTYPE Send(const void* buffer, std::int32_t length) override {
    // A refused message is not recorded, so sent holds just what was accepted while connected.
    if (state != WIRELINK_CONNECTED) return -1;
    const auto* b = static_cast<const std::uint8_t*>(buffer);
    sent.emplace_back(b, b + length);
    return length;
  }
  HRESULT STDMETHODCALLTYPE Close(std::int32_t value) override {
    ++closes;
    closeValues.push_back(value);
    // Shows whether something was sent before or after the close: two sends and then Close store
    // 2, and a third send makes sent.size() 3 while this stays 2. Close leaves state alone, so
    // Send goes on accepting until the test changes it.
    sendsAtLastClose = sent.size();
    return S_OK;
  }
};

// Hands out the fixture's link without owning it. CloseInstance just forgets the pointer, so what
// the link recorded can still be checked afterwards, and another CreateInstance brings back the
// same link with its old records.
class FakeLinkHolder : public ILinkHolder {
 public:
  explicit FakeLinkHolder(FakeLink* link) : link_(link) {}
  bool CreateInstance() override {
    current_ = link_;
    return current_ != nullptr;
  }
  bool CloseInstance() override {
    current_ = nullptr;
    return true;
  }
  IWireLink** LinkRef() override { return &current_; }

 private:
  FakeLink* link_;
  IWireLink* current_ = nullptr;
};

class FakeTimer : public IEngineTimer {
 public:
  // Publishes its own address in the slot, because the engine owns the timer and the test has no
  // other way to reach it. The destructor clears the slot, so Tick finds null instead of a dead
  // timer.
  explicit FakeTimer(std::function<void()> tick, FakeTimer** slot) : tick_(std::move(tick)), slot_(slot) {
    *slot_ = this;
  }
  ~FakeTimer() override { *slot_ = nullptr; }
  void SetEnabled(bool enabled) override { enabled_ = enabled; }
  bool Enabled() const override { return enabled_; }
  void Fire() {
    // A timer starts disabled, so firing has no effect until the engine enables it.
    if (enabled_) tick_();
  }

 private:
  std::function<void()> tick_;
  FakeTimer** slot_;
  bool enabled_ = false;
};

class FakeSound : public ISoundPlayer {
 public:
  std::vector<std::string> played;
  void PlayAsync(const std::string& path) override { played.push_back(path); }
};

// A received message under construction: magic and type written, the rest zero.
inline PacketWriter Msg(std::uint32_t type, std::size_t size) {
  PacketWriter w(size);
  w.U32(0, PACKET_MAGIC);
  w.U32(4, type);
  return w;
}

inline UserRecord User(std::int32_t id, const std::string& nick, std::uint16_t role = 1, std::uint16_t vip = 100) {
  auto u = ZeroRecord<UserRecord>();
  u.userId = id;
  u.nick.Set(nick);
  u.role = role;
  u.vip = vip;
  u.micType = -1;
  u.sealId = -1;
  return u;
}

// The engine gets pointers to the fakes held here, so it must be gone before they are destroyed;
// TearDown sees to that through Drop. A typical test calls LogIn, then Deliver or Tick, and checks
// link.sent and view.
class EngineTest : public ::testing::Test {
 public:
  static constexpr std::int32_t kMe = 1000;
  static constexpr std::int32_t kRoom = 88;
  static constexpr std::uint32_t kWord1 = 0xA4A3A2A1, kWord3 = 0xC4C3C2C1;
  static constexpr std::uint16_t kWord2 = 0xB2B1;

  FakeClock clock;
  FakeFiles files;
  FakeLauncher launcher;
  FakeHostFacts host;
  FakeSound sound;
  FakeLink link;
  FakeTimer* timer = nullptr;
  FakeViewSink view;
  // SetViewSink is given the address of this pointer, not of the view, so the pointer is a member
  // and outlives the call in Make.
  IClientViewSink* sinkVar = &view;
  LogCapture log;
  IClientEngine* engine = nullptr;
  // Read when Env runs, and SetUp has already built an engine by the time a test body starts. A
  // test that clears it there has to call Drop and then Make.
  bool withLink = true;

  EngineEnv Env() {
    EngineEnv env;
    env.clock = &clock;
    env.files = &files;
    env.launcher = &launcher;
    env.host = &host;
    env.sound = &sound;
    env.programDir = "C:\\Room\\";
    env.rechargeUrl = "http://127.0.0.1/pay";
    if (withLink) env.makeLink = [this] { return std::make_unique<FakeLinkHolder>(&link); };
    env.makeTimer = [this](std::function<void()> tick) { return std::make_unique<FakeTimer>(std::move(tick), &timer); };
    return env;
  }

  void SetUp() override { Make(); }
  void Make() {
    // Set before CreateEngine so that the engine already starts at tick 5000 and a second Make
    // starts from the same time.
    clock.now = 5000;
    engine = CreateEngine(Env());
    engine->SetViewSink(&sinkVar);
  }
  void TearDown() override { Drop(); }
  // As the room window does: detach, then release.
  void Drop() {
    // Lets a test drop the engine itself, since TearDown calls this again.
    if (!engine) return;
    engine->DetachLink();
    engine->Release();
    engine = nullptr;
  }

  void Deliver(const Bytes& m) {
    // A failed assertion returns from this helper alone; the calling test carries on.
    ASSERT_NE(link.sink, nullptr);
    link.sink->OnReceive(m.data(), static_cast<std::int32_t>(m.size()), &link);
  }
  void Deliver(PacketWriter& w) { Deliver(w.Take()); }
  void Connected(std::int32_t error = 0) {
    ASSERT_NE(link.sink, nullptr);
    link.sink->OnConnect(error, 0, &link);
  }
  void Tick(std::uint32_t advanceMs = 20) {
    // Time moves before the timer fires, so the callback sees the new value: the first default
    // Tick after Make runs at 5020. The clock advances even if there is no timer or it is
    // disabled.
    clock.now += advanceMs;
    if (timer) timer->Fire();
  }

  SessionRecord LoginSession() {
    auto s = ZeroRecord<SessionRecord>();
    s.ownId = kMe;
    s.ownNick.Set("我自己");
    s.sessionToken.Set("TOKEN-0123456789");
    s.points = 300;
    s.gold = 700;
    s.ownRole = 1;
    s.ownVip = 100;
    s.word1 = kWord1;
    s.word2 = kWord2;
    s.ownMicType = -1;
    s.ownPublicMicIndex = -1;
    return s;
  }
  RoomRecord LoginRoom() {
    auto r = ZeroRecord<RoomRecord>();
    r.roomId = kRoom;
    r.roomName.Set("快乐大厅");
    r.ownerId = 7;
    r.giftLinePaceMs = 100;
    r.entryLinesShown = 1;
    return r;
  }
  Bytes LoginReply(const SessionRecord& s, const RoomRecord& r) {
    PacketWriter w = Msg(MSG_ROOM_LOGIN_REPLY, 435);
    w.U32(20, kWord3);
    // The room record has the 136 bytes from 131 up to the session at 267, and the session has the
    // 168 left up to 435. The third word travels in the message itself at offset 20, while the
    // first two are in the session record.
    WriteRecord(w, 131, r);
    WriteRecord(w, 267, s);
    return w.Take();
  }
  // Enters the room: one server, connected, login reply delivered.
  void LogIn(SessionRecord s, RoomRecord r) {
    engine->AddServer(0x0100007F);
    engine->EnterRoom(kRoom, kMe, "", "0123456789abcdef0123456789abcdef", 10086, 0);
    Connected();
    Deliver(LoginReply(s, r));
    // Drops the traffic and view calls of the login, so a test sees just what its own steps cause.
    // The connects and closes lists are kept.
    link.sent.clear();
    view.Reset();
  }
  void LogIn() { LogIn(LoginSession(), LoginRoom()); }

  void AddUser(const UserRecord& u) {
    PacketWriter w = Msg(MSG_USER_ENTERED, 83);
    WriteRecord(w, 28, u);
    Deliver(w);
  }
};

}  // namespace rk::test
