// The room window end to end: the real RoomEngine.dll on the room test server that plays the
// fixture's gift prices and seals with its resident users, the window reading the program folder
// (the fixture's catalogues and pictures). The dialogs are driven as a user drives them and the
// server's journal says what went out: a stamped seal shows in the user list with its number and
// clearing it costs 10000; a group gift to three users gives three requests and three statistics
// rows; a rename comes back as the room's title; a notice the room's switch refuses sends nothing;
// a cheque and an exchange change both balances.
#include <gtest/gtest.h>


#include "client/GiftInfoManager.h"
#include "client/SealTable.h"
#include "client/win/ClearSealFrom.h"
#include "client/win/ClientEngineHelper.h"
#include "client/win/ExchangeMoneyForm.h"
#include "client/win/GiveChequeForm.h"
#include "client/win/GiveGroupGiftForm.h"
#include "client/win/RoomForm.h"
#include "client/win/RoomInfoForm.h"
#include "client/win/RoomNoticeForm.h"
#include "client/win/SealForm.h"
#include "client/tests/win/RoomDialogsSupport.h"
#include "client/tests/win/RoomWindowSupport.h"
#include "shared/Md5.h"
#include "shared/win/Win32Platform.h"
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
// The room server's resident users: host, administrator, VIP, registered.
constexpr std::int32_t kHost = 9001, kAdmin = 9002, kVip = 9003, kRegistered = 9004;
// Upper limit for the waits. PumpUntil returns as soon as its condition holds, so a large value
// slows down only a failing test.
constexpr DWORD kCeiling = 10000;

using test::PageHas;

// Counts matches that do not overlap, since each search resumes behind the last hit. The item must
// not be empty, or the search would never move on.
std::size_t CountOf(const std::string& text, const std::string& item) {
  std::size_t n = 0;
  for (std::size_t at = text.find(item); at != std::string::npos; at = text.find(item, at + item.size())) ++n;
  return n;
}

