// The room window against engines that report at awkward moments, under Wine: a kick while one of
// the room's own boxes is open, the room's entry while the creation hint's expiry box is open, a
// right-click and Ctrl+A routed to a pane inside the system's message box; and on the room tests' own
// room server: a room with a password (the right one enters, a wrong one is refused), and the
// engine's watchdog dropping a silent server, after which the room reconnects (slow: run by the
// CTest entry client_win_watchdog).
#include "client/win/RoomForm.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/tests/win/RoomWindowSupport.h"
#include "client/win/ClientEngineHelper.h"
#include "client/win/LoginHintForm.h"
#include "shared/Md5.h"
#include "shared/win/Win32Platform.h"
#include "socketlink/tests/win/LinkTestSupport.h"
#include "tests/support/FakeClientEngine.h"
#include "tests/support/FakeHttp.h"
#include "tests/support/LinkServerClient.h"
#include "tests/support/ServerPort.h"
#include "ui/win/Answers.h"
#include "ui/win/Application.h"

namespace rk {
namespace {

constexpr std::uint32_t kLoopback = 0x0100007F;
constexpr std::int32_t kRoomId = 10086;

using test::PageHas;

// Engines made by the test, each a recording fake.
struct Engines : IRoomEngineFactory {
  std::vector<std::unique_ptr<testing::FakeClientEngine>> made;
  bool enterAtOnce = true;  // EnterRoom reports the entry inside the call
  bool fail = false;        // no engine can be made
  IClientEngine* CreateEngine() override {
    if (fail) return nullptr;
    made.push_back(std::make_unique<testing::FakeClientEngine>());
    testing::FakeClientEngine& e = *made.back();
    e.session.ownId = 50;
    e.session.ownNick.Set("房主");
    e.session.ownRole = 50;
    if (enterAtOnce) e.onEnterRoom = [&e] { Entered(e); };
    return &e;
  }
  static void Entered(testing::FakeClientEngine& e) { test::ReportEntered(e); }
};

class RoomReentryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string temp = test::TempFolder();
    hall = test::NewHall(temp, pages);
    hall->Show();
    env = test::BasicRoomEnv(temp, engines, clock, files);
    hall->CreateRoom = [this](TfrmHall& owner) -> THallRoomWindow* { return made = new TfrmRoom(owner, env); };
  }
  void TearDown() override { ui::Form::Free(hall); }

  TfrmRoom* Make() {
    return test::OpenRoom(*hall, env, {kRoomId, 50, "", "md5", 9000, 0});
  }

  ui::Application app;
  ui::AnswerRecorder answers;
  test::FakeHttpClient pages;
  Engines engines;
  win::Win32Clock clock;
  win::Win32FileSystem files;
  RoomEnv env;
  TfrmHall* hall = nullptr;
  TfrmRoom* made = nullptr;  // by the hall's OpenRoom
};

// The room's own box (a line over the limit) is open when the kick arrives: the kick's box follows
// at once, the room leaves once, and the window goes only after the first box has returned.
TEST_F(RoomReentryTest, AKickDuringABoxOfTheRoomClosesTheWindowOnlyAfterTheBox) {
  TfrmRoom* room = Make();
  ASSERT_TRUE(room->visible());
  testing::FakeClientEngine& engine = *engines.made[0];
  room->edtChat->MaxLength = 10;
  room->edtChat->SetText("这一行超过了十个字节");
  bool inBox = false, liveInBox = false;
  answers.Pump = [&](const std::string&) {
    if (inBox) return;  // the kick's own box
    inBox = true;
    engine.Sink()->OnDisconnected("系统提示: 您被 管理员(60) 请出房间", 0);
    test::PumpUntil([&] { return answers.log.size() >= 2 && room->closing(); }, 5000);
    test::PumpFor(100);  // whatever is posted now runs while the box is still open
    liveInBox = app.IsLive(room);
  };
  SendMessageW(room->btnSendMsg->hwnd(), BM_CLICK, 0, 0);  // as the user clicks it
  ASSERT_TRUE(inBox);
  EXPECT_TRUE(liveInBox);
  ASSERT_EQ(answers.log.size(), 2u);
  EXPECT_EQ(answers.log[0], "MessageBox|错误|您输入的字数超过最大字符限制！");
  EXPECT_EQ(answers.log[1], "MessageBox|提示|系统提示: 您被 管理员(60) 请出房间");
  EXPECT_EQ(engine.Count("LeaveRoom"), 1);
  EXPECT_EQ(engine.Count("SendChat"), 0);
  ASSERT_TRUE(test::PumpUntil([&] { return !app.IsLive(room); }));
  EXPECT_EQ(engine.Count("LeaveRoom"), 1);
  EXPECT_EQ(answers.log.size(), 2u);
}

