// The room settings dialog under Wine: the controls opened from the room's copies, the rights, the
// single-field buttons that apply at once only on a change, OK's whole update through the room's
// callback, the welcome style round trip, and closing without an update.
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include <gtest/gtest.h>
#include <windows.h>

#include "client/tests/win/RoomDialogsSupport.h"
#include "client/win/RoomInfoForm.h"
#include "tests/support/FakeClientEngine.h"
#include "ui/win/Answers.h"
#include "ui/win/Snapshot.h"

namespace rk {
namespace {

// Fixture around one dialog and one room record. A test changes room and notices first, then calls
// Open, and reads the outcome in two places: applied and appliedNotices hold the copies the
// callback was given, and engine.calls holds the flags it was sent with. TearDown frees only
// roomForm; the dialog created with it is never deleted separately.
class RoomInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    room.ownerId = 10000;
    // Only deputy slot 0 is filled. Slots 1 to 3 keep the zero from room{}, which the dialog shows
    // as "0".
    room.deputyIds[0] = 10001;
    room.roomName.Set("测试房间");
    room.hasPassword = 1;
    room.password.Set("secret");
    room.giftLinePaceMs = 100;
    room.diceAllowed = 1;
    room.entryLinesShown = 1;
    room.publicChatAllowed = 1;
    room.privateChatAllowed = 0;
    room.tempNoticesAllowed = 1;
    // Slot 0 holds greeting and style in one string, split at {style}: shape, size and font name
    // first, then the colour as #RRGGBB.
    notices.Set(0, "欢迎光临{style}font:italic 14pt 宋体;color:#00FF00");
    notices.Set(1, "<b>公告一</b>");
    notices.Set(2, "公告二");
    roomForm = new ui::Form;
    roomForm->Show();
    dlg = new TfrmRoomInfo(roomForm, roomForm->hwnd());
    // The copies are taken before the engine call, so a test can compare contents even when both
    // flags are off. The flags are logged in the order room, notices: "UpdateRoomSettings 1 0"
    // means only the room part is to be sent.
    dlg->OnApply = [this](const RoomRecord& r, bool sendRoom, const RoomNotices& n, bool sendNotices) {
      applied = r;
      appliedNotices = n;
      engine.UpdateRoomSettings(&r, sendRoom, &n, sendNotices);
    };
  }
  void TearDown() override { ui::Form::Free(roomForm); }
  void Open(std::int32_t vip = 1010, std::int32_t role = 255) {
    dlg->Open(room, notices, vip, role);
    test::Settle(app);
  }
  // A negative index means nothing is selected. Returning an empty string then makes the
  // comparison fail readably instead of asking for an item that does not exist.
  std::string Selected(ui::ComboBox* c) const { return c->itemIndex() < 0 ? "" : c->Item(c->itemIndex()); }
  // Members are destroyed in reverse order, so app outlives everything declared below it. TearDown
  // runs before that, so roomForm is freed while the engine and the records its callback refers to
  // still exist.
  ui::Application app;
  ui::AnswerRecorder answers;
  RoomRecord room{}, applied{};
  RoomNotices notices{}, appliedNotices{};
  testing::FakeClientEngine engine;
  ui::Form* roomForm = nullptr;
  TfrmRoomInfo* dlg = nullptr;
};