// Fixture with two links to the same server: the room window's engine logs in as kOwner, while
// control reads the journal and changes the server's state directly. Tests act on the window and
// then wait for the journal, the engine's records or the labels, because every answer arrives
// asynchronously.
class RoomLiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    port = test::ServerPort("roomfixture");
    // Skipping here leaves hall null. The test body is not run, but TearDown still is.
    if (port == 0) GTEST_SKIP() << "no room fixture server";
    programDir = RK_PROGRAM_FOLDER;
    // The macro's path may use forward slashes, and the file names below are appended with
    // backslashes. Nothing adds a separator in between, so the folder must end with one.
    for (char& c : programDir)
      if (c == '/') c = '\\';
    ASSERT_TRUE(gifts.LoadFromFile(files, programDir + "GiftItem\\gift.xml"));
    ASSERT_TRUE(worldGifts.LoadFromFile(files, programDir + "GiftItem\\WorldGift.xml"));
    ASSERT_TRUE(control.Open(port));
    ASSERT_EQ(control.Command("CTRL"), "OK roomserver");
    hall = test::NewHall(test::TempFolder(), http);
    hall->Show();
    room = Open(kOwner);
    ASSERT_TRUE(test::PumpUntil(app, [&] { return room->visible(); }, kCeiling));
    // A visible window does not yet mean a filled user list. The tests target the registered user,
    // so the setup waits for that entry.
    ASSERT_TRUE(test::PumpUntil(app, [&] { return room->pnlUserList->FindUserEntry(kRegistered).has_value(); }, kCeiling));
    // Past the engine's gift guard, measured from the login.
    const std::uint32_t entered = GetTickCount();
    // The start time is taken after the login has finished, so the wait is if anything longer than
    // needed. The unsigned subtraction stays right when the tick count wraps round.
    ASSERT_TRUE(test::PumpUntil(app, [&] { return GetTickCount() - entered > 250; }, kCeiling));
    // Emptied last, so that the journal entries a test counts come from its own actions.
    ASSERT_EQ(control.Command("CLEAR"), "OK");
  }
  // hall is null when SetUp stopped before creating it. The room window is not freed separately
  // here.
  void TearDown() override {
    if (hall) ui::Form::Free(hall);
  }
  // The environment carries pointers to the fixture's own tables, which must therefore outlive the
  // window. The seal table goes in empty and is filled by the room.
  TfrmRoom* Open(std::int32_t user) {
    RoomEnv env = test::BasicRoomEnv(programDir, engines, clock, files);
    env.gifts = &gifts;
    env.worldGifts = &worldGifts;
    env.seals = &seals;
    env.sealBitmaps = &sealBitmaps;
    env.sealPngs = &sealPngs;
    return test::OpenRoom(*hall, env, {kRoomId, user, "", Md5::HexOf("pw"), static_cast<std::uint16_t>(port), 0});
  }
  // The journal once it holds item n times (or what it holds after the ceiling).
  std::string JournalWith(const std::string& item, std::size_t n = 1) {
    // Declared outside the lambda so that the last reading is still returned when the wait runs
    // out; the caller can then print what the server did receive.
    std::string journal;
    test::PumpUntil(app, [&] {
      journal = control.Command("LIST");
      return CountOf(journal, item) >= n;
    }, kCeiling);
    return journal;
  }
  // Returns a pointer into the menu's own list, or null if no caption matches. Look the item up
  // again after each popUserListPopup instead of keeping the pointer.
  ui::PopupMenu::Item* MenuItem(const std::string& caption) {
    for (auto& i : room->popUserList.items)
      if (i.caption == caption) return &i;
    return nullptr;
  }
  // Reads the balance from the engine's session. The gift panel's labels are checked separately,
  // as they may follow later.
  std::int32_t Gold() const { return room->engine()->GetSession()->gold.get(); }
  std::int32_t Points() const { return room->engine()->GetSession()->points.get(); }

  ui::Application app;
  ui::AnswerRecorder answers;
  test::FakeHttpClient http;
  TClientEngineHelper engines;
  win::Win32Clock clock;
  win::Win32FileSystem files;
  TGiftInfoManager gifts, worldGifts;
  TSealTable seals;
  ui::ImageList sealBitmaps{65, 32}, sealPngs{45, 22};
  test::LinkServerClient control;
  std::string programDir;
  TfrmHall* hall = nullptr;
  TfrmRoom* room = nullptr;
  int port = 0;
};

