// End to end under Wine: the real RoomEngine.dll and WireLink.dll, two engines in one room on the
// room test server, and what reaches their recording view sinks.
#include "shared/win/WireLinkInf.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "shared/ClientEngineInf.h"
#include "shared/Records.h"
#include "tests/support/FakeViewSink.h"
#include "tests/support/ServerPort.h"

namespace {

using rk::IClientEngine;
using rk::IClientViewSink;
using rk::test::FakeViewSink;
using ::testing::HasSubstr;

using rk::CreateClientEngineFn;
constexpr std::int32_t kLoopback = 0x0100007F;  // 127.0.0.1 in network order
constexpr std::int32_t kRoomId = 10086, kOwner = 50, kGuest = 7;

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 15000) {
  const DWORD start = GetTickCount();
  while (!done()) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    if (GetTickCount() - start > timeoutMs) return false;
    Sleep(5);
  }
  return true;
}

bool AnyChat(const FakeViewSink& v, const std::string& part) {
  for (const auto& t : v.ChatTexts()) {
    if (t.find(part) != std::string::npos) return true;
  }
  return false;
}

struct Member {
  FakeViewSink view;
  IClientViewSink* sinkVar = &view;
  IClientEngine* engine = nullptr;
  ~Member() {
    if (!engine) return;
    engine->LeaveRoom();
    engine->DetachLink();
    engine->Release();
  }
};

class RoomEngineE2E : public ::testing::Test {
 public:
  HMODULE dll = nullptr;
  CreateClientEngineFn create = nullptr;
  int port = 0;

  void SetUp() override {
    const char* path = std::getenv("RK_ROOMENGINE_DLL");
    ASSERT_NE(path, nullptr);
    dll = LoadLibraryA(path);
    ASSERT_NE(dll, nullptr) << path;
    create = reinterpret_cast<CreateClientEngineFn>(reinterpret_cast<void*>(GetProcAddress(dll, "CreateClientEngine")));
    ASSERT_NE(create, nullptr);
    port = rk::test::ServerPort("roomserver");
    ASSERT_GT(port, 0);
  }
  // The engines are gone by now: the library may go too (the download tests watch it unload).
  void TearDown() override {
    if (dll) FreeLibrary(dll);
  }
  void Enter(Member& m, std::int32_t user, const char* password = "") {
    create(&m.engine);
    ASSERT_NE(m.engine, nullptr);
    m.engine->SetViewSink(&m.sinkVar);
    m.engine->AddServer(kLoopback);
    m.engine->EnterRoom(kRoomId, user, password, "0123456789abcdef0123456789abcdef",
                        static_cast<std::uint16_t>(port), 0);
    ASSERT_TRUE(PumpUntil([&] { return m.view.Count("OnRoomEntered") + m.view.Count("OnLoginFailed") > 0; }));
  }
};

TEST_F(RoomEngineE2E, TwoEnginesChatTakeTheMicSendGiftsAndAdministrate) {
  Member owner, guest;  // released before TearDown
  Enter(owner, kOwner);
  ASSERT_EQ(owner.view.Count("OnRoomEntered"), 1u);
  EXPECT_EQ(owner.view.Last("OnRoomEntered").Text(0), "测试房间");
  Enter(guest, kGuest);
  ASSERT_EQ(guest.view.Count("OnRoomEntered"), 1u);
  ASSERT_TRUE(PumpUntil([&] { return owner.engine->FindUser(kGuest) != nullptr; }));
  EXPECT_EQ(owner.view.Last("OnUserEnter").Int(0), kGuest);

  guest.engine->SendChat(0, "", 0, 0, "大家好");
  ASSERT_TRUE(PumpUntil([&] { return AnyChat(owner.view, "大家好"); }));
  // The server sends the guest's line back to the guest before the owner's answer: once the answer
  // is there, the guest's own copy has been read, and was not shown a second time.
  owner.engine->SendChat(0, "", 0, 0, "欢迎");
  ASSERT_TRUE(PumpUntil([&] { return AnyChat(guest.view, "欢迎"); }));
  EXPECT_FALSE(AnyChat(guest.view, "大家好"));

  guest.engine->RequestMic(1);
  ASSERT_TRUE(PumpUntil([&] { return owner.view.Count("OnUserMicState") > 0; }));
  EXPECT_EQ(owner.view.Last("OnUserMicState").Int(4), 1);
  ASSERT_TRUE(PumpUntil([&] { return guest.engine->GetSession()->ownMicType == 1; }));

  // Past the gift guard, which starts at the login.
  ASSERT_TRUE(PumpUntil([&] { return GetTickCount() - owner.engine->GetSession()->giftGuardTick > 200; }));
  owner.engine->SendGift(kGuest, 12, 3, "", 0);
  ASSERT_TRUE(PumpUntil([&] { return owner.view.Count("OnGiftRecord") > 0; }));
  ASSERT_TRUE(PumpUntil([&] {
    std::size_t lines = 0;
    for (const auto& c : guest.view.CallsOf("OnChatText")) lines += c.Int(2) == 4;
    return lines == 3;
  }));
  EXPECT_EQ(owner.engine->GetSession()->gold, 970);

  owner.engine->AddTempAdmin(kGuest);
  ASSERT_TRUE(PumpUntil([&] { return AnyChat(guest.view, "加为本房间的临时管理员!"); }));
  EXPECT_EQ(guest.engine->GetSession()->ownRole, 29);

  owner.engine->KickUser(1, kGuest);
  ASSERT_TRUE(PumpUntil([&] { return guest.view.Count("OnDisconnected") > 0; }));
  EXPECT_THAT(guest.view.Last("OnDisconnected").Text(0), HasSubstr("请出房间"));
  ASSERT_TRUE(PumpUntil([&] { return owner.engine->FindUser(kGuest) == nullptr; }));
}

