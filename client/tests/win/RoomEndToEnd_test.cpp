// Room windows end to end under Wine, with the real RoomEngine.dll on the local room servers: two
// windows share the program's one seal table, so a stamped seal shows in both user lists with the
// same picture, loaded once; the hall with its allowed room open refuses one more with the limit
// message and opens nothing; and each item of the owner's user menu clicked on a listed user reaches
// the room server's journal as its request.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/SealTable.h"
#include "client/win/ClientEngineHelper.h"
#include "client/win/LoginHintForm.h"
#include "client/win/RoomForm.h"
#include "client/tests/win/RoomWindowSupport.h"
#include "shared/Md5.h"
#include "shared/win/Win32Platform.h"
#include "socketlink/tests/win/LinkTestSupport.h"
#include "tests/support/FakeHttp.h"
#include "tests/support/LinkServerClient.h"
#include "tests/support/ServerPort.h"
#include "ui/win/Answers.h"
#include "ui/win/Application.h"
#include "ui/win/ImageList.h"
#include "ui/win/Snapshot.h"

namespace rk {
namespace {

constexpr std::int32_t kRoomId = 10086, kOwner = 50;

// The folder of the test program, with its trailing backslash.
std::string TestProgramFolder() {
  char folder[MAX_PATH];
  GetModuleFileNameA(nullptr, folder, sizeof folder);
  return std::string(folder, std::strrchr(folder, '\\') + 1);
}

// A hall that is not logged in, shown, for room windows made by the test.
struct PlainHall {
  explicit PlainHall(test::FakeHttpClient& http) {
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    HallEnv h;
    h.programDir = temp;
    h.http = &http;
    h.ownVersion = 1;
    h.navigation = false;
    hall = new TfrmHall(h);
    hall->Show();
  }
  ~PlainHall() { ui::Form::Free(hall); }
  TfrmHall* hall;
};

// Sends a control command when the scope ends (puts the shared server back as other tests expect it).
struct OnExit {
  test::LinkServerClient& control;
  std::vector<std::string> commands;
  ~OnExit() {
    for (const auto& c : commands) control.Command(c);
  }
};

// ---- Two windows, one seal table -------------------------------------------------------------------

class SharedSealsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    port = test::ServerPort("roomfixture");
    if (port == 0) GTEST_SKIP() << "no room fixture server";
    programDir = RK_PROGRAM_FOLDER;
    for (char& c : programDir)
      if (c == '/') c = '\\';
    ASSERT_TRUE(control.Open(port));
    ASSERT_EQ(control.Command("CTRL"), "OK roomserver");
  }
  TfrmRoom* Open(TfrmHall& hall, std::int32_t user) {
    RoomEnv env = test::BasicRoomEnv(programDir, engines, clock, files);
    env.seals = &seals;  // one table and one pair of picture lists for every window
    env.sealBitmaps = &sealBitmaps;
    env.sealPngs = &sealPngs;
    return test::OpenRoom(hall, env, {kRoomId, user, "", Md5::HexOf("pw"), static_cast<std::uint16_t>(port), 0});
  }
  static std::int32_t SealOf(TfrmRoom& room, std::int32_t user) {
    auto e = room.pnlUserList->FindUserEntry(user);
    return e ? e->seal : -2;
  }

  ui::Application app;
  ui::AnswerRecorder answers;
  test::FakeHttpClient http;
  TClientEngineHelper engines;
  win::Win32Clock clock;
  win::Win32FileSystem files;
  TSealTable seals;
  ui::ImageList sealBitmaps{65, 32}, sealPngs{45, 22};
  test::LinkServerClient control;
  std::string programDir;
  int port = 0;
};

