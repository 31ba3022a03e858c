// The room window under Wine with the real RoomEngine.dll on the room test server: it stays hidden
// until the room is entered, then shows the room and its users; a typed line reaches another room
// window; leaving reaches the other window's user list; a refused login is reported over the hall
// and closes the window once.
#include "client/win/RoomForm.h"

#include <gtest/gtest.h>


#include "client/tests/win/RoomWindowSupport.h"
#include "client/win/AboutForm.h"
#include "client/win/ClientEngineHelper.h"
#include "client/win/MyGiftForm.h"
#include "client/win/RoomNoticeForm.h"
#include "client/win/LoginHintForm.h"
#include "shared/Md5.h"
#include "shared/Records.h"
#include "shared/win/Win32Platform.h"
#include "socketlink/tests/win/LinkTestSupport.h"
#include "tests/support/FakeClientEngine.h"
#include "tests/support/FakeHttp.h"
#include "tests/support/LinkServerClient.h"
#include "tests/support/ServerPort.h"
#include "ui/win/Answers.h"
#include "ui/win/Application.h"
#include "ui/win/Snapshot.h"

namespace rk {
namespace {

constexpr std::int32_t kRoomId = 10086, kOwner = 50, kGuest = 7;

using test::PageHas;

class RoomFormTest : public test::RoomServerTest {
 protected:
  RoomFormTest() : RoomServerTest("roomserver") {}
  TfrmRoom* Open(std::int32_t user, const char* password = "", int roomPort = 0) {
    return OpenOnServer(kRoomId, user, password, roomPort);
  }
};

TEST_F(RoomFormTest, EntersShowsTheRoomAndItsUsersAndChatsWithAnotherWindow) {
  TfrmRoom* owner = Open(kOwner);
  EXPECT_FALSE(owner->visible());  // hidden until entered
  ASSERT_TRUE(test::PumpUntil([&] { return owner->visible(); }));
  EXPECT_EQ(owner->lifecycle().State(), RoomState::Entered);
  EXPECT_EQ(owner->lblRoomName->Text(), "(10086)测试房间");
  EXPECT_EQ(owner->lbID->Text(), "50");
  EXPECT_TRUE(owner->btnRoomOwnerSetting->visible());  // rights 50
  EXPECT_NE(owner->Text().find("10086房间("), std::string::npos);
  ASSERT_TRUE(test::PumpUntil([&] { return owner->pnlUserList->FindUserEntry(kOwner).has_value(); }));

  TfrmRoom* guest = Open(kGuest);
  ASSERT_TRUE(test::PumpUntil([&] { return guest->visible(); }));
  EXPECT_FALSE(guest->btnRoomOwnerSetting->visible());
  ASSERT_TRUE(test::PumpUntil([&] { return owner->pnlUserList->FindUserEntry(kGuest).has_value(); }));
  EXPECT_EQ(hall->OpenRooms().size(), 2u);

  // The owner types a line: echoed in his private pane, shown in the guest's public pane.
  owner->edtChat->SetText("大家好");
  owner->btnSendMsg->Click();
  EXPECT_EQ(owner->edtChat->Text(), "");
  EXPECT_TRUE(PageHas(*owner->hcvPrivate, "大家好"));
  ASSERT_TRUE(test::PumpUntil([&] { return PageHas(*guest->hcvPublic, "大家好"); }));
  // A second line at once is too fast.
  owner->edtChat->SetText("再来");
  owner->btnSendMsg->Click();
  EXPECT_TRUE(PageHas(*owner->hcvPrivate, "对不起，您说话太快了，请坐下来休息会！"));
  // A guest may not speak in his first ten seconds.
  guest->edtChat->SetText("你好");
  guest->btnSendMsg->Click();
  EXPECT_TRUE(PageHas(*guest->hcvPrivate, "游客进房间十秒后才能发言!"));
  EXPECT_TRUE(ui::SnapshotWindow(*owner, "room"));

  // Locating a user in the list makes him the chat recipient and the gift recipient.
  owner->pnlUserList->LocateUser(kGuest);
  std::string target;
  EXPECT_EQ(owner->frameChatView->GetTarget(target), kGuest);
  // The system menu's about command opens the about box.
  SendMessageW(owner->hwnd(), WM_SYSCOMMAND, TfrmRoom::kAboutCommand, 0);
  EXPECT_EQ(app.FormsOf<TfrmAbout>().size(), 1u);

  // The owner's user menu on the guest's row: administration items enabled; the guest's own menu on
  // his own row has them disabled.
  auto item = [](TfrmRoom& room, const std::string& caption) -> ui::PopupMenu::Item* {
    for (auto& i : room.popUserList.items)
      if (i.caption == caption) return &i;
    return nullptr;
  };
  guest->pnlUserList->FocusUser(kGuest);
  guest->popUserListPopup();
  EXPECT_EQ(item(*guest, "踢出房间"), nullptr);  // hidden for a guest's rights
  ASSERT_NE(item(*guest, "盖章"), nullptr);
  EXPECT_TRUE(item(*guest, "盖章")->enabled);
  owner->pnlUserList->FocusUser(kGuest);
  owner->popUserListPopup();
  ASSERT_NE(item(*owner, "踢出房间"), nullptr);
  EXPECT_TRUE(item(*owner, "踢出房间")->enabled);
  EXPECT_NE(item(*owner, "任命临时管理员"), nullptr);
  item(*owner, "任命临时管理员")->OnClick();
  ASSERT_TRUE(test::PumpUntil([&] {
    auto e = guest->pnlUserList->FindUserEntry(kGuest);
    return e && e->role == 29;
  }));

  // Closing leaves the room once: the other window's list loses the user.
  int closedCalls = 0;
  guest->OnRoomClosed = [&](THallRoomWindow&) { ++closedCalls; };
  guest->Close();
  guest->Close();  // refused while closing
  EXPECT_EQ(closedCalls, 1);
  // Reports that still arrive before the window goes change nothing.
  const int lines = guest->hcvPublic->LineCounter();
  guest->OnChatText("迟到的一行", 1, 1);
  guest->OnUserEnter(99, "迟到", 0, 0, 0, 0, 0, 0, 0, 0, -1);
  EXPECT_EQ(guest->hcvPublic->LineCounter(), lines);
  EXPECT_FALSE(guest->pnlUserList->FindUserEntry(99).has_value());
  EXPECT_STREQ(guest->GiftUnitName(12), "个");
  EXPECT_FALSE(guest->IsTopValueGift(12));
  ASSERT_TRUE(test::PumpUntil([&] { return !owner->pnlUserList->FindUserEntry(kGuest).has_value(); }));
  ASSERT_TRUE(test::PumpUntil([&] { return hall->OpenRooms().size() == 1; }));
}

// Scripted users of the room server: a line from one reaches the public pane and a typed line reaches
// the server as typed; a hidden user is listed only for rights 235 and up.
TEST_F(RoomFormTest, ChatsWithAScriptedUserAndListsHiddenUsersOnlyForHighRights) {
  test::LinkServerClient control;
  ASSERT_TRUE(control.Open(port));
  ASSERT_EQ(control.Command("CTRL"), "OK roomserver");
  TfrmRoom* owner = Open(kOwner);
  ASSERT_TRUE(test::PumpUntil([&] { return owner->visible(); }));
  ASSERT_EQ(control.Command("ENTER 10086 901 nick=小白"), "OK");
  ASSERT_TRUE(test::PumpUntil([&] { return owner->pnlUserList->FindUserEntry(901).has_value(); }));
  ASSERT_EQ(control.Command("CHAT 901 0 晚上好"), "OK");
  ASSERT_TRUE(test::PumpUntil([&] { return PageHas(*owner->hcvPublic, "晚上好"); }));
  ASSERT_EQ(control.Command("CLEAR"), "OK");
  owner->edtChat->SetText("你好小白");
  owner->btnSendMsg->Click();
  std::string journal;
  ASSERT_TRUE(test::PumpUntil([&] {
    journal = control.Command("LIST");
    return journal.find("chat_send user=50") != std::string::npos;
  })) << journal;
  EXPECT_NE(journal.find("你好小白"), std::string::npos) << journal;

  // A colour word goes out as its two-digit command for the current recipient.
  ASSERT_EQ(control.Command("CLEAR"), "OK");
  owner->OnColorWordClick(2);
  ASSERT_TRUE(test::PumpUntil([&] {
    journal = control.Command("LIST");
    return journal.find("\\ColorWord03") != std::string::npos;
  })) << journal;

  // A "转播" link forwards the entry tip as a temporary notice at once, without a dialog.
  ASSERT_EQ(control.Command("CLEAR"), "OK");
  owner->hcvPublicSelect("zb:enterroom_901");
  ASSERT_TRUE(test::PumpUntil([&] {
    journal = control.Command("LIST");
    return journal.find("进入房间") != std::string::npos;
  })) << journal;
  owner->btnRoomNoticeClick();  // rights 50 in a room that allows them: the dialog
  ASSERT_EQ(app.FormsOf<TfrmRoomNotice>().size(), 1u);
  EXPECT_TRUE(app.FormsOf<TfrmRoomNotice>()[0]->visible());
  app.FormsOf<TfrmRoomNotice>()[0]->Hide();

  // A user on the public mic opens the first video frame; leaving the mic closes it.
  ASSERT_NE(owner->frameAV1, nullptr);
  ASSERT_EQ(control.Command("MIC 901 1"), "OK");
  ASSERT_TRUE(test::PumpUntil([&] { return owner->frameAV1->ShownUserId() == 901; }));
  ASSERT_EQ(control.Command("MICDOWN 901"), "OK");
  ASSERT_TRUE(test::PumpUntil([&] { return owner->frameAV1->ShownUserId() != 901; }));

  // The window shake: not to everybody; to a user it goes out and the own window shakes and comes back.
  owner->frameChatView->btnShakeSomeBody->Click();
  EXPECT_TRUE(PageHas(*owner->hcvPrivate, "请选择一个有效用户。"));
  RECT home{};
  GetWindowRect(owner->hwnd(), &home);
  owner->frameChatView->SelectTarget(901, "小白");
  ASSERT_EQ(control.Command("CLEAR"), "OK");
  owner->frameChatView->btnShakeSomeBody->Click();
  EXPECT_TRUE(PageHas(*owner->hcvPrivate, "您向小白(901)发送了一个窗口抖动。"));
  EXPECT_TRUE(owner->TimerShake.enabled());
  ASSERT_TRUE(test::PumpUntil([&] { return !owner->TimerShake.enabled(); }));
  RECT back{};
  GetWindowRect(owner->hwnd(), &back);
  EXPECT_TRUE(EqualRect(&home, &back));
  ASSERT_TRUE(test::PumpUntil([&] { return control.Command("LIST").find("user=50") != std::string::npos; }));
  owner->frameChatView->SelectTarget(0, "大家");

  // A gift from the gift panel's path is counted in "我的礼物"; before it, there is nothing to show.
  owner->ShowMyGiftForm();
  EXPECT_TRUE(PageHas(*owner->hcvPrivate, "您没有发送过礼物，也没有收到过礼物。"));
  EXPECT_TRUE(app.FormsOf<TfrmMyGift>().empty());
  ASSERT_TRUE(test::PumpUntil([&] { return GetTickCount() - owner->engine()->GetSession()->giftGuardTick > 200; }));
  owner->GiveGift(901, 12, 2);
  ASSERT_TRUE(test::PumpUntil([&] { return !owner->giftStatistic().Empty(); }));
  owner->ShowMyGiftForm();
  ASSERT_EQ(app.FormsOf<TfrmMyGift>().size(), 1u);
  EXPECT_TRUE(app.FormsOf<TfrmMyGift>()[0]->visible());

  // Rights 50: a hidden user is not listed; after becoming 235, the next hidden one is.
  ASSERT_EQ(control.Command("ENTER 10086 902 nick=隐身甲 hidden=1"), "OK");
  ASSERT_EQ(control.Command("ROLE 50 235"), "OK");
  ASSERT_TRUE(test::PumpUntil([&] {
    auto e = owner->pnlUserList->FindUserEntry(kOwner);
    return e && e->role == 235;
  }));
  ASSERT_EQ(control.Command("ENTER 10086 903 nick=隐身乙 hidden=1"), "OK");
  ASSERT_TRUE(test::PumpUntil([&] { return owner->pnlUserList->FindUserEntry(903).has_value(); }));
  EXPECT_FALSE(owner->pnlUserList->FindUserEntry(902).has_value());
  EXPECT_TRUE(owner->pnlUserList->FindUserEntry(903)->hidden);
  for (const char* id : {"901", "902", "903"}) control.Command(std::string("LEAVE ") + id);
  control.Command("ROLE 50 50");
}

TEST_F(RoomFormTest, AKickedUserIsToldAndHisWindowCloses) {
  TfrmRoom* owner = Open(kOwner);
  TfrmRoom* guest = Open(kGuest);
  ASSERT_TRUE(test::PumpUntil([&] { return guest->visible() && owner->pnlUserList->FindUserEntry(kGuest); }));
  owner->pnlUserList->FocusUser(kGuest);
  owner->popUserListPopup();
  for (auto& i : owner->popUserList.items)
    if (i.caption == "踢出房间") i.OnClick();
  ASSERT_TRUE(test::PumpUntil([&] { return !app.IsLive(guest); }));
  ASSERT_EQ(answers.log.size(), 1u);
  EXPECT_NE(answers.log[0].find("MessageBox|提示|"), std::string::npos);
  EXPECT_NE(answers.log[0].find("请出房间"), std::string::npos);
  EXPECT_TRUE(app.IsLive(owner));
}

TEST_F(RoomFormTest, ARefusedLoginIsShownOverTheHallAndClosesTheWindow) {
  TfrmRoom* room = Open(kGuest, "refuse");
  ASSERT_TRUE(test::PumpUntil([&] { return !answers.log.empty(); }));
  EXPECT_EQ(answers.log[0], "MessageBox|登录失败|房间密码错误");
  ASSERT_TRUE(test::PumpUntil([&] { return !app.IsLive(room); }));
  EXPECT_EQ(answers.log.size(), 1u);
}

}  // namespace
}  // namespace rk