// The room server's drop and kick commands: a connection the server drops is reported at once as
// the watchdog would report it; a kick is reported as a kick, and the drop after it is not.
TEST_F(RoomEngineE2E, ADroppedConnectionIsReportedAtOnceAndAKickOnlyAsAKick) {
  struct Case {
    const char* command;
    const char* text;
    std::int64_t reconnect;
  } cases[] = {
      {"/drop", "与服务器连接已断开，稍后将自动重连...", 1},
      {"/kickme", "系统提示: 您被 系统(-1) 请出房间", 0},
  };
  Member owner;
  Enter(owner, kOwner);
  ASSERT_EQ(owner.view.Count("OnRoomEntered"), 1u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    Member guest;
    Enter(guest, kGuest);
    ASSERT_EQ(guest.view.Count("OnRoomEntered"), 1u);
    ASSERT_TRUE(PumpUntil([&] { return owner.engine->FindUser(kGuest) != nullptr; }));
    const DWORD start = GetTickCount();
    guest.engine->SendChat(0, "", 0, 0, c.command);
    ASSERT_TRUE(PumpUntil([&] { return guest.view.Count("OnDisconnected") > 0; }));
    EXPECT_LT(GetTickCount() - start, 10000u);  // not the watchdog's 120 s
    EXPECT_EQ(guest.view.Last("OnDisconnected").Text(0), c.text);
    EXPECT_EQ(guest.view.Last("OnDisconnected").Int(1), c.reconnect);
    // The server ends the guest's connection after the report; by the time the owner hears that the
    // guest has gone, the guest's link has seen its end too.
    ASSERT_TRUE(PumpUntil([&] { return owner.engine->FindUser(kGuest) == nullptr; }));
    ASSERT_TRUE(PumpUntil([&] { return guest.view.Count("OnDisconnected") > 1 || GetTickCount() - start > 500; }));
    EXPECT_EQ(guest.view.Count("OnDisconnected"), 1u);
  }
}

// Leaving sends the leave request before the link goes: the others hear of it from the server.
TEST_F(RoomEngineE2E, LeavingReachesTheServer) {
  Member owner, guest;
  Enter(owner, kOwner);
  Enter(guest, kGuest);
  ASSERT_EQ(guest.view.Count("OnRoomEntered"), 1u);
  ASSERT_TRUE(PumpUntil([&] { return owner.engine->FindUser(kGuest) != nullptr; }));
  owner.view.Reset();
  guest.engine->LeaveRoom();
  ASSERT_TRUE(PumpUntil([&] { return owner.view.Count("OnUserLeave") > 0; }));
  EXPECT_EQ(owner.view.Last("OnUserLeave").Int(0), kGuest);
  EXPECT_EQ(guest.view.Count("OnDisconnected"), 0u);  // leaving is no loss
}

TEST_F(RoomEngineE2E, RefusedLoginAndUnreachableServer) {
  Member refused;
  Enter(refused, kGuest, "refuse");
  EXPECT_EQ(refused.view.Last("OnLoginFailed").Text(0), "房间密码错误");

  Member lost;
  create(&lost.engine);
  lost.engine->SetViewSink(&lost.sinkVar);
  lost.engine->AddServer(kLoopback);
  lost.engine->EnterRoom(kRoomId, kGuest, "", "md5", 1, 0);  // nothing listens on port 1
  ASSERT_TRUE(PumpUntil([&] { return lost.view.Count("OnLoginFailed") > 0; }));
  EXPECT_EQ(lost.view.Last("OnLoginFailed").Text(0), "与服务器连接超时");
}

}  // namespace
