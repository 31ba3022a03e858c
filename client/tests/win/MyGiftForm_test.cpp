// "我的礼物" under Wine: received and sent rows with their totals, the page it opens on, the room's
// window refilled and only hidden, and the hall's window keeping its own copy and freeing itself.
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>

#include "client/tests/win/RoomDialogsSupport.h"
#include "client/win/MyGiftForm.h"
#include "ui/win/Snapshot.h"

namespace rk {
namespace {

// The user id the records are counted for. A record with it as receiver lands on the received
// page, one with it as sender on the sent page.
constexpr std::int32_t kOwn = 10000;

// Parameters pair each id with its nick for readable calls, but the struct takes both ids first,
// then both nicks. The initialiser is positional, so its order must follow the fields of
// GiftRecordInfo.
GiftRecordInfo Record(std::int32_t from, const char* fromNick, std::int32_t to, const char* toNick, std::int32_t gift,
                      std::int32_t kind, std::int32_t count, const char* name, std::int32_t cost, std::int32_t gain) {
  return {from, to, fromNick, toNick, gift, kind, count, name, cost, gain};
}

// Reads the cells as text, row by row. The total is an ordinary last row of the list, so it is
// part of the result and of count().
std::vector<std::vector<std::string>> Rows(ui::ListView* lv, int columns) {
  std::vector<std::vector<std::string>> out;
  for (int r = 0; r < lv->count(); ++r) {
    std::vector<std::string> row;
    for (int c = 0; c < columns; ++c) row.push_back(lv->Cell(r, c));
    out.push_back(row);
  }
  return out;
}

// Compares addresses only and never dereferences f, so it may be asked about a form that has
// already freed itself.
bool Alive(ui::Application& app, ui::Form* f) {
  const auto& forms = app.Forms();
  return std::find(forms.begin(), forms.end(), f) != forms.end();
}

class MyGiftTest : public ::testing::Test {
 protected:
  void SetUp() override {
    room = new ui::Form;
    room->Show();
  }
  // Runs before the fixture's members are destroyed, so app and stats still exist while the room
  // goes.
  void TearDown() override { ui::Form::Free(room); }
  ui::Application app;
  TGiftStatistic stats;
  ui::Form* room = nullptr;
};

TEST_F(MyGiftTest, RowsAndTotalsOfBothPages) {
  AddGiftRecord(stats, kOwn, Record(20001, "小红", kOwn, "我", 1, 1, 2, "玫瑰花", -20, 10));
  AddGiftRecord(stats, kOwn, Record(20001, "小红", kOwn, "我", 1, 1, 3, "玫瑰花", -30, 15));  // summed
  AddGiftRecord(stats, kOwn, Record(20002, "小蓝", kOwn, "我", 1, 1, 1, "玫瑰花", -10, 5));   // another sender
  AddGiftRecord(stats, kOwn, Record(20002, "小蓝", kOwn, "我", 7, 3, 1, "金币", -100, 80));   // gold
  AddGiftRecord(stats, kOwn, Record(20003, "小绿", kOwn, "我", 8, 5, 1, "宝箱", -100, 70));   // gold
  AddGiftRecord(stats, kOwn, Record(kOwn, "我", 20001, "小红", 3, 1, 9, "蛋糕", -300, 0));
  AddGiftRecord(stats, kOwn, Record(kOwn, "我", 20001, "小红", 3, 1, 1, "蛋糕", -200, 0));
  auto* dlg = new TfrmMyGift(room, room->hwnd(), TfrmMyGift::Keeper::Room);
  dlg->SetStatistic(&stats);
  dlg->ShowGifts();
  test::Settle(app);
  EXPECT_EQ(dlg->pcMyGift->activePage(), 0);
  using R = std::vector<std::vector<std::string>>;
  // Rows merge by gift and sender: 2 + 3 roses from 20001 give 5, with gains 10 + 15 = 25. Kinds 3
  // and 5 put their gain in the fourth column, kind 1 in the fifth, so the totals are 80 + 70 =
  // 150 and 25 + 5 = 30.
  EXPECT_EQ(Rows(dlg->lvReceiveGift, 5), (R{{"玫瑰花", "小红(20001)", "5", "0", "25"},
                                             {"玫瑰花", "小蓝(20002)", "1", "0", "5"},
                                             {"金币", "小蓝(20002)", "1", "80", "0"},
                                             {"宝箱", "小绿(20003)", "1", "70", "0"},
                                             {"总计", "", "", "150", "30"}}));
  // Costs of -300 and -200 are shown without their sign as 500, and the counts 9 + 1 as 10.
  EXPECT_EQ(Rows(dlg->lvGiveGift, 4), (R{{"蛋糕", "小红(20001)", "10", "500"}, {"总计", "", "", "500"}}));
  RECT r;
  GetWindowRect(dlg->hwnd(), &r);
  EXPECT_GE(r.left, 0);
  EXPECT_GE(r.top, 0);
  ui::SnapshotWindow(*dlg, "my_gift_received");
  dlg->pcMyGift->SetActivePage(1);
  test::Settle(app);
  ui::SnapshotWindow(*dlg, "my_gift_sent");

  // A later record while showing: the room refills it.
  AddGiftRecord(stats, kOwn, Record(kOwn, "我", 20005, "小紫", 4, 1, 1, "鲜花", 100, 0));
  dlg->Refresh();
  // The new gift takes row 1 and pushes the total down to row 2, now 500 + 100 = 600. Its cost
  // came in positive, so either sign counts as an amount spent.
  EXPECT_EQ(dlg->lvGiveGift->Cell(1, 3), "100");
  EXPECT_EQ(dlg->lvGiveGift->Cell(2, 3), "600");

  // The room's window only hides, by the close box or Esc.
  PostMessageW(dlg->hwnd(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(test::PumpUntil(app, [&] { return !IsWindowVisible(dlg->hwnd()); }));
  dlg->ShowGifts();
  test::Settle(app);
  // The key goes to the list view, not to the form, so Esc has to work while a child control has
  // the focus.
  PostMessageW(dlg->lvGiveGift->hwnd(), WM_KEYDOWN, VK_ESCAPE, 1);
  EXPECT_TRUE(test::PumpUntil(app, [&] { return !IsWindowVisible(dlg->hwnd()); }));
  // Lets pending work run first, so that a form about to free itself would be gone before the
  // check.
  test::Settle(app);
  EXPECT_TRUE(Alive(app, dlg));
}

TEST_F(MyGiftTest, NoGainsNoTotalAndOnlySentOpensOnTheSecondPage) {
  AddGiftRecord(stats, kOwn, Record(kOwn, "我", 20001, "小红", 3, 1, 1, "蛋糕", -300, 0));
  auto* dlg = new TfrmMyGift(room, room->hwnd(), TfrmMyGift::Keeper::Room);
  dlg->SetStatistic(&stats);
  dlg->ShowGifts();
  // With nothing received, the window opens on the sent page, index 1.
  EXPECT_EQ(dlg->pcMyGift->activePage(), 1);
  EXPECT_EQ(dlg->lvReceiveGift->count(), 0);
  AddGiftRecord(stats, kOwn, Record(20001, "小红", kOwn, "我", 1, 1, 2, "玫瑰花", -20, 0));
  dlg->Refresh();
  EXPECT_EQ(dlg->lvReceiveGift->count(), 1);  // gains all 0: no "总计"
}

TEST_F(MyGiftTest, TheHallsWindowKeepsACopyAndFreesItself) {
  auto* hall = new ui::Form;
  hall->Show();
  // On the heap so that it can be deleted while the window is still open.
  auto* roomStats = new TGiftStatistic;
  AddGiftRecord(*roomStats, kOwn, Record(20001, "小红", kOwn, "我", 1, 1, 2, "玫瑰花", -20, 10));
  auto* dlg = new TfrmMyGift(hall, hall->hwnd(), TfrmMyGift::Keeper::Hall);
  dlg->SetStatisticCopy(*roomStats);
  dlg->ShowGifts();
  delete roomStats;  // the room frees its statistics right after the close callback
  // Rebuilds the rows after the source is gone, which works only from the window's own copy.
  dlg->Refresh();
  EXPECT_EQ(dlg->lvReceiveGift->Cell(0, 1), "小红(20001)");
  EXPECT_EQ(dlg->lvReceiveGift->Cell(1, 4), "10");
  PostMessageW(dlg->hwnd(), WM_CLOSE, 0, 0);
  // From here on dlg dangles and may only be compared, as Alive does.
  EXPECT_TRUE(test::PumpUntil(app, [&] { return !Alive(app, dlg); }));
  ui::Form::Free(hall);
}

}  // namespace
}  // namespace rk
