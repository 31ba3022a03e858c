// The hall window under Wine: a login against the hall test server over the real socket library fills
// the caption, the labels and the face and loads the hall page; room links, the search box, the
// user-page buttons, the debug entry, a broken server list and closing with open rooms.
#include "client/win/HallForm.h"

#include "client/GiftStatistic.h"
#include "client/win/LoginHintForm.h"
#include "client/win/MyGiftForm.h"

#include <gtest/gtest.h>

#include "shared/ConstUtils.h"
#include "shared/DelphiFormat.h"
#include "shared/Md5.h"
#include "shared/win/Win32Platform.h"
#include "htmlview/win/ViewSnapshot.h"
#include "socketlink/tests/win/LinkTestSupport.h"
#include "tests/support/FakeHttp.h"
#include "tests/support/ServerPort.h"
#include "ui/win/Answers.h"
#include "ui/win/Application.h"
#include "ui/win/Snapshot.h"

namespace rk {
namespace {

std::string TempFolder(const std::string& name) {
  char base[MAX_PATH];
  GetTempPathA(sizeof base, base);
  std::string dir = std::string(base) + name + std::to_string(GetCurrentProcessId()) + "\\";
  CreateDirectoryA(dir.c_str(), nullptr);
  return dir;
}

void WriteText(const std::string& path, const std::string& text) {
  win::Win32FileSystem files;
  ASSERT_TRUE(files.WriteFile(path, text));
}

struct LoginForm : hall::IHallLoginForm {
  std::string account = "12345", password = "secret";
  std::vector<std::string> events;
  std::string AccountText() override { return account; }
  std::string PasswordText() override { return password; }
  void ShowError(const std::string& t) override { events.push_back("error " + t); }
  void LoginAccepted() override { events.push_back("accepted"); }
  void AlreadyLoggedIn() override { events.push_back("duplicate"); }
  void UpdateNeeded() override { events.push_back("update needed"); }
  bool AskUpdate() override { return false; }
  void ShowUpdate() override {}
};

const char kHallPage[] =
    "<html><body><h3>推荐房间</h3><div id=\"rooms\"><a id=\"r1\" href=\"room:1002,0,9000,0\">1002 快乐大厅</a></div>"
    "<p><a id=\"web\" href=\"http://127.0.0.1:8080/help.html\">帮助</a></p></body></html>";

class HallFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = TempFolder("hallform");
    DeleteFileA((dir + "loginRoomIP.ini").c_str());
  }
  void TearDown() override {
    for (const char* f : {"loginsl.dat", "loginRoomIP.ini"}) DeleteFileA((dir + f).c_str());
  }
  HallEnv Env() {
    HallEnv env;
    env.programDir = dir;
    env.http = &http;
    env.ownVersion = 0x04000001;
    env.resolve = [](const std::string&) -> std::uint32_t { return 0; };
    env.navigation = false;  // the navigation list has its own tests
    return env;
  }
  bool Pump(const std::function<bool()>& done) { return test::PumpUntil(done); }

  ui::Application app;
  ui::AnswerRecorder answers;
  test::FakeHttpClient http;
  std::string dir;
};

