// The group gift dialog under Wine: rows by weight, marks flipped by left presses on their square
// only, the quick selections, the total, OK's sends in row order through the room's callback (the
// first only when money is short, never to a leaver), the icon timer only while shown, and closing.
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include <gtest/gtest.h>
#include <windows.h>

#include "client/tests/win/RoomDialogsSupport.h"
#include "client/win/GiveGroupGiftForm.h"
#include "tests/support/FakeClientEngine.h"
#include "ui/win/Answers.h"
#include "ui/win/Snapshot.h"

namespace rk {
namespace {

TUserEntry User(std::int32_t id, const char* nick, int role, int vip, std::int16_t weight, bool hidden = false) {
  TUserEntry e;
  e.id = id;
  e.nick = nick;
  e.role = static_cast<std::uint16_t>(role);
  e.vip = static_cast<std::uint16_t>(vip);
  e.weight = weight;
  e.hidden = hidden;
  e.badge.Run(0, 3);
  e.status.Run(0, 3);
  return e;
}

class GroupGiftTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(icons.AddStrip(test::BitmapFile(64, 16, RGB(240, 180, 30)), CLR_NONE), 4);
    catalog = test::MakeCatalog(folder, {{1, 1, 1, "玫瑰花", 10}, {2, 1, 1, "免费花", 0}, {3, 1, 1, "百合", 20},
                                         {4, 2, 1, "蛋糕", 50}});
    users = {User(101, "普通用户", 10, 1010, 5),      User(102, "管理员小王", 30, 1010, 50),
             User(103, "主持人", 29, 2001, 40),        User(104, "隐身的人", 70, 1010, 30, true),
             User(105, "室主", 50, 1070, 60),          User(106, "嘉宾", 70, 1010, 30)};
    room = new ui::Form;
    room->Show();
    dlg = new TfrmGiveGroupGift(room, room->hwnd(), folder.path());
    dlg->OnGiveGroupGift = [this](std::int32_t to, std::int32_t gift, std::int32_t count) {
      engine.SendGift(to, gift, count, "", 0);
    };
    dlg->IsListed = [this](std::int32_t id) { return id != gone; };
  }
  void TearDown() override { ui::Form::Free(room); }
  void Open(std::int32_t money = 100000) {
    dlg->Prepare(&icons, users, money, catalog);
    dlg->Show();
    test::Settle(app);
  }
  std::vector<std::int32_t> RowIds() const {
    std::vector<std::int32_t> ids;
    for (const auto& r : dlg->model().Rows()) ids.push_back(r.id);
    return ids;
  }
  void PressMark(int row, int dx = 0, int dy = 0, UINT button = WM_LBUTTONDOWN, WPARAM keys = MK_LBUTTON) {
    RECT m = dlg->MarkRect(row);
    test::PostClick(app, *dlg->lvUserList, (m.left + m.right) / 2 + dx, (m.top + m.bottom) / 2 + dy, button, keys);
  }
  // Types a count into the count box as a user would.
  void TypeCount(const std::wstring& text) {
    HWND edit = FindWindowExW(dlg->cbbGiftCount->hwnd(), nullptr, L"Edit", nullptr);
    SendMessageW(edit, EM_SETSEL, 0, -1);
    PostMessageW(edit, WM_CHAR, 8, 1);
    for (wchar_t ch : text) PostMessageW(edit, WM_CHAR, ch, 1);
    test::Settle(app);
  }
  void Tick(ui::CheckBox* c) {
    SendMessageW(c->hwnd(), BM_CLICK, 0, 0);
    test::Settle(app);
  }
  ui::Application app;
  ui::AnswerRecorder answers;
  ui::ImageList icons{16, 16};
  test::PictureFolder folder;
  std::shared_ptr<const GiftCatalog> catalog;
  std::vector<TUserEntry> users;
  testing::FakeClientEngine engine;
  std::int32_t gone = 0;
  ui::Form* room = nullptr;
  TfrmGiveGroupGift* dlg = nullptr;
};