TEST_F(SharedSealsTest, ASealStampedInTheRoomShowsInBothWindowsWithTheSamePictureLoadedOnce) {
  // Residents of the fixture's room: 9003 VIP, 9004 registered. Owner 50 and guest 7 have accounts.
  constexpr std::int32_t kVip = 9003, kRegistered = 9004, kGuest = 7;
  OnExit restore{control, {"UNSEAL 9004", "UNSEAL 9003"}};
  PlainHall plain(http);
  TfrmRoom* owner = Open(*plain.hall, kOwner);
  ASSERT_TRUE(test::PumpUntil([&] { return owner->visible() && SealOf(*owner, kRegistered) == -1; }));
  ASSERT_FALSE(seals.Empty());
  const std::size_t sealCount = seals.Seals().size();
  const int bitmaps = sealBitmaps.count();
  const int pngs = sealPngs.count();

  // "金牌主持" (type 3, ID 5) stamped by the owner through the server.
  ASSERT_EQ(control.Command("SEAL 9004 3005 50"), "OK");
  ASSERT_TRUE(test::PumpUntil([&] { return SealOf(*owner, kRegistered) >= 0; }));
  const std::int32_t goldHost = SealOf(*owner, kRegistered);
  EXPECT_EQ(sealPngs.count(), pngs + 1);
  ASSERT_NE(seals.Find(3005), nullptr);
  EXPECT_EQ(seals.Find(3005)->pictureIndex, goldHost);

  // A second window lists the sealed user from its entry with the same picture: the table is not
  // read again and the picture not loaded again.
  TfrmRoom* guest = Open(*plain.hall, kGuest);
  ASSERT_TRUE(test::PumpUntil([&] { return guest->visible() && SealOf(*guest, kRegistered) != -2; }));
  EXPECT_EQ(SealOf(*guest, kRegistered), goldHost);
  EXPECT_EQ(seals.Seals().size(), sealCount);
  EXPECT_EQ(sealBitmaps.count(), bitmaps);
  EXPECT_EQ(sealPngs.count(), pngs + 1);
  ASSERT_TRUE(test::PumpUntil([&] { return owner->pnlUserList->FindUserEntry(kGuest).has_value(); }));

  // Another seal while both are open: one new picture, the same index in both lists, the first kept.
  ASSERT_EQ(control.Command("SEAL 9003 1001 50"), "OK");
  ASSERT_TRUE(test::PumpUntil([&] { return SealOf(*owner, kVip) >= 0 && SealOf(*guest, kVip) >= 0; }));
  EXPECT_EQ(SealOf(*owner, kVip), SealOf(*guest, kVip));
  EXPECT_NE(SealOf(*owner, kVip), goldHost);
  EXPECT_EQ(sealPngs.count(), pngs + 2);
  EXPECT_EQ(SealOf(*owner, kRegistered), goldHost);
  EXPECT_EQ(SealOf(*guest, kRegistered), goldHost);
  EXPECT_TRUE(ui::SnapshotWindow(*guest, "room_shared_seals"));

  // Cleared in the room: gone from both lists.
  ASSERT_EQ(control.Command("UNSEAL 9004"), "OK");
  ASSERT_TRUE(test::PumpUntil([&] { return SealOf(*owner, kRegistered) == -1 && SealOf(*guest, kRegistered) == -1; }));
  EXPECT_EQ(SealOf(*guest, kVip), SealOf(*owner, kVip));
  EXPECT_TRUE(answers.log.empty());
}

// ---- The room-count limit, from the hall's links ---------------------------------------------------

struct Login : hall::IHallLoginForm {
  std::string AccountText() override { return "12345"; }  // rights 0, no VIP: one room at a time
  std::string PasswordText() override { return "secret"; }
  void ShowError(const std::string&) override {}
  void LoginAccepted() override {}
  void AlreadyLoggedIn() override {}
  void UpdateNeeded() override {}
  bool AskUpdate() override { return false; }
  void ShowUpdate() override {}
};