TEST_F(RoomLiveTest, AStampedSealArrivesAsTypeAndIdAndShowsInTheUserList) {
  ASSERT_FALSE(seals.Empty());  // read from the program folder by the room
  EXPECT_EQ(room->pnlUserList->FindUserEntry(kRegistered)->seal, -1);
  room->pnlUserList->FocusUser(kRegistered);
  // Called directly in place of a right click; it prepares the menu for the focused user, so the
  // focus has to be set first.
  room->popUserListPopup();
  ASSERT_NE(MenuItem("盖章"), nullptr);
  MenuItem("盖章")->OnClick();
  ASSERT_EQ(app.FormsOf<TfrmSeal>().size(), 1u);
  TfrmSeal* picker = app.FormsOf<TfrmSeal>()[0];
  ASSERT_TRUE(picker->visible());
  // "金牌主持": seal 5 of type 3, the first of the third page.
  picker->bsSkinPageControl1->SetActivePage(2);
  test::Settle(app);
  IconGrid* page = picker->lists[2];
  const RECT cell = page->ItemRect(0);
  test::PostClick(app, *page, (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
  const std::string journal = JournalWith("apply_seal user=50");
  // The wait used only the start of the entry, so a wrong target or seal fails here with the
  // journal printed, not as a silent timeout.
  EXPECT_NE(journal.find("apply_seal user=50 target=9004 seal=5"), std::string::npos) << journal;
  ASSERT_TRUE(test::PumpUntil(app, [&] { return room->pnlUserList->FindUserEntry(kRegistered)->seal >= 0; }, kCeiling));
  // The stored number joins type and seal as type * 1000 + seal: 3 * 1000 + 5 = 3005.
  EXPECT_EQ(room->engine()->FindUser(kRegistered)->sealId.get(), 3005);
  EXPECT_EQ(Gold(), 1000000 - 500);  // the seal's price from seal.ini
  ui::SnapshotWindow(*picker, "room_live_seal_picker");
  EXPECT_TRUE(ui::SnapshotWindow(*room, "room_live_seal"));

  // Clearing it, confirmed in the modal question, costs 10000.
  ASSERT_EQ(control.Command("CLEAR"), "OK");
  room->pnlUserList->FocusUser(kRegistered);
  room->popUserListPopup();
  ASSERT_NE(MenuItem("清除印章"), nullptr);
  ASSERT_TRUE(MenuItem("清除印章")->enabled);
  bool confirmed = false;
  // The menu handler below does not return until the question is closed, so the click on its OK
  // button has to be queued beforehand and runs inside the modal loop. The flag proves that it
  // ran, and thus that the captured locals were still alive.
  app.Post(room, [&] {
    for (TfrmClearSeal* q : app.FormsOf<TfrmClearSeal>())
      if (q->visible()) q->btnOK->Click(), confirmed = true;
  });
  MenuItem("清除印章")->OnClick();
  EXPECT_TRUE(confirmed);
  const std::string cleared = JournalWith("clear_seal user=50");
  EXPECT_NE(cleared.find("clear_seal user=50 target=9004"), std::string::npos) << cleared;
  ASSERT_TRUE(test::PumpUntil(app, [&] { return room->pnlUserList->FindUserEntry(kRegistered)->seal == -1; }, kCeiling));
  // 1000000 - 500 - 10000 = 989500. The balance has its own wait because it need not arrive
  // together with the removed seal.
  ASSERT_TRUE(test::PumpUntil(app, [&] { return Gold() == 1000000 - 500 - 10000; }, kCeiling)) << Gold();

  // Stamped again from the picker, still open; then the control port lets it expire (actor -1).
  test::PostClick(app, *page, (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
  ASSERT_TRUE(test::PumpUntil(app, [&] { return room->pnlUserList->FindUserEntry(kRegistered)->seal >= 0; }, kCeiling));
  picker->Hide();
  ASSERT_EQ(control.Command("UNSEAL 9004"), "OK");
  ASSERT_TRUE(test::PumpUntil(app, [&] { return room->pnlUserList->FindUserEntry(kRegistered)->seal == -1; }, kCeiling));
  EXPECT_EQ(room->engine()->FindUser(kRegistered)->sealId.get(), -1);
}

TEST_F(RoomLiveTest, AGroupGiftToThreeUsersGivesThreeRequestsAndThreeStatisticsRows) {
  room->ShowGroupGiftDialog();
  ASSERT_EQ(app.FormsOf<TfrmGiveGroupGift>().size(), 1u);
  TfrmGiveGroupGift* dlg = app.FormsOf<TfrmGiveGroupGift>()[0];
  test::Settle(app);
  ASSERT_GT(dlg->cbbGiftInfo->count(), 0);
  dlg->cbbGiftInfo->SetItemIndex(0);
  // The handler is called directly once the index is set, and the model's gift is checked before
  // the next lines dereference it.
  dlg->cbbGiftInfo->OnSelect();
  ASSERT_NE(dlg->model().Gift(), nullptr);
  EXPECT_EQ(dlg->model().Gift()->giftId, 12);  // 玫瑰花, 100 gold
  const auto& rows = dlg->model().Rows();
  for (std::int32_t id : {kHost, kAdmin, kVip}) {
    // Rows are found by user ID, as their order is not assumed. -1 means not found, and the
    // assertion stops the test before MarkRect is given that index.
    int row = -1;
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i].id == id) row = static_cast<int>(i);
    ASSERT_GE(row, 0) << id;
    const RECT m = dlg->MarkRect(row);
    test::PostClick(app, *dlg->lvUserList, (m.left + m.right) / 2, (m.top + m.bottom) / 2);
  }
  ASSERT_EQ(dlg->model().SelectedCount(), 3);
  EXPECT_EQ(dlg->model().Total(), 300);
  ui::SnapshotWindow(*dlg, "room_live_group_gift");
  dlg->btnOK->Click();

  const std::string journal = JournalWith("send_gift user=50", 3);
  // The wait ends at three or more entries, so the exact count is checked again to catch a fourth.
  EXPECT_EQ(CountOf(journal, "send_gift user=50"), 3u) << journal;
  for (const char* to : {"to=9001 gift=12 count=1", "to=9002 gift=12 count=1", "to=9003 gift=12 count=1"})
    EXPECT_NE(journal.find(to), std::string::npos) << journal;
  // The three gifts are not merged although gift and sender are the same: three rows with count 1
  // and cost 100, not one row with count 3.
  ASSERT_TRUE(test::PumpUntil(app, [&] { return room->giftStatistic().Count(false) == 3; }, kCeiling));
  for (std::size_t i = 0; i < 3; ++i) {
    const TGiftTotal* t = room->giftStatistic().Item(i, false);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->giftId, 12);
    EXPECT_EQ(t->count, 1);
    EXPECT_EQ(t->cost, 100);
  }
  EXPECT_EQ(room->giftStatistic().Count(true), 0u);
  // 1000000 - 3 * 100 = 999700, read from the label to show that the new balance reached the
  // panel.
  ASSERT_TRUE(test::PumpUntil(app, [&] { return room->pnlGift->lbGold->Text() == "999700"; }, kCeiling));
}

TEST_F(RoomLiveTest, ARenameComesBackAsTheRoomsTitle) {
  room->btnRoomOwnerSettingClick();
  ASSERT_EQ(app.FormsOf<TfrmRoomInfo>().size(), 1u);
  TfrmRoomInfo* settings = app.FormsOf<TfrmRoomInfo>()[0];
  ASSERT_TRUE(settings->visible());
  settings->editRoomName->SetText("新的房间名");
  // This button applies the name at once, without OK.
  settings->btnSetRoomName->Click();
  const std::string journal = JournalWith("room_settings user=50");
  EXPECT_NE(journal.find("name=新的房间名"), std::string::npos) << journal;
  // The title is the room number in brackets followed by the name. It is waited for because it
  // changes with the server's answer, not with the click.
  ASSERT_TRUE(test::PumpUntil(app, [&] { return room->lblRoomName->Text() == "(10086)新的房间名"; }, kCeiling))
      << room->lblRoomName->Text();
  EXPECT_EQ(room->engine()->GetRoom()->roomName.Get(), "新的房间名");
  settings->Hide();
  // The server keeps the new name after this window is gone, so the old one is put back for
  // whatever runs next.
  EXPECT_EQ(control.Command("ROOM 10086 name=测试房间"), "OK");
  ASSERT_TRUE(test::PumpUntil(app, [&] { return room->lblRoomName->Text() == "(10086)测试房间"; }, kCeiling));
}

TEST_F(RoomLiveTest, ATemporaryNoticeRefusedByTheRoomsSwitchSendsNothing) {
  ASSERT_EQ(control.Command("ROOM 10086 temp=0"), "OK");
  // The window decides by its own copy of the room, so the test must wait until the switch has
  // arrived there; otherwise the click could still be allowed.
  ASSERT_TRUE(test::PumpUntil(app, [&] { return room->engine()->GetRoom()->tempNoticesAllowed == 0; }, kCeiling));
  room->btnRoomNoticeClick();
  EXPECT_TRUE(PageHas(*room->hcvPrivate, "本房间目前不允许发送临时公告。"));
  // The dialog may exist hidden or not at all; both pass, only a visible one fails.
  for (auto* f : app.FormsOf<TfrmRoomNotice>()) EXPECT_FALSE(f->visible());
  // Forwarding is a second way to send a notice and has its own refusal text.
  room->ForwardAsTempNotice("转播的一行");
  EXPECT_TRUE(PageHas(*room->hcvPrivate, "本房间目前不允许发送临时公告，不能转播"));
  // A chat line after them: once it is journalled, anything sent before it would be too.
  room->edtChat->SetText("公告之后");
  room->btnSendMsg->Click();
  std::string journal = JournalWith("chat_send user=50");
  EXPECT_EQ(journal.find("send_temp_notice"), std::string::npos) << journal;

  // With the switch on again the same forward goes out.
  ASSERT_EQ(control.Command("ROOM 10086 temp=1"), "OK");
  ASSERT_TRUE(test::PumpUntil(app, [&] { return room->engine()->GetRoom()->tempNoticesAllowed == 1; }, kCeiling));
  // The same text now goes through, so the switch alone caused the refusal. Turning it on also
  // leaves the server's room as it was.
  room->ForwardAsTempNotice("转播的一行");
  journal = JournalWith("send_temp_notice user=50");
  EXPECT_NE(journal.find("转播的一行"), std::string::npos) << journal;
}

TEST_F(RoomLiveTest, AChequeAndAnExchangeChangeTheBalances) {
  const std::int32_t gold = Gold(), points = Points();
  // The expected labels further down are fixed texts worked out from these two starting balances,
  // so other values stop the test here.
  ASSERT_EQ(gold, 1000000);
  ASSERT_EQ(points, 5000);
  // The cheque from the gift panel: recipient, then the cheque gift of the money tab.
  room->pnlGift->SelectRecipient(kRegistered, "注册用户");
  room->pnlGift->pcGift->SetActivePage(3);
  test::Settle(app);
  IconGrid* money = room->pnlGift->lvGift[3];
  int cheque = -1;
  // The cheque is recognised by gift type 5, not by its position. GiftOf may give null for a cell,
  // hence the check before the type is read.
  for (int i = 0; i < 4; ++i)
    if (const GiftInfo* g = room->pnlGift->GiftOf(3, i); g && g->type == 5) cheque = i;
  ASSERT_GE(cheque, 0);
  const RECT cell = money->ItemRect(cheque);
  test::PostClick(app, *money, (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
  ASSERT_TRUE(test::PumpUntil(app, [&] { return !app.FormsOf<TfrmGiveCheque>().empty(); }, kCeiling));
  TfrmGiveCheque* dlg = app.FormsOf<TfrmGiveCheque>()[0];
  EXPECT_EQ(dlg->edtGiveValue->Text(), "50");
  dlg->edtUserID->SetText("9004");
  dlg->btnOKClick();
  std::string journal = JournalWith("send_cheque user=50");
  EXPECT_NE(journal.find("send_cheque user=50 to=9004 picture=41 amount=50"), std::string::npos) << journal;
  // The amount is counted in units of 10000 gold: 50 * 10000 = 500000, half of the starting
  // balance.
  ASSERT_TRUE(test::PumpUntil(app, [&] { return Gold() == gold - 500000; }, kCeiling)) << Gold();
  ASSERT_TRUE(test::PumpUntil(app, [&] { return room->pnlGift->lbGold->Text() == "500000"; }, kCeiling))
      << room->pnlGift->lbGold->Text();
  ASSERT_EQ(control.Command("CLEAR"), "OK");

  // The exchange: 1200 points become 1200 gold.
  bool typed = false;
  // Queued before the dialog opens, because ShowExchangeDialog returns only after it is closed. If
  // no dialog is found, typed stays false and the check below reports it.
  app.Post(room, [&] {
    auto dialogs = app.FormsOf<TfrmExchangeMoney>();
    if (dialogs.empty()) return;
    dialogs[0]->edtGiftExchange->SetText("1200");
    dialogs[0]->btnOK->Click();
    typed = true;
  });
  room->ShowExchangeDialog();
  EXPECT_TRUE(typed);
  journal = JournalWith("exchange_points user=50");
  EXPECT_NE(journal.find("exchange_points user=50 points=1200"), std::string::npos) << journal;
  ASSERT_TRUE(test::PumpUntil(app, [&] { return Points() == points - 1200; }, kCeiling)) << Points();
  // 1000000 - 500000 + 1200 = 501200. Gold is read without a wait of its own, so the test expects
  // it to have changed by the time the points have.
  EXPECT_EQ(Gold(), gold - 500000 + 1200);
  ASSERT_TRUE(test::PumpUntil(app, [&] { return room->pnlGift->lbPoints->Text() == "3800"; }, kCeiling))
      << room->pnlGift->lbPoints->Text();
  EXPECT_EQ(room->pnlGift->lbGold->Text(), "501200");
  EXPECT_TRUE(ui::SnapshotWindow(*room, "room_live_balances"));
}

}  // namespace
}  // namespace rk