// A refusal reported inside SetRoomParams (the engine answers within EnterRoom): its box comes after
// the call has returned, over the hall, and the window closes once.
TEST_F(RoomReentryTest, ALoginRefusedInsideSetRoomParamsIsShownAfterTheCallAndClosesOnce) {
  engines.enterAtOnce = false;
  auto* room = new TfrmRoom(*hall, env);
  ASSERT_TRUE(room->created());
  int closed = 0;
  room->OnRoomClosed = [&](THallRoomWindow&) { ++closed; };
  testing::FakeClientEngine& engine = *engines.made[0];
  engine.onEnterRoom = [&engine] {
    if (IClientViewSink* s = engine.Sink()) {
      s->OnLoginFailed("房间密码错误");
      s->OnLoginFailed("房间密码错误");  // a second report changes nothing
    }
  };
  room->AddServer(kLoopback);
  room->SetRoomParams({kRoomId, 50, "x", "md5", 9000, 0});
  EXPECT_TRUE(answers.log.empty());  // nothing modal inside the engine's call
  ASSERT_TRUE(test::PumpUntil([&] { return !app.IsLive(room); }));
  EXPECT_EQ(answers.log, std::vector<std::string>{"MessageBox|登录失败|房间密码错误"});
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(engine.Count("LeaveRoom"), 1);  // the close's one (an engine without a session ignores it)
  EXPECT_EQ(engine.refs, 0);
}

// Closed while reconnecting, twice: the timer stops, the bound engine leaves once, the hall hears of
// it once, and no login follows; a factory that fails on the reconnect ends the room with one box.
TEST_F(RoomReentryTest, CloseWhileReconnectingAndAFactoryThatFailsOnTheReconnect) {
  TfrmRoom* room = Make();
  ASSERT_TRUE(room->visible());
  int closed = 0;
  room->OnRoomClosed = [&](THallRoomWindow&) { ++closed; };
  room->SetReconnectInterval(30);
  engines.enterAtOnce = false;  // the reconnect does not get in
  engines.made[0]->Sink()->OnDisconnected("与服务器连接已断开，稍后将自动重连...", 1);
  ASSERT_TRUE(test::PumpUntil([&] { return engines.made.size() == 2 && room->tmrReConnect.enabled(); }));
  testing::FakeClientEngine& second = *engines.made[1];
  ASSERT_TRUE(test::PumpUntil([&] { return second.Count("EnterRoom") >= 1; }));
  room->Close();
  room->Close();
  EXPECT_FALSE(room->tmrReConnect.enabled());
  EXPECT_EQ(second.Count("LeaveRoom"), 1);
  EXPECT_EQ(closed, 1);
  const int logins = second.Count("EnterRoom");
  ASSERT_TRUE(test::PumpUntil([&] { return !app.IsLive(room); }));
  test::PumpFor(100);  // more than three intervals
  EXPECT_EQ(second.Count("EnterRoom"), logins);
  EXPECT_EQ(second.refs, 0);
  EXPECT_TRUE(answers.log.empty());

  engines.enterAtOnce = true;
  TfrmRoom* other = Make();
  ASSERT_TRUE(other->visible());
  engines.fail = true;
  engines.made.back()->Sink()->OnDisconnected("与服务器连接已断开，稍后将自动重连...", 1);
  ASSERT_TRUE(test::PumpUntil([&] { return !app.IsLive(other); }));
  EXPECT_EQ(answers.log, std::vector<std::string>{"MessageBox|提示|与服务器连接失败！"});
  EXPECT_FALSE(engines.made.back()->Sink());  // the lost engine was detached
  // No engine at all: the window is not created.
  auto* none = new TfrmRoom(*hall, env);
  EXPECT_FALSE(none->created());
  ui::Form::Free(none);
}