TEST_F(HallFormTest, LogsInShowsTheUserAndTheHallPageAndHandsRoomLinksOn) {
  const int port = test::ServerPort("hallserver");
  if (port == 0) GTEST_SKIP() << "no hall server fixture";
  WriteText(dir + "loginsl.dat", "[server]\r\nServerCount=1\r\nServer1=127.0.0.1\r\nServerPort=" +
                                     std::to_string(port) + "\r\n");
  const std::string page = Format(GetConst(3), {"12345", Md5::HexOf("secret")});
  http.Script(page, test::FakeBody(kHallPage));

  ui::ImageList faces(20, 20);
  {
    // Faces 0..4, each its own grey.
    std::string bmp;
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = 100;
    info.biHeight = 20;
    info.biPlanes = 1;
    info.biBitCount = 24;
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + 300 * 20;
    bmp.append(reinterpret_cast<const char*>(&file), sizeof file).append(reinterpret_cast<const char*>(&info), sizeof info);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 100; ++x) bmp.append(3, static_cast<char>(40 * (x / 20) + 10));
    ASSERT_EQ(faces.AddStrip(bmp, CLR_NONE), 5);
  }
  HallEnv env = Env();
  env.faces = &faces;
  auto* hall = new TfrmHall(env);
  LoginForm form;
  hall->SetLoginForm(&form);
  std::vector<THallRoomWindow*> made;
  bool failCreation = false;
  hall->CreateRoom = [&](TfrmHall& owner) -> THallRoomWindow* {
    if (failCreation) return nullptr;
    made.push_back(new THallRoomWindow(&owner, nullptr));
    return made.back();
  };
  hall->Show();
  EXPECT_EQ(hall->edtSearch->Text(), TfrmHall::kSearchPlaceholder);
  EXPECT_FALSE(hall->edtRoomID->parent()->visible());

  hall->ConnectHallServer(1);
  ASSERT_TRUE(Pump([&] { return hall->login() != nullptr || !form.events.empty(); }));
  EXPECT_EQ(form.events, std::vector<std::string>{"accepted"});
  ASSERT_TRUE(hall->login());
  EXPECT_EQ(hall->Text(), "大厅(tester)");
  EXPECT_EQ(hall->lbName->Text(), "tester(12345)");
  EXPECT_EQ(hall->lbGoldScore->Text(), "1000");
  EXPECT_EQ(hall->lbGiftScore->Text(), "500");
  EXPECT_EQ(hall->imgHead->index(), 3);
  ASSERT_TRUE(Pump([&] { return hall->wbHall->Document("r1") != nullptr; }));
  EXPECT_EQ(hall->wbHall->address(), page);
  EXPECT_TRUE(ui::SnapshotWindow(*hall, "hall"));

  // A room link opens a room window with the login's room servers and never goes to the web.
  bool cancel = false;
  hall->wbHallBeforeNavigate2("room:1002,0,9000,0", cancel);
  EXPECT_TRUE(cancel);
  ASSERT_EQ(made.size(), 1u);
  THallRoomWindow& room = *made[0];
  EXPECT_EQ(room.params.roomId, 1002);
  EXPECT_EQ(room.params.userId, 12345);
  EXPECT_EQ(room.params.port, 9000);
  EXPECT_EQ(room.params.password, "");
  EXPECT_EQ(room.params.passwordMd5, Md5::HexOf("secret"));
  EXPECT_EQ(room.params.hidden, 0);
  // The hall server lists 127.0.0.1 and localhost; this test's resolver knows no names.
  EXPECT_EQ(room.servers, std::vector<std::uint32_t>{0x0100007Fu});
  EXPECT_EQ(room.reconnectMs, 8000u);
  // The creation hint watches the new room, over a disabled hall.
  ASSERT_TRUE(hall->loginHint());
  EXPECT_TRUE(hall->loginHint()->visible());
  EXPECT_FALSE(IsWindowEnabled(hall->hwnd()));
  EXPECT_EQ(hall->loginHint()->watchedRoom(), &room);
  EXPECT_EQ(room.loginHint, hall->loginHint());
  EXPECT_TRUE(hall->loginHint()->tmrTimeOver.enabled());
  hall->loginHint()->Hide();  // the room entered
  EXPECT_TRUE(IsWindowEnabled(hall->hwnd()));
  EXPECT_FALSE(hall->loginHint()->tmrTimeOver.enabled());
  room.Show();
  // Again: the open room comes to the front and nothing new opens; another room is over the
  // limit of a user without VIP level.
  hall->HandleRoomLink("room:1002,0,9000,0");
  EXPECT_EQ(made.size(), 1u);
  hall->HandleRoomLink("room:1003,0,9000,1");
  EXPECT_EQ(made.size(), 1u);
  ASSERT_EQ(answers.log.size(), 1u);
  EXPECT_EQ(answers.log[0], "MessageBox|提示|不能进入更多的房间了！请提升您的用户等级.");
  // Once it is closed, a room with a password asks for it (an empty answer opens nothing).
  ui::Form::Free(&room);
  answers.script.push_back({IDCANCEL, false});
  hall->HandleRoomLink("room:1003,0,9000,1");
  EXPECT_EQ(made.size(), 1u);
  answers.script.push_back({IDOK, true, "门票"});
  hall->HandleRoomLink("room:1003,0,,1");
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[1]->params.password, "门票");
  EXPECT_EQ(made[1]->params.port, kDefaultRoomPort);
  ui::Form::Free(made[1]);
  // A room window that cannot be made; a link that is not whole.
  failCreation = true;
  hall->HandleRoomLink("room:1004,0,9000,0");
  hall->HandleRoomLink("room:1005,0");
  ASSERT_EQ(answers.log.size(), 4u);
  EXPECT_EQ(answers.log[1], "InputBox|请输入房间密码|密码|masked");
  EXPECT_EQ(answers.log[3], "MessageBox|错误|重要组件丢失，创建房间失败，请重新安装软件！");
  answers.log.clear();
  cancel = false;
  hall->wbHallBeforeNavigate2("http://127.0.0.1:8080/help.html", cancel);
  EXPECT_FALSE(cancel);

  // The user pages carry the own ID.
  hall->btnHomePage->Click();
  hall->btnAddGoldScore->Click();
  ASSERT_EQ(answers.log.size(), 2u);
  EXPECT_EQ(answers.log[0], "OpenAddress|" + GetConst(0) + "?uid=12345");
  EXPECT_EQ(answers.log[1], "OpenAddress|" + GetConst(4) + "?uid=12345");

  // Closing the hall frees the account's mutex.
  ui::Form::Free(hall);
  win::Win32UserMutex again;
  EXPECT_EQ(again.Acquire("Hall" + GetConst(0) + "12345"), hall::IUserMutex::Result::Created);
}