TEST_F(GroupGiftTest, PrepareFillsTheListsAndClearsTheChoice) {
  Open();
  EXPECT_EQ(RowIds(), (std::vector<std::int32_t>{105, 102, 103, 104, 106, 101}));  // equal weights keep order
  EXPECT_EQ(dlg->lvUserList->rowCount(), 6);
  EXPECT_EQ(dlg->cbbGiftType->count(), 6);
  EXPECT_EQ(dlg->cbbGiftType->Item(dlg->cbbGiftType->itemIndex()), "浪漫");
  ASSERT_EQ(dlg->cbbGiftInfo->count(), 2);  // group 1 gifts worth something
  EXPECT_EQ(dlg->cbbGiftInfo->Item(1), "百合");
  EXPECT_EQ(dlg->cbbGiftCount->count(), 15);
  EXPECT_EQ(dlg->cbbGiftCount->Item(14), "999999");
  EXPECT_EQ(dlg->cbbGiftCount->Text(), "1");
  EXPECT_EQ(dlg->lblGiftName->Text(), "玫瑰花");
  EXPECT_EQ(dlg->lblGiftPrice->Text(), "10");
  EXPECT_FALSE(dlg->ImgGift->picture().empty());
  EXPECT_EQ(dlg->lblSelectCount->Text(), "您已经选中：0 人");
  EXPECT_EQ(dlg->lblGiftValue->Text(), "0");

  // The type list refills the gifts; the gift fills name, price and picture.
  dlg->cbbGiftType->SetItemIndex(1);
  dlg->cbbGiftType->OnSelect();  // as the list's selection change raises it
  ASSERT_EQ(dlg->cbbGiftInfo->count(), 1);
  EXPECT_EQ(dlg->lblGiftName->Text(), "蛋糕");
  EXPECT_EQ(dlg->lblGiftPrice->Text(), "50");

  // Prepare again: selections and the type start over.
  Tick(dlg->chkSelectAll);
  EXPECT_EQ(dlg->model().SelectedCount(), 6);
  Open();
  EXPECT_EQ(dlg->model().SelectedCount(), 0);
  EXPECT_FALSE(dlg->chkSelectAll->checked());
  EXPECT_EQ(dlg->lblGiftName->Text(), "玫瑰花");
}

TEST_F(GroupGiftTest, OnlyALeftPressOnTheSquareFlipsTheMark) {
  Open();
  PressMark(1);
  EXPECT_TRUE(dlg->model().Rows()[1].marked);
  EXPECT_EQ(dlg->lblSelectCount->Text(), "您已经选中：1人");
  EXPECT_EQ(dlg->lvUserList->selected(), 1);
  PressMark(1);
  EXPECT_FALSE(dlg->model().Rows()[1].marked);

  // Right press, Shift+left, or a press beside the square: the row is selected, the mark stays.
  PressMark(2, 0, 0, WM_RBUTTONDOWN, MK_RBUTTON);
  EXPECT_EQ(dlg->lvUserList->selected(), 2);
  PressMark(3, 0, 0, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT);
  EXPECT_EQ(dlg->lvUserList->selected(), 3);
  RECT m = dlg->MarkRect(4);
  test::PostClick(app, *dlg->lvUserList, m.right + 30, (m.top + m.bottom) / 2);
  EXPECT_EQ(dlg->lvUserList->selected(), 4);
  test::PostClick(app, *dlg->lvUserList, m.left - 1, (m.top + m.bottom) / 2);
  test::PostClick(app, *dlg->lvUserList, m.left, m.top - 1);
  EXPECT_EQ(dlg->model().SelectedCount(), 0);
  // Edges are inside.
  test::PostClick(app, *dlg->lvUserList, m.left, m.top);
  EXPECT_TRUE(dlg->model().Rows()[4].marked);
  test::PostClick(app, *dlg->lvUserList, m.right, m.bottom);
  EXPECT_FALSE(dlg->model().Rows()[4].marked);
  EXPECT_TRUE(engine.calls.empty());
}