TEST_F(RoomInfoTest, OpensOnTheRoomsValues) {
  Open();
  EXPECT_TRUE(IsWindowVisible(dlg->hwnd()));
  EXPECT_EQ(dlg->pcRoomManage->activePage(), 0);
  EXPECT_EQ(dlg->edtRoomMaster->Text(), "10000");
  EXPECT_EQ(dlg->edtRoomOwner[0]->Text(), "10001");
  EXPECT_EQ(dlg->edtRoomOwner[3]->Text(), "0");
  EXPECT_EQ(dlg->editRoomName->Text(), "测试房间");
  EXPECT_EQ(dlg->edtPwd->Text(), "secret");
  EXPECT_EQ(Selected(dlg->cbbSpeed), "中速");
  EXPECT_TRUE(dlg->chkBet->checked());
  EXPECT_FALSE(dlg->chkCloseRoom->checked());
  // This box is inverted too: entryLinesShown is 1, so "disable" is unchecked.
  EXPECT_FALSE(dlg->chkDisableEnterInfo->checked());
  EXPECT_TRUE(dlg->chkDisablePriChat->checked());  // inverted: private chat not allowed
  EXPECT_EQ(dlg->memoRoomNotify->Text(), "欢迎光临");
  EXPECT_EQ(Selected(dlg->CmbWelcomeStyle), "宋体");
  EXPECT_EQ(Selected(dlg->CmbWelcomeShape), "斜体");
  EXPECT_EQ(Selected(dlg->CmbWelcomeSize), "14");
  EXPECT_EQ(static_cast<std::uint32_t>(dlg->CmbWelcomeColor->ItemData(dlg->CmbWelcomeColor->itemIndex())), 0x00FF00u);
  EXPECT_EQ(dlg->MemoNotify[0]->Text(), "<b>公告一</b>");
  // The memos are one behind the slots: MemoNotify[0] edits slot 1 and MemoNotify[2] edits slot 3.
  // SetUp fills slots 0 to 2, so this one is empty.
  EXPECT_EQ(dlg->MemoNotify[2]->Text(), "");
  ui::SnapshotWindow(*dlg, "room_info");
  dlg->pcRoomManage->SetActivePage(1);
  test::Settle(app);
  ui::SnapshotWindow(*dlg, "room_info_welcome");
  dlg->pcRoomManage->SetActivePage(2);
  test::Settle(app);
  ui::SnapshotWindow(*dlg, "room_info_notices");

  // OK at once changes nothing: the update goes with both flags off, and the dialog closes.
  dlg->btnOK->Click();
  EXPECT_EQ(engine.calls, (std::vector<std::string>{"UpdateRoomSettings 0 0"}));
  EXPECT_FALSE(IsWindowVisible(dlg->hwnd()));
}

TEST_F(RoomInfoTest, EachPaceOpensOnItsSpeedAndOkKeepsIt) {
  // The values sit on both sides of each border: 200 and up is the slowest speed, then 68 to 199,
  // 41 to 67, 21 to 40, and 0 to 20 the fastest.
  struct Case {
    std::uint32_t pace;
    const char* item;
  } cases[] = {{201, "慢速"}, {200, "慢速"}, {199, "中速"}, {68, "中速"}, {67, "快速"}, {41, "快速"},
               {40, "超快"}, {21, "超快"}, {20, "特快"}, {0, "特快"},   {150, "中速"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pace);
    room.giftLinePaceMs = c.pace;
    // The same dialog and engine serve every round, so the log is emptied to hold just this
    // round's call.
    engine.calls.clear();
    Open();
    EXPECT_EQ(Selected(dlg->cbbSpeed), c.item);
    dlg->btnOK->Click();
    EXPECT_EQ(engine.calls, (std::vector<std::string>{"UpdateRoomSettings 0 0"}));
    // A speed stands for a range of paces, so OK must hand back the exact stored number. 150 opens
    // as "中速" and stays 150, although 100 opens on the same item.
    EXPECT_EQ(applied.giftLinePaceMs.get(), c.pace);
  }
}

TEST_F(RoomInfoTest, SingleFieldButtonsApplyOnlyAChange) {
  Open();
  dlg->btnSetRoomName->Click();  // unchanged
  dlg->edtRoomOwner[1]->SetText("abc");  // not a number: the stored ID stays
  dlg->btnSetRoomOwnerN[1]->Click();
  dlg->btnSetSpeed->Click();  // the pace of "中速" is stored already
  EXPECT_TRUE(engine.calls.empty());

  // Blanks around the name are trimmed before it is stored, as the expected value below shows.
  dlg->editRoomName->SetText("  新名字  ");
  dlg->btnSetRoomName->Click();
  EXPECT_EQ(engine.calls, (std::vector<std::string>{"UpdateRoomSettings 1 0"}));
  EXPECT_EQ(applied.roomName.Get(), "新名字");
  dlg->edtRoomOwner[1]->SetText("20002");
  dlg->btnSetRoomOwnerN[1]->Click();
  EXPECT_EQ(applied.deputyIds[1].get(), 20002);

  // Clearing the password sends at once; the same again sends nothing.
  engine.calls.clear();
  dlg->edtPwd->SetText("");
  dlg->btnSetRoomPwd->Click();
  EXPECT_EQ(engine.calls, (std::vector<std::string>{"UpdateRoomSettings 1 0"}));
  EXPECT_EQ(applied.hasPassword, 0);
  // The second click is compared with what the first one stored, not with the record the dialog
  // was opened on, so it finds no change.
  dlg->btnSetRoomPwd->Click();
  EXPECT_EQ(engine.calls.size(), 1u);

  // Cancel keeps what the buttons stored and sends nothing more.
  dlg->btnCancel->Click();
  EXPECT_FALSE(IsWindowVisible(dlg->hwnd()));
  // The single-field buttons write into the dialog's own model at once, and Cancel does not roll
  // that back.
  EXPECT_EQ(dlg->model().Room().roomName.Get(), "新名字");
  EXPECT_EQ(engine.calls.size(), 1u);
}