namespace rk {
namespace {

struct Login : hall::IHallLoginForm {
  std::string AccountText() override { return "12345"; }
  std::string PasswordText() override { return "secret"; }
  void ShowError(const std::string&) override {}
  void LoginAccepted() override {}
  void AlreadyLoggedIn() override {}
  void UpdateNeeded() override {}
  bool AskUpdate() override { return false; }
  void ShowUpdate() override {}
};

// From the hall's login to a room: a room link opens a room window with the login's room servers,
// which enters the room on the room server with the login's ID and password digest.
TEST(HallToRoom, ARoomLinkAfterTheLoginEntersTheRoom) {
  const int hallPort = test::ServerPort("hallserver"), roomPort = test::ServerPort("roomserver");
  if (hallPort == 0 || roomPort == 0) GTEST_SKIP() << "no hall or room server fixture";
  const std::string dir = test::TempFolder() + "halltoroom" + std::to_string(GetCurrentProcessId()) + "\\";
  CreateDirectoryA(dir.c_str(), nullptr);
  win::Win32FileSystem files;
  ASSERT_TRUE(files.WriteFile(dir + "loginsl.dat", "[server]\r\nServerCount=1\r\nServer1=127.0.0.1\r\nServerPort=" +
                                                       std::to_string(hallPort) + "\r\n"));
  ui::Application app;
  ui::AnswerRecorder answers;
  test::FakeHttpClient pages;
  auto* hall = test::NewHall(dir, pages, 0x04000001);
  Login login;
  hall->SetLoginForm(&login);
  TClientEngineHelper engines;
  win::Win32Clock clock;
  const std::string programDir = test::ExeFolder();
  TfrmRoom* made = nullptr;
  hall->CreateRoom = [&](TfrmHall& owner) -> THallRoomWindow* {
    made = new TfrmRoom(owner, test::BasicRoomEnv(programDir, engines, clock, files));
    return made;
  };
  hall->Show();
  hall->ConnectHallServer(1);
  ASSERT_TRUE(test::PumpUntil([&] { return hall->login() != nullptr; }));

  hall->HandleRoomLink("room:10086,0," + std::to_string(roomPort) + ",0");
  ASSERT_TRUE(made);
  EXPECT_EQ(made->params.userId, 12345);
  EXPECT_EQ(made->params.passwordMd5, Md5::HexOf("secret"));
  EXPECT_FALSE(made->servers.empty());
  ASSERT_TRUE(test::PumpUntil([&] { return made->visible(); }));
  EXPECT_EQ(made->lbID->Text(), "12345");
  EXPECT_FALSE(hall->loginHint()->visible());  // hidden once the room entered
  EXPECT_TRUE(IsWindowEnabled(hall->hwnd()));
  EXPECT_TRUE(answers.log.empty());
  ui::Form::Free(hall);
  DeleteFileA((dir + "loginsl.dat").c_str());
}

}  // namespace
}  // namespace rk