TEST_F(HallFormTest, SearchesOnlyOnceTheBoxWasEnteredWithTheTextEncodedAndThePasswordDigest) {
  auto* hall = new TfrmHall(Env());
  LoginForm form;
  hall->SetLoginForm(&form);
  hall->Show();
  EXPECT_EQ(hall->edtSearch->Tag, 0);
  // The placeholder is drawn in its grey, not in the text colour.
  auto placeholderInk = [&](std::uint32_t color) {
    UpdateWindow(hall->edtSearch->hwnd());
    auto pixels = html::win::CaptureScreen(hall->edtSearch->hwnd());
    return pixels.CountNear(RECT{0, 0, pixels.width, pixels.height}, color, 8);
  };
  EXPECT_GT(placeholderInk(0x999999), 10);
  EXPECT_EQ(placeholderInk(0x000000), 0);
  hall->btnSearchClick();  // the placeholder is still there: nothing
  EXPECT_TRUE(http.Requests().empty());

  hall->edtSearchEnter();
  EXPECT_EQ(hall->edtSearch->Text(), "");
  hall->edtSearch->SetText("音乐 1&2");
  char16_t enter = u'\r';
  hall->edtSearch->OnKeyPress(enter);
  EXPECT_EQ(enter, 0);  // swallowed
  const std::string expected =
      Format(GetConst(11), {"%D2%F4%C0%D6%201%262", "0", Md5::HexOf("secret")});
  ASSERT_TRUE(Pump([&] { return !http.Requests().empty(); }));
  EXPECT_EQ(http.Requests()[0], expected);

  hall->edtSearch->SetText("");
  hall->edtSearchExit();
  EXPECT_EQ(hall->edtSearch->Text(), TfrmHall::kSearchPlaceholder);
  EXPECT_EQ(hall->edtSearch->Tag, 0);
  ui::Form::Free(hall);
}

TEST_F(HallFormTest, ABrokenServerListIsReportedAndADebugFileShowsTheDebugEntry) {
  WriteText(dir + "loginRoomIP.ini", "[Room]\r\n");
  DeleteFileA((dir + "loginsl.dat").c_str());
  auto* hall = new TfrmHall(Env());
  EXPECT_TRUE(answers.log.empty());  // reported when the login starts, not before
  hall->Show();
  EXPECT_TRUE(hall->edtRoomID->parent()->visible());
  EXPECT_EQ(hall->edtRoomID->Text(), "1002");
  THallRoomWindow* room = nullptr;
  hall->CreateRoom = [&](TfrmHall& owner) { return room = new THallRoomWindow(&owner, nullptr); };
  hall->btnInRoom->Click();
  ASSERT_TRUE(room);
  EXPECT_EQ(room->params.roomId, 1002);
  EXPECT_EQ(room->params.port, kDebugRoomPort);
  EXPECT_EQ(room->servers, std::vector<std::uint32_t>{0x0100007Fu});
  hall->edtRoomID->SetText("12a");  // not a number: nothing opens
  hall->btnInRoom->Click();
  EXPECT_EQ(app.FormsOf<THallRoomWindow>().size(), 1u);

  // The login then reports the broken installation to the login form.
  LoginForm form;
  hall->SetLoginForm(&form);
  hall->ConnectHallServer(1);
  EXPECT_EQ(form.events, std::vector<std::string>{"error 安装文件被损坏，请重新下载安装！"});
  ui::Form::Free(hall);
}