TEST_F(RoomInfoTest, OkSendsTheEditedRoomAndNotices) {
  Open();
  dlg->chkCloseRoom->SetChecked(true);
  dlg->chkDisableEnterInfo->SetChecked(true);
  // Shape 1 is bold and size 4 is 12pt, as the expected style string below shows.
  dlg->CmbWelcomeShape->SetItemIndex(1);
  dlg->CmbWelcomeSize->SetItemIndex(4);
  // The colour is looked up by value, so the test does not depend on the order of the list. Item
  // data has red in the low byte: 0x0000FF is written to the notice as #FF0000.
  for (int i = 0; i < dlg->CmbWelcomeColor->count(); ++i)
    if (dlg->CmbWelcomeColor->ItemData(i) == 0x0000FF) dlg->CmbWelcomeColor->SetItemIndex(i);
  dlg->memoRoomNotify->SetText("你好<b>\r\n第二行");
  dlg->MemoNotify[2]->SetText("第三条");
  dlg->btnOK->Click();
  EXPECT_EQ(engine.calls, (std::vector<std::string>{"UpdateRoomSettings 1 1"}));
  EXPECT_EQ(applied.chatClosed, 1);
  EXPECT_EQ(applied.entryLinesShown, 0);
  // Only the first line of the greeting survives, and its angle brackets are escaped so that typed
  // markup stays plain text.
  EXPECT_EQ(appliedNotices.Get(0), "你好&lt;b&gt;{style}font:bold 12pt 宋体;color:#FF0000");
  EXPECT_EQ(appliedNotices.Get(3), "第三条");

  // A welcome text of blanks only empties the slot.
  engine.calls.clear();
  // Starting from the values just applied leaves the welcome text as the only difference, so the
  // room flag must now be 0.
  room = applied;
  notices = appliedNotices;
  Open();
  dlg->memoRoomNotify->SetText("   ");
  dlg->btnOK->Click();
  EXPECT_EQ(engine.calls, (std::vector<std::string>{"UpdateRoomSettings 0 1"}));
  EXPECT_EQ(appliedNotices.Get(0), "");
}

TEST_F(RoomInfoTest, AWelcomeWithoutStyleOpensOnTheDefaults) {
  notices.Set(0, "只有问候");
  Open();
  EXPECT_EQ(dlg->memoRoomNotify->Text(), "只有问候");
  EXPECT_EQ(Selected(dlg->CmbWelcomeStyle), "宋体");
  EXPECT_EQ(Selected(dlg->CmbWelcomeShape), "常规");
  EXPECT_EQ(Selected(dlg->CmbWelcomeSize), "9");
  // With red in the low byte, 0xFF0000 is blue, the colour used when the notice names none.
  EXPECT_EQ(static_cast<std::uint32_t>(dlg->CmbWelcomeColor->ItemData(dlg->CmbWelcomeColor->itemIndex())), 0xFF0000u);
  // A stored font the screen lacks is kept as an entry of its own.
  notices.Set(0, "hi{style}font:normal 9pt 不存在的字体;color:#123456");
  Open();
  EXPECT_EQ(Selected(dlg->CmbWelcomeStyle), "不存在的字体");
  EXPECT_EQ(Selected(dlg->CmbWelcomeColor), "#123456");
  dlg->btnOK->Click();
  // The unknown font and the unlisted colour go through the dialog unaltered, so OK sees no change
  // in the notices.
  EXPECT_EQ(engine.calls.back(), "UpdateRoomSettings 0 0");
}