// The creation hint's 15 s run out while the entry is on its way: the entry that arrives during the
// expiry box keeps the room, shown and entered; a room that never entered is closed after the box.
TEST_F(RoomReentryTest, TheHintsExpiryBoxRacingTheEntryKeepsAnEnteredRoomAndClosesOneThatIsNot) {
  engines.enterAtOnce = false;
  ASSERT_TRUE(hall->OpenRoom(kRoomId, 9000));
  TfrmRoom* room = made;
  TfrmLoginHint* hint = hall->loginHint();
  ASSERT_TRUE(hint);
  ASSERT_EQ(hint->watchedRoom(), room);
  EXPECT_FALSE(room->visible());
  testing::FakeClientEngine& engine = *engines.made[0];
  answers.Pump = [&](const std::string& call) {
    if (call != "MessageBox|提示|与服务器连接失败！") return;
    Engines::Entered(engine);  // the entry, while the box is open
    test::PumpFor(50);
  };
  hint->tmrTimeOverTimer();  // the 15 s are up
  test::PumpFor(100);
  EXPECT_EQ(answers.log, std::vector<std::string>{"MessageBox|提示|与服务器连接失败！"});
  ASSERT_TRUE(app.IsLive(room));
  EXPECT_FALSE(room->closing());
  EXPECT_TRUE(room->visible());
  EXPECT_EQ(room->lifecycle().State(), RoomState::Entered);
  EXPECT_EQ(engine.Count("LeaveRoom"), 0);
  EXPECT_FALSE(hint->visible());
  EXPECT_TRUE(IsWindowEnabled(hall->hwnd()));
  room->Close();
  ASSERT_TRUE(test::PumpUntil([&] { return !app.IsLive(room); }));

  // Again, with no entry at all: the room is closed once the box is answered.
  answers.log.clear();
  answers.Pump = nullptr;
  made = nullptr;
  ASSERT_TRUE(hall->OpenRoom(kRoomId, 9000));
  TfrmRoom* lost = made;
  ASSERT_NE(lost, room);
  testing::FakeClientEngine& second = *engines.made.back();
  ASSERT_EQ(hint->watchedRoom(), lost);
  hint->tmrTimeOverTimer();
  ASSERT_TRUE(test::PumpUntil([&] { return !app.IsLive(lost); }));
  EXPECT_EQ(answers.log, std::vector<std::string>{"MessageBox|提示|与服务器连接失败！"});
  EXPECT_EQ(second.Count("LeaveRoom"), 1);
  EXPECT_FALSE(hint->visible());
  EXPECT_TRUE(IsWindowEnabled(hall->hwnd()));
}

// Inside the system's own message box loop the room's pre-dispatch hook still routes to the panes: a
// right-click on a chat pane opens that pane's menu, Ctrl+A there selects the pane's text.
struct BoxScript {
  HWND pane = nullptr;
  int step = 0;
  bool menu = false;
  std::function<bool()> selected;
  DWORD started = 0;
};
BoxScript* gScript = nullptr;

// Counts the key-downs and right-button presses that reach the pane's own window procedure: those
// the room's hook handles never do.
WNDPROC gPaneProc = nullptr;
int gDispatched = 0;
LRESULT CALLBACK CountingPaneProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_KEYDOWN || m == WM_RBUTTONDOWN) ++gDispatched;
  return CallWindowProcW(gPaneProc, h, m, w, l);
}

void SetControlKey(bool down) {
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  keys[VK_CONTROL] = down ? 0x80 : 0;
  SetKeyboardState(keys);
}

void CALLBACK BoxTimer(HWND, UINT, UINT_PTR id, DWORD) {
  BoxScript& s = *gScript;
  const bool late = GetTickCount() - s.started > 5000;
  if (s.step == 0) {
    PostMessageW(s.pane, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(20, 20));
    PostMessageW(s.pane, WM_RBUTTONUP, 0, MAKELPARAM(20, 20));
    s.step = 1;
    return;
  }
  if (s.step == 1 && (s.menu || late)) {
    SetControlKey(true);  // as if the user held Ctrl
    PostMessageW(s.pane, WM_KEYDOWN, 'A', 1);
    s.step = 2;
    return;
  }
  if (s.step == 2 && (s.selected() || late)) {
    SetControlKey(false);
    KillTimer(nullptr, id);
    if (HWND box = FindWindowW(L"#32770", L"路由测试")) PostMessageW(box, WM_COMMAND, IDOK, 0);
  }
}

TEST_F(RoomReentryTest, ARightClickAndCtrlAOnAPaneAreRoutedToItInsideTheSystemsMessageBox) {
  TfrmRoom* room = Make();
  ASSERT_TRUE(room->visible());
  room->hcvPublic->AddMessage("<FONT class=\"nickrgb\">一行字</FONT><BR>");
  html::HtmlDocument& page = room->hcvPublic->view().document();
  ASSERT_TRUE(page.SelectedText().empty());
  BoxScript script;
  script.pane = room->hcvPublic->view().hwnd();
  script.started = GetTickCount();
  script.selected = [&] { return !page.SelectedText().empty(); };
  gScript = &script;
  int menus = 0;
  room->hcvPublic->ShowMenu = [&](ui::PopupMenu& menu, POINT) {
    ++menus;
    script.menu = true;
    EXPECT_EQ(&menu, &room->hcvPublic->GeneralMenu);
  };
  gDispatched = 0;
  gPaneProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(script.pane, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingPaneProc)));
  const UINT_PTR timer = SetTimer(nullptr, 0, 30, BoxTimer);
  ASSERT_NE(timer, 0u);
  MessageBoxW(room->hwnd(), L"路由", L"路由测试", MB_OK);
  SetWindowLongPtrW(script.pane, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(gPaneProc));
  gScript = nullptr;
  SetControlKey(false);
  EXPECT_EQ(menus, 1);
  EXPECT_NE(page.SelectedText().find("一行字"), std::string::npos);
  EXPECT_EQ(gDispatched, 0);  // both handled by the room's hook, inside the box's loop
  room->Close();
  ASSERT_TRUE(test::PumpUntil([&] { return !app.IsLive(room); }));
}

}  // namespace
}  // namespace rk