TEST_F(HallFormTest, ARoomThatHasNotEnteredWhenTheHintExpiresIsClosedWithAMessage) {
  auto* hall = new TfrmHall(Env());
  hall->Show();
  TfrmLoginHint* hint = hall->loginHint();
  ASSERT_TRUE(hint);
  bool closed = false;
  auto* room = new THallRoomWindow(hall, nullptr);
  room->OnClose = [&](ui::CloseAction& action) {
    closed = true;
    action = ui::CloseAction::Free;
  };
  hint->ShowOver();
  hint->SetHintText("正在连接服务器...");
  EXPECT_EQ(hint->Label1->Text(), "正在连接服务器...");
  EXPECT_TRUE(ui::SnapshotWindow(*hint, "login_hint"));
  hint->WatchRoom(room);
  hint->tmrTimeOver.SetInterval(30);
  ASSERT_TRUE(Pump([&] { return !hint->visible(); }));
  EXPECT_TRUE(closed);
  EXPECT_EQ(answers.log, std::vector<std::string>{"MessageBox|提示|与服务器连接失败！"});
  EXPECT_TRUE(IsWindowEnabled(hall->hwnd()));
  EXPECT_EQ(hint->watchedRoom(), nullptr);
  ui::Form::Free(hall);
}

// A room that closes with gifts counted leaves its "我的礼物" over the hall; one without, nothing.
TEST_F(HallFormTest, AClosedRoomWithGiftsLeavesItsGiftsOverTheHall) {
  struct Room : THallRoomWindow {
    using THallRoomWindow::THallRoomWindow;
    TGiftStatistic gifts;
    const TGiftStatistic* giftStatistics() const override { return &gifts; }
  };
  auto* hall = new TfrmHall(Env());
  hall->Show();
  auto* empty = new Room(hall, nullptr);
  hall->ShowMyGifts(*empty);
  EXPECT_TRUE(app.FormsOf<TfrmMyGift>().empty());
  auto* room = new Room(hall, nullptr);
  TGiftTotal rose;
  rose.counterpartId = 42;
  rose.counterpartName = "小明";
  rose.giftId = 12;
  rose.giftName = "玫瑰花";
  rose.count = 3;
  room->gifts.Add(rose, true);
  hall->ShowMyGifts(*room);
  ui::Form::Free(room);  // the hall's window keeps its own copy
  ASSERT_EQ(app.FormsOf<TfrmMyGift>().size(), 1u);
  EXPECT_TRUE(app.FormsOf<TfrmMyGift>()[0]->visible());
  ui::Form::Free(hall);
}

TEST_F(HallFormTest, ClosingTheHallClosesEveryRoomWindowFirst) {
  auto* hall = new TfrmHall(Env());
  hall->Show();
  std::vector<int> closed;
  for (int i = 0; i < 3; ++i) {
    auto* room = new THallRoomWindow(hall, nullptr);
    room->OnClose = [&closed, i](ui::CloseAction& action) {
      closed.push_back(i);
      action = ui::CloseAction::Free;
    };
    room->Show();
  }
  auto* other = new ui::Form(hall, nullptr);  // not a room: stays
  other->Show();
  hall->CloseAllRooms();
  EXPECT_EQ(closed, (std::vector<int>{2, 1, 0}));  // last opened first
  EXPECT_TRUE(app.IsLive(other));
  EXPECT_TRUE(app.FormsOf<THallRoomWindow>().empty() ||
              Pump([&] { return app.FormsOf<THallRoomWindow>().empty(); }));
  ui::Form::Free(hall);
}

}  // namespace
}  // namespace rk