TEST_F(RoomInfoTest, RightsDisableFieldsAndOnlyTheTopRightEnablesTheOwner) {
  Open(1010, 100);
  // The list type is spelled out because the controls are of different classes and have to be
  // converted to the common base pointer.
  for (ui::Control* c : std::initializer_list<ui::Control*>{dlg->editRoomName, dlg->btnSetRoomName, dlg->edtPwd,
                                                            dlg->btnSetRoomPwd, dlg->edtRoomOwner[0],
                                                            dlg->btnSetRoomOwnerN[1], dlg->edtRoomMaster,
                                                            dlg->btnSetRoomOwner})
    EXPECT_FALSE(c->enabled()) << c->Name;
  EXPECT_TRUE(dlg->edtRoomOwner[2]->enabled());
  EXPECT_TRUE(dlg->btnSetRoomOwnerN[3]->enabled());
  // Opened again with rights 255: the owner's field opens, the rest stays disabled.
  Open(1010, 255);
  EXPECT_TRUE(dlg->edtRoomMaster->enabled());
  EXPECT_TRUE(dlg->btnSetRoomOwner->enabled());
  EXPECT_FALSE(dlg->editRoomName->enabled());
  EXPECT_FALSE(dlg->edtRoomOwner[1]->enabled());

  // A second dialog is needed because fields disabled by an earlier opening stay disabled, which
  // would hide what rights 49 do by themselves.
  TfrmRoomInfo fresh(nullptr, nullptr);
  fresh.Open(room, notices, 1010, 49);
  EXPECT_FALSE(fresh.edtRoomMaster->enabled());
  EXPECT_FALSE(fresh.edtRoomOwner[0]->enabled());
  EXPECT_TRUE(fresh.editRoomName->enabled());
  fresh.Open(room, notices, 1010, 50);
  EXPECT_FALSE(fresh.edtRoomOwner[0]->enabled());  // still disabled from the first opening
}

TEST_F(RoomInfoTest, UsersBelowTheOwnerSideAreRefused) {
  // 48 and 49 are the two sides of the limit: the first is refused with a message, the second
  // opens the dialog.
  EXPECT_FALSE(dlg->OpenChecked(room, notices, 1010, 48));
  EXPECT_EQ(answers.log, (std::vector<std::string>{"MessageBox|提示|您不是本房间房主，不能查看房间信息！"}));
  EXPECT_FALSE(IsWindowVisible(dlg->hwnd()));
  EXPECT_TRUE(dlg->OpenChecked(room, notices, 1010, 49));
  EXPECT_TRUE(IsWindowVisible(dlg->hwnd()));
  EXPECT_EQ(answers.log.size(), 1u);
  EXPECT_TRUE(engine.calls.empty());
}

TEST_F(RoomInfoTest, TheNameKeepsFiftyBytesOfWholeCharacters) {
  Open();
  // The last character would cross the fifty-byte limit, so it is dropped whole rather than cut,
  // and 49 bytes remain.
  dlg->editRoomName->SetText(std::string(49, 'n') + "明");  // 51 bytes
  EXPECT_EQ(dlg->editRoomName->Text(), std::string(49, 'n'));
  dlg->btnSetRoomName->Click();
  EXPECT_EQ(applied.roomName.Get(), std::string(49, 'n'));
  // The password field has its own limit: 33 of the 40 characters are kept.
  dlg->edtPwd->SetText(std::string(40, 'p'));
  EXPECT_EQ(dlg->edtPwd->Text(), std::string(33, 'p'));
}

TEST_F(RoomInfoTest, EscAndTheCloseBoxSendNothing) {
  for (int way = 0; way < 2; ++way) {
    Open();
    dlg->editRoomName->SetText("改了但没保存");
    // The messages are posted, not sent, so they pass through the application's message loop as
    // real input does. PumpUntil below then runs that loop until the dialog is hidden. The 1 is
    // the key's repeat count.
    if (way == 0) PostMessageW(dlg->editRoomName->hwnd(), WM_KEYDOWN, VK_ESCAPE, 1);
    else PostMessageW(dlg->hwnd(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(test::PumpUntil(app, [&] { return !IsWindowVisible(dlg->hwnd()); }));
  }
  EXPECT_TRUE(engine.calls.empty());
  // Text typed into a field reaches the model only through a button, so the model still has the
  // name it was opened with.
  EXPECT_EQ(dlg->model().Room().roomName.Get(), "测试房间");
  EXPECT_TRUE(answers.log.empty());
}

}  // namespace
}  // namespace rk