namespace rk {
namespace {

// Engines made by the test: each a recording fake; the window replaces them on a lost link.
struct FakeEngines : IRoomEngineFactory {
  std::vector<std::unique_ptr<testing::FakeClientEngine>> made;
  std::function<void(testing::FakeClientEngine&)> setUp;
  IClientEngine* CreateEngine() override {
    made.push_back(std::make_unique<testing::FakeClientEngine>());
    if (setUp) setUp(*made.back());
    return made.back().get();
  }
};

// A reconnect reported from inside the engine: the old engine outlives its report, a new one is bound
// before the reconnect timer runs, refused logins while reconnecting show no box and cost one line
// per interval, and an entry stops the timer.
TEST(RoomReconnect, TheEngineIsReplacedAfterItsReportAndRefusalsWhileReconnectingAreSilent) {
  ui::Application app;
  ui::AnswerRecorder answers;
  test::FakeHttpClient pages;
  const std::string temp = test::TempFolder();
  auto* hall = test::NewHall(temp, pages);
  hall->Show();
  FakeEngines engines;
  engines.setUp = [](testing::FakeClientEngine& e) {
    e.session.ownId = 50;
    e.session.ownNick.Set("房主");
    e.session.ownRole = 50;
    e.onEnterRoom = [&e] { test::ReportEntered(e); };
  };
  win::Win32Clock clock;
  win::Win32FileSystem files;
  auto* room = test::OpenRoom(*hall, test::BasicRoomEnv(temp, engines, clock, files), {kRoomId, 50, "", "md5", 9000, 0},
                              40);  // a short reconnect interval for the test
  ASSERT_TRUE(room->created());
  ASSERT_TRUE(room->visible());  // entered inside EnterRoom
  ASSERT_EQ(engines.made.size(), 1u);
  testing::FakeClientEngine& first = *engines.made[0];

  // The loss, reported by the engine itself; from now on every login is refused.
  engines.setUp = [](testing::FakeClientEngine& e) {
    e.onEnterRoom = [&e] {
      if (IClientViewSink* s = e.Sink()) s->OnLoginFailed("与服务器连接超时");
    };
  };
  first.Sink()->OnDisconnected("与服务器的连接已断开", 1);
  EXPECT_EQ(engines.made.size(), 1u);  // not inside the report
  ASSERT_TRUE(test::PumpUntil([&] { return engines.made.size() == 2; }));
  EXPECT_EQ(first.refs, 0);  // released once its report had returned
  ASSERT_TRUE(room->tmrReConnect.enabled());
  ASSERT_TRUE(test::PumpUntil([&] { return engines.made.back()->Count("EnterRoom") >= 3; }));
  EXPECT_TRUE(answers.log.empty());  // refusals while reconnecting show nothing
  EXPECT_TRUE(app.IsLive(room));
  EXPECT_TRUE(PageHas(*room->hcvPrivate, "正在重连服务器...."));

  // A login that succeeds again stops the timer.
  engines.made.back()->onEnterRoom = [e = engines.made.back().get()] { test::ReportEntered(*e); };
  ASSERT_TRUE(test::PumpUntil([&] { return !room->tmrReConnect.enabled(); }));
  EXPECT_EQ(room->lifecycle().State(), RoomState::Entered);
  ui::Form::Free(hall);
}

}  // namespace
}  // namespace rk