TEST(RoomLimit, TheHallWithItsAllowedRoomOpenRefusesAnotherWithTheLimitMessageAndOpensNothing) {
  const int hallPort = test::ServerPort("hallserver"), roomPort = test::ServerPort("roomserver");
  if (hallPort == 0 || roomPort == 0) GTEST_SKIP() << "no hall or room server fixture";
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  const std::string dir = std::string(temp) + "roomlimit" + std::to_string(GetCurrentProcessId()) + "\\";
  CreateDirectoryA(dir.c_str(), nullptr);
  win::Win32FileSystem files;
  ASSERT_TRUE(files.WriteFile(dir + "loginsl.dat", "[server]\r\nServerCount=1\r\nServer1=127.0.0.1\r\nServerPort=" +
                                                       std::to_string(hallPort) + "\r\n"));
  ui::Application app;
  ui::AnswerRecorder answers;
  test::FakeHttpClient pages;
  HallEnv h;
  h.programDir = dir;
  h.http = &pages;
  h.ownVersion = 0x04000001;
  h.navigation = false;
  auto* hall = new TfrmHall(h);
  Login login;
  hall->SetLoginForm(&login);
  TClientEngineHelper engines;
  win::Win32Clock clock;
  const std::string programDir = TestProgramFolder();
  std::vector<TfrmRoom*> made;
  hall->CreateRoom = [&](TfrmHall& owner) -> THallRoomWindow* {
    RoomEnv env;
    env.programDir = programDir;
    env.engines = &engines;
    env.clock = &clock;
    env.files = &files;
    made.push_back(new TfrmRoom(owner, env));
    return made.back();
  };
  hall->Show();
  hall->ConnectHallServer(1);
  ASSERT_TRUE(test::PumpUntil([&] { return hall->login() != nullptr; }));
  const std::string port = std::to_string(roomPort);

  hall->HandleRoomLink("room:10086,0," + port + ",0");
  ASSERT_EQ(made.size(), 1u);
  TfrmRoom* first = made[0];
  ASSERT_TRUE(test::PumpUntil([&] { return first->visible(); }));
  ASSERT_TRUE(answers.log.empty());

  // Another room, one with a password too: the limit comes first, no password is asked for, no
  // window is made and the hall stays usable.
  const std::string limit = "MessageBox|提示|不能进入更多的房间了！请提升您的用户等级.";
  hall->HandleRoomLink("room:10087,0," + port + ",0");
  EXPECT_EQ(answers.log, std::vector<std::string>{limit});
  hall->HandleRoomLink("room:20001,0," + port + ",1");
  EXPECT_EQ(answers.log, (std::vector<std::string>{limit, limit}));
  EXPECT_EQ(made.size(), 1u);
  EXPECT_EQ(app.FormsOf<TfrmRoom>().size(), 1u);
  EXPECT_EQ(hall->OpenRooms().size(), 1u);
  EXPECT_EQ(hall->OpenRoom(10087, static_cast<std::uint16_t>(roomPort)), nullptr);  // the hall's own check
  EXPECT_EQ(made.size(), 1u);
  EXPECT_FALSE(hall->loginHint()->visible());
  EXPECT_TRUE(IsWindowEnabled(hall->hwnd()));
  // The room already open is brought to the front instead, without the message.
  hall->HandleRoomLink("room:10086,0," + port + ",0");
  EXPECT_EQ(answers.log.size(), 2u);
  EXPECT_EQ(made.size(), 1u);
  EXPECT_TRUE(app.IsLive(first));

  // A closing room no longer counts; once it has gone, the refused room opens.
  first->Close();
  EXPECT_TRUE(hall->OpenRooms().empty());
  EXPECT_TRUE(hall->CanOpenAnotherRoom());
  ASSERT_TRUE(test::PumpUntil([&] { return !app.IsLive(first); }));
  hall->HandleRoomLink("room:10087,0," + port + ",0");
  ASSERT_EQ(made.size(), 2u);
  ASSERT_TRUE(test::PumpUntil([&] { return made[1]->visible(); }));
  EXPECT_EQ(answers.log.size(), 2u);
  ui::Form::Free(hall);
  DeleteFileA((dir + "loginsl.dat").c_str());
  RemoveDirectoryA(dir.c_str());
}

// ---- The owner's user menu, in the server's journal ------------------------------------------------

class OwnerMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    port = test::ServerPort("roomserver");
    if (port == 0) GTEST_SKIP() << "no room server fixture";
    ASSERT_TRUE(control.Open(port));
    ASSERT_EQ(control.Command("CTRL"), "OK roomserver");
  }
  TfrmRoom* Open(TfrmHall& hall) {
    return test::OpenRoom(hall, test::BasicRoomEnv(TestProgramFolder(), engines, clock, files),
                          {kRoomId, kOwner, "", Md5::HexOf("pw"), static_cast<std::uint16_t>(port), 0});
  }
  // Clicks the item of the owner's menu on a user's row; false when it is not there or disabled.
  bool Click(TfrmRoom& room, std::int32_t user, const std::string& caption) {
    room.pnlUserList->FocusUser(user);
    room.popUserListPopup();
    for (auto& i : room.popUserList.items)
      if (i.caption == caption) {
        if (!i.enabled) return false;
        i.OnClick();
        return true;
      }
    return false;
  }
  // The journal once it holds item (or what it holds after the ceiling).
  std::string JournalWith(const std::string& item) {
    std::string journal;
    test::PumpUntil([&] {
      journal = control.Command("LIST");
      return journal.find(item) != std::string::npos;
    });
    return journal;
  }

  ui::Application app;
  ui::AnswerRecorder answers;
  test::FakeHttpClient http;
  TClientEngineHelper engines;
  win::Win32Clock clock;
  win::Win32FileSystem files;
  test::LinkServerClient control;
  int port = 0;
};

TEST_F(OwnerMenuTest, EachAdministrationItemOnAListedUserReachesTheServersJournal) {
  // Scripted users: 9601 for the items that keep him, one more for each kind of kick.
  OnExit restore{control, {"LEAVE 9601", "LEAVE 9602", "LEAVE 9603", "LEAVE 9604"}};
  PlainHall plain(http);
  TfrmRoom* owner = Open(*plain.hall);
  ASSERT_TRUE(test::PumpUntil([&] { return owner->visible(); }));
  for (const char* id : {"9601", "9602", "9603", "9604"})
    ASSERT_EQ(control.Command(std::string("ENTER 10086 ") + id + " nick=用户" + id), "OK");
  ASSERT_TRUE(test::PumpUntil([&] {
    for (std::int32_t id : {9601, 9602, 9603, 9604})
      if (!owner->pnlUserList->FindUserEntry(id)) return false;
    return true;
  }));

  struct Step {
    std::int32_t user;
    const char* caption;
    const char* request;
  };
  const Step steps[] = {
      {9601, "查看用户IP", "query_user_ip user=50 target=9601"},
      {9601, "任命房间管理员", "add_room_admin user=50 target=9601"},
      {9601, "邀请主持节目", "invite_to_mic user=50 target=9601 type=1"},
      {9601, "邀请VIP私麦", "invite_to_mic user=50 target=9601 type=3"},
      {9601, "添加房间禁言", "ban_chat user=50 target=9601 kind=2 duration=86400000 on=1"},
      {9601, "取消房间禁言", "ban_chat user=50 target=9601 kind=2 duration=86400000 on=0"},
      {9601, "任命临时管理员", "add_temp_admin user=50 target=9601"},
      {9601, "取消临时管理员", "cancel_temp_admin user=50 target=9601"},
      {9602, "踢出房间", "kick user=50 kind=1 target=9602"},
      {9603, "踢出并拉黑房间", "kick user=50 kind=2 target=9603"},
      {9604, "加入黑名单", "kick user=50 kind=4 target=9604"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.caption);
    ASSERT_EQ(control.Command("CLEAR"), "OK");
    // The caption follows the row: wait for the previous request's answer to reach the list.
    ASSERT_TRUE(test::PumpUntil([&] { return Click(*owner, s.user, s.caption); }));
    const std::string journal = JournalWith(s.request);
    EXPECT_NE(journal.find(s.request), std::string::npos) << journal;
    EXPECT_EQ(journal.find("user=50", journal.find("user=50") + 1), std::string::npos) << "one request: " << journal;
  }
  // The kicked users leave the list; the one who stayed is listed without ban mark or role.
  ASSERT_TRUE(test::PumpUntil([&] {
    for (std::int32_t id : {9602, 9603, 9604})
      if (owner->pnlUserList->FindUserEntry(id)) return false;
    return true;
  }));
  ASSERT_TRUE(test::PumpUntil([&] {
    auto e = owner->pnlUserList->FindUserEntry(9601);
    return e && !e->marker && e->Role() < 29;
  }));
  EXPECT_TRUE(answers.log.empty());
}

}  // namespace
}  // namespace rk