TEST_F(GroupGiftTest, QuickSelectionsAndTheTotal) {
  Open();
  Tick(dlg->chkSelectManager);  // role 30 and above; 29 stays out
  EXPECT_EQ(dlg->lblSelectCount->Text(), "您已经选中：4人");
  for (const auto& r : dlg->model().Rows()) EXPECT_EQ(r.marked, r.role >= 30) << r.id;
  Tick(dlg->chkSelectManager);
  Tick(dlg->chkSelectBaby);  // hosts: VIP level div 100 is 20
  ASSERT_EQ(dlg->model().SelectedCount(), 1);
  EXPECT_TRUE(dlg->model().Rows()[2].marked);
  Tick(dlg->chkSelectBaby);
  Tick(dlg->chkSelectVIP);  // VIP level div 100 above 9: all of these
  EXPECT_EQ(dlg->model().SelectedCount(), 6);
  Tick(dlg->chkSelectVIP);
  EXPECT_EQ(dlg->model().SelectedCount(), 0);

  PressMark(0);
  PressMark(1);
  PressMark(5);
  TypeCount(L"99");  // three users x 10 x 99
  EXPECT_EQ(dlg->lblGiftValue->Text(), "2970");
  TypeCount(L"a b");  // letters are dropped; " " is no number
  EXPECT_EQ(dlg->cbbGiftCount->Text(), " ");
  EXPECT_EQ(dlg->lblGiftValue->Text(), "0");
  TypeCount(L"999999");
  EXPECT_EQ(dlg->lblGiftValue->Text(), "29999970");  // 64-bit

  // Rows alternate white and light grey; the selected one (the last pressed) is light blue.
  UpdateWindow(dlg->lvUserList->hwnd());
  HDC dc = GetDC(dlg->lvUserList->hwnd());
  auto back = [&](int row) {
    RECT r = dlg->lvUserList->RowRect(row);
    return GetPixel(dc, 210, r.top + 2);
  };
  EXPECT_EQ(back(0), RGB(255, 255, 255));
  EXPECT_EQ(back(1), static_cast<COLORREF>(15395562));
  EXPECT_EQ(back(2), RGB(255, 255, 255));
  EXPECT_EQ(back(5), static_cast<COLORREF>(16310705));
  // Nick colours: red from rights 30 on, black for 70 and below 30, green for a hidden user.
  auto inks = [&](int row, COLORREF ink) {
    RECT r = dlg->lvUserList->RowRect(row);
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = 42; x < 140; ++x)
        if (GetPixel(dc, x, y) == ink) return true;
    return false;
  };
  EXPECT_TRUE(inks(0, RGB(255, 0, 0)));       // rights 50
  EXPECT_TRUE(inks(3, 3643906));              // hidden, rights 70
  EXPECT_FALSE(inks(3, RGB(255, 0, 0)));
  EXPECT_TRUE(inks(4, RGB(0, 0, 0)));         // rights 70
  EXPECT_FALSE(inks(4, RGB(255, 0, 0)));
  EXPECT_TRUE(inks(2, RGB(0, 0, 0)));         // rights 29
  ReleaseDC(dlg->lvUserList->hwnd(), dc);
  ui::SnapshotWindow(*dlg, "group_gift");
}

TEST_F(GroupGiftTest, OkSendsToTheMarkedRowsInOrder) {
  Open();
  Tick(dlg->chkSelectAll);
  dlg->cbbGiftCount->SetText("11");
  gone = 104;  // left the room after the dialog was prepared
  dlg->btnOK->Click();
  EXPECT_EQ(engine.calls, (std::vector<std::string>{"SendGift 105 1 11  0", "SendGift 102 1 11  0",
                                                    "SendGift 103 1 11  0", "SendGift 106 1 11  0",
                                                    "SendGift 101 1 11  0"}));
  EXPECT_TRUE(IsWindowVisible(dlg->hwnd()));  // the dialog stays open

  // A leaver's row goes at once; a list reset takes every row.
  dlg->RemoveUser(102);
  EXPECT_EQ(dlg->lvUserList->rowCount(), 5);
  EXPECT_EQ(dlg->lblSelectCount->Text(), "您已经选中：5人");
  dlg->ClearUsers();
  EXPECT_EQ(dlg->lvUserList->rowCount(), 0);
  engine.calls.clear();
  dlg->btnOK->Click();
  EXPECT_TRUE(engine.calls.empty());
}

TEST_F(GroupGiftTest, ShortMoneyOrBadCountsSendLittleOrNothing) {
  Open(5);  // below the gift's value: only the first
  Tick(dlg->chkSelectAll);
  dlg->btnOK->Click();
  EXPECT_EQ(engine.calls, (std::vector<std::string>{"SendGift 105 1 1  0"}));
  for (const char* count : {"", "0", "abc", "99999999999"}) {
    SCOPED_TRACE(count);
    engine.calls.clear();
    dlg->cbbGiftCount->SetText(count);
    dlg->btnOK->Click();
    EXPECT_TRUE(engine.calls.empty());
  }
  // No marks, or no gift of the type: nothing.
  Open();
  dlg->btnOK->Click();
  EXPECT_TRUE(engine.calls.empty());
  EXPECT_TRUE(answers.log.empty());
}

TEST_F(GroupGiftTest, IconsMoveOnlyWhileShownAndClosingSendsNothing) {
  Open();
  const auto first = dlg->model().Rows()[0].icon.current;
  ASSERT_TRUE(test::PumpUntil(app, [&] { return dlg->model().Rows()[0].icon.current != first; }, 3000));
  dlg->Hide();
  EXPECT_FALSE(dlg->Timer1.enabled());
  dlg->Show();
  EXPECT_TRUE(dlg->Timer1.enabled());

  Tick(dlg->chkSelectAll);
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE(way);
    dlg->Show();
    test::Settle(app);
    if (way == 0) dlg->btnCancel->Click();
    else if (way == 1) PostMessageW(dlg->btnOK->hwnd(), WM_KEYDOWN, VK_ESCAPE, 1);
    else PostMessageW(dlg->hwnd(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(test::PumpUntil(app, [&] { return !IsWindowVisible(dlg->hwnd()); }));
  }
  EXPECT_TRUE(engine.calls.empty());
}

}  // namespace
}  // namespace rk