// On the room tests' own room server (client/tests/win/rooms.txt): room 10086 is open, 20001 has the
// password "门票".
namespace rk {
namespace {

class OwnRoomServerTest : public test::RoomServerTest {
 protected:
  OwnRoomServerTest() : RoomServerTest("clientrooms") {}
  TfrmRoom* Open(std::int32_t roomId, std::int32_t user, const char* password, std::uint32_t reconnectMs = 8000) {
    return OpenOnServer(roomId, user, password, 0, reconnectMs);
  }
};

TEST_F(OwnRoomServerTest, ARoomWithAPasswordEntersWithTheRightOneAndRefusesAWrongOne) {
  test::LinkServerClient control;
  ASSERT_TRUE(control.Open(port));
  ASSERT_EQ(control.Command("CTRL"), "OK roomserver");
  ASSERT_EQ(control.Command("CLEAR"), "OK");

  TfrmRoom* wrong = Open(20001, 4301, "错的");
  ASSERT_TRUE(test::PumpUntil([&] { return !answers.log.empty(); }));
  EXPECT_EQ(answers.log[0], "MessageBox|登录失败|房间密码错误");
  ASSERT_TRUE(test::PumpUntil([&] { return !app.IsLive(wrong); }));
  EXPECT_EQ(answers.log.size(), 1u);

  TfrmRoom* right = Open(20001, 4302, "门票");
  ASSERT_TRUE(test::PumpUntil([&] { return right->visible(); }));
  EXPECT_EQ(right->lifecycle().State(), RoomState::Entered);
  EXPECT_EQ(right->lblRoomName->Text(), "(20001)密码房间");
  EXPECT_EQ(control.Command("USERS 20001"), "OK 4302");
  EXPECT_EQ(answers.log.size(), 1u);
  // The server saw a wrong password, then the right one; the password itself is never journalled.
  const std::string journal = control.Command("LIST");
  EXPECT_NE(journal.find("room_login user=4301 room=20001 password=wrong"), std::string::npos) << journal;
  EXPECT_NE(journal.find("room_login user=4302 room=20001 password=right"), std::string::npos) << journal;
  EXPECT_EQ(journal.find("门票"), std::string::npos);
  right->Close();
  ASSERT_TRUE(test::PumpUntil([&] { return !app.IsLive(right); }));
}

// The server stops answering keepalives: after the engine's two minutes without a reply its watchdog
// reports the lost link, the room replaces its engine and enters again on a fresh connection.
TEST_F(OwnRoomServerTest, SlowWatchdogDropsASilentServerAndTheRoomReconnects) {
  if (!std::getenv("RK_SLOW_TESTS")) GTEST_SKIP() << "slow: run by the CTest entry client_win_watchdog";
  test::LinkServerClient control;
  ASSERT_TRUE(control.Open(port));
  ASSERT_EQ(control.Command("CTRL"), "OK roomserver");
  TfrmRoom* room = Open(kRoomId, 4303, "", 1000);
  ASSERT_TRUE(test::PumpUntil([&] { return room->visible(); }));
  ASSERT_EQ(control.Command("SILENT 4303 1"), "OK");
  ASSERT_TRUE(test::PumpUntil([&] { return room->lifecycle().Reconnecting(); }, 150000));
  EXPECT_TRUE(PageHas(*room->hcvPrivate, "连接已断开")) << "the lost link's line";
  ASSERT_TRUE(test::PumpUntil([&] { return room->lifecycle().State() == RoomState::Entered; }, 30000));
  // The new engine logged in from a reconnect tick.
  EXPECT_TRUE(PageHas(*room->hcvPrivate, "正在重连服务器...."));
  EXPECT_FALSE(room->tmrReConnect.enabled());
  EXPECT_TRUE(app.IsLive(room));
  EXPECT_TRUE(answers.log.empty());  // a reconnect shows no box
  // The old connection is gone: the user is in the room once.
  ASSERT_TRUE(test::PumpUntil([&] { return control.Command("USERS 10086") == "OK 4303"; }, 10000));
  room->Close();
  ASSERT_TRUE(test::PumpUntil([&] { return !app.IsLive(room); }));
}

}  // namespace
}  // namespace rk
