// The room window's gift shelf under Wine: a gift.xml with a few pictures on six tabs, gifts given by
// a press and release on one cell with the chosen recipient and count, counts and clicks that give
// nothing, the type-driven dialogs, hints, balances, links, recipients leaving, tabs, scrolling and
// rolling up.
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "client/tests/win/RoomDialogsSupport.h"
#include "client/win/GiftPanel.h"
#include "shared/win/Win32Platform.h"
#include "ui/win/Answers.h"
#include "ui/win/Form.h"
#include "ui/win/Snapshot.h"

namespace rk {
namespace {

// Group 1 has more gifts than fit, group 9 has no tab; gifts 3 and 5 to 12 have no picture.
const char8_t kGiftXml[] =
    u8"<?xml version=\"1.0\" encoding=\"utf-8\"?><gifts>"
    u8"<group id=\"1\"><item id=\"1\" type=\"1\" name=\"玫瑰花\" value=\"10\"/>"
    u8"<item id=\"2\" type=\"1\" name=\"ab玫瑰花\" value=\"200\"/><item id=\"3\" type=\"1\" name=\"无图礼物\" value=\"0\"/>"
    u8"<item id=\"5\" name=\"g5\"/><item id=\"6\" name=\"g6\"/><item id=\"7\" name=\"g7\"/><item id=\"8\" name=\"g8\"/>"
    u8"<item id=\"9\" name=\"g9\"/><item id=\"10\" name=\"g10\"/><item id=\"11\" name=\"g11\"/><item id=\"12\" name=\"g12\"/></group>"
    u8"<group id=\"2\"><item id=\"20\" type=\"5\" name=\"特殊礼物\" value=\"50\"/></group>"
    u8"<group id=\"9\"><item id=\"90\" type=\"1\" name=\"隐藏\" value=\"1\"/></group>"
    u8"<group id=\"5\"><item id=\"30\" type=\"7\" name=\"群刷\" value=\"100\"/><item id=\"31\" type=\"8\" name=\"仙女\" value=\"100\"/></group>"
    u8"<group id=\"6\"><item id=\"40\" type=\"6\" name=\"幸运星\" value=\"10\"/></group>"
    u8"</gifts>";

class GiftPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder.Write("GiftItem\\gift.xml", reinterpret_cast<const char*>(kGiftXml));
    const COLORREF colours[] = {RGB(230, 60, 60), RGB(60, 160, 60), RGB(60, 90, 220), RGB(220, 170, 40), RGB(170, 60, 200)};
    int n = 0;
    for (std::int16_t id : {1, 2, 20, 30, 31, 40}) folder.Write("GiftItem\\" + GiftPictureName(id), test::BitmapFile(30, 30, colours[n++ % 5]));
    ASSERT_TRUE(gifts.LoadFromFile(files, folder.path() + "GiftItem\\gift.xml"));
    room = new ui::Form;
    room->SetClientSize(TGiftPanel::kWidth + 20, TGiftPanel::kHeight + 20);
    panel = new TGiftPanel(room);
    panel->SetBounds(10, 10, TGiftPanel::kWidth, TGiftPanel::kHeight);
    panel->OnGiveGift = [this](std::int32_t to, std::int32_t gift, std::int32_t count) {
      calls.push_back("gift " + std::to_string(to) + " " + std::to_string(gift) + " " + std::to_string(count));
    };
    panel->OnGiveEventSpecial = [this](std::int32_t to, const std::string& nick, const GiftInfo& gift) {
      calls.push_back("special " + std::to_string(to) + " " + nick + " " + std::to_string(gift.giftId));
    };
    panel->OnGiveGroupGift = [this] { calls.push_back("group"); };
    panel->OnGiveGiftXianNv = [this] { calls.push_back("xiannv"); };
    panel->OnExchange = [this] { calls.push_back("exchange"); };
    panel->OnMyGift = [this] { calls.push_back("mygift"); };
    panel->SetGifts(gifts.Gifts());
    room->Show();
    test::Settle(app);
  }
  void TearDown() override { ui::Form::Free(room); }

  // Shows the tab and clicks (press and release) in the middle of a cell.
  void ClickGift(int tab, int index, WPARAM keys = MK_LBUTTON) {
    panel->pcGift->SetActivePage(tab);
    test::Settle(app);
    const POINT c = Centre(tab, index);
    test::PostClick(app, *panel->lvGift[static_cast<std::size_t>(tab)], c.x, c.y, WM_LBUTTONDOWN, keys);
  }
  POINT Centre(int tab, int index) const {
    RECT r = panel->lvGift[static_cast<std::size_t>(tab)]->ItemRect(index);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  void Type(const wchar_t* text) {
    HWND edit = FindWindowExW(panel->cmbCount->hwnd(), nullptr, L"Edit", nullptr);
    ASSERT_TRUE(edit);
    for (const wchar_t* p = text; *p; ++p) PostMessageW(edit, WM_CHAR, *p, 1);
    test::Settle(app);
  }

  ui::Application app;
  ui::AnswerRecorder answers;
  test::PictureFolder folder;
  win::Win32FileSystem files;
  TGiftInfoManager gifts;
  ui::Form* room = nullptr;
  TGiftPanel* panel = nullptr;
  std::vector<std::string> calls;
};

TEST_F(GiftPanelTest, TabsShowTheirGiftsWithTheirOwnPictures) {
  ASSERT_EQ(panel->pcGift->pageCount(), 6);
  const char* tabs[] = {"浪漫", "祝福", "趣味", "货币", "豪华", "幸运"};
  const int counts[] = {11, 1, 0, 0, 2, 1};  // group 9 is left out
  for (int t = 0; t < 6; ++t) {
    EXPECT_EQ(panel->pcGift->PageCaption(t), tabs[t]);
    EXPECT_EQ(panel->lvGift[static_cast<std::size_t>(t)]->count(), counts[t]) << t;
  }
  EXPECT_EQ(panel->pcGift->activePage(), 0);
  IconGrid& romance = *panel->lvGift[0];
  const char* captions[] = {"玫瑰花", "ab玫瑰", "无图礼"};  // 6 bytes, whole characters
  const int pictures[] = {0, 1, -1};                          // a missing picture blanks its own gift only
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(romance.Caption(i), captions[i]);
    EXPECT_EQ(romance.Picture(i), pictures[i]);
  }
  EXPECT_EQ(panel->lvGift[5]->Picture(0), 5);  // 幸运星 keeps its own picture after gifts without one
  EXPECT_EQ(panel->GiftOf(5, 0)->name, "幸运星");
  // Six fixed-width tabs across the panel.
  HWND tabsWnd = FindWindowExW(panel->pcGift->hwnd(), nullptr, WC_TABCONTROLW, nullptr);
  RECT r{};
  ASSERT_TRUE(SendMessageW(tabsWnd, TCM_GETITEMRECT, 5, reinterpret_cast<LPARAM>(&r)));
  EXPECT_EQ(r.right - r.left, TGiftPanel::kTabWidth);
  // Its pictures are painted: the middle of the first cell is the red of gift 1's bitmap.
  panel->SetBalances(123456, -7654);  // 32-bit signed, shown as decimal (the test font draws "-" blank)
  panel->SelectRecipient(20001, "小红");
  test::Settle(app);
  UpdateWindow(romance.hwnd());
  const POINT c = Centre(0, 0);
  HDC dc = GetDC(romance.hwnd());
  const RECT cell = romance.ItemRect(0);
  EXPECT_EQ(GetPixel(dc, c.x, cell.top + 3 + 15), RGB(230, 60, 60));
  ReleaseDC(romance.hwnd(), dc);
  EXPECT_EQ(panel->lbGold->Text(), "123456");
  EXPECT_EQ(panel->lbPoints->Text(), "-7654");
  romance.SetSelected(1);  // the last gift pressed is drawn selected
  test::Settle(app);
  ui::SnapshotWindow(*room, "gift_panel");
}

TEST_F(GiftPanelTest, PressAndReleaseOnAGiftGivesItToTheRecipient) {
  panel->SelectRecipient(20001, "小红");
  panel->SelectRecipient(20002, "小明");
  EXPECT_EQ(panel->cmbUser->count(), 2);
  EXPECT_EQ(panel->cmbUser->Text(), "小明");
  // The user picks the first one in the box.
  panel->cmbUser->SetItemIndex(0);
  SendMessageW(panel->pnlGiftValue->hwnd(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(panel->cmbUser->hwnd()), CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(panel->cmbUser->hwnd()));
  EXPECT_EQ(panel->model().SelectedRecipient(), 0);
  panel->cmbCount->SetText("");
  Type(L"13a1４4");  // letters and full-width digits are dropped
  EXPECT_EQ(panel->cmbCount->Text(), "1314");
  ClickGift(0, 1);
  ASSERT_EQ(calls, std::vector<std::string>{"gift 20001 2 1314"});
  EXPECT_EQ(panel->cmbCount->Text(), "1");
  // A preset from the list, with a remark after "(".
  calls.clear();
  panel->cmbCount->SetText("99(久久)");
  ClickGift(0, 0);
  EXPECT_EQ(calls, std::vector<std::string>{"gift 20001 1 99"});
  // Pressed on one gift and released on another, or off the grid: nothing.
  calls.clear();
  const POINT a = Centre(0, 0), b = Centre(0, 1);
  IconGrid& grid = *panel->lvGift[0];
  PostMessageW(grid.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(a.x, a.y));
  PostMessageW(grid.hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(b.x, b.y));
  test::Settle(app);
  PostMessageW(grid.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(a.x, a.y));
  PostMessageW(grid.hwnd(), WM_MOUSELEAVE, 0, 0);
  PostMessageW(grid.hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(a.x, a.y));
  test::Settle(app);
  // The right button, Shift or Ctrl with the left one, and a click between cells give nothing.
  ClickGift(0, 0, MK_LBUTTON | MK_SHIFT);
  ClickGift(0, 0, MK_LBUTTON | MK_CONTROL);
  test::PostClick(app, grid, a.x, a.y, WM_RBUTTONDOWN, MK_RBUTTON);
  const RECT last = grid.ItemRect(10);
  test::PostClick(app, grid, last.right + 5, last.top + 5);
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(answers.log.empty());
}

TEST_F(GiftPanelTest, BadCountsAndNoRecipientGiveNothing) {
  // Without a recipient a plain gift gives nothing; the special gift needs one too.
  ClickGift(0, 0);
  ClickGift(1, 0);
  EXPECT_TRUE(calls.empty());
  panel->SelectRecipient(20001, "小红");
  // Pasted past the key filter: empty, zero, negative, letters, inner blanks, too large.
  for (const char* count : {"", "0", "-5", "abc", "1 314", "99999999999", "2147483648"}) {
    SCOPED_TRACE(count);
    panel->cmbCount->SetText(count);
    ClickGift(0, 0);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(panel->cmbCount->Text(), "1");  // back to one either way
  }
  panel->cmbCount->SetText(" 2147483647 ");
  ClickGift(0, 0);
  EXPECT_EQ(calls, std::vector<std::string>{"gift 20001 1 2147483647"});
  // Without the room's gift handler no click does anything, group gifts included.
  calls.clear();
  auto give = std::move(panel->OnGiveGift);
  panel->OnGiveGift = nullptr;
  ClickGift(0, 0);
  ClickGift(4, 0);
  EXPECT_TRUE(calls.empty());
  panel->OnGiveGift = std::move(give);
  // The recipient leaves: the box has no selection and the next click gives nothing.
  panel->SelectRecipient(20002, "小明");
  panel->RemoveRecipient(20002);
  EXPECT_EQ(panel->cmbUser->count(), 1);
  EXPECT_EQ(panel->cmbUser->itemIndex(), -1);
  ClickGift(0, 0);
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(answers.log.empty());  // the shelf itself never asks anything
}

TEST_F(GiftPanelTest, GiftTypesOpenTheirDialogs) {
  ClickGift(4, 0);  // the group gift needs no recipient
  ClickGift(4, 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"group", "xiannv"}));
  calls.clear();
  panel->SelectRecipient(20001, "小红");
  panel->cmbCount->SetText("38");
  ClickGift(1, 0);  // the special gift goes with the recipient's name; the count stays
  ClickGift(5, 0);  // the lucky gift is a plain one
  EXPECT_EQ(calls, (std::vector<std::string>{"special 20001 小红 20", "gift 20001 40 38"}));
}

TEST_F(GiftPanelTest, RecipientsAreAddedOnceRenamedAndRemoved) {
  panel->SelectRecipient(1, "甲");
  panel->SelectRecipient(2, "乙");
  panel->SelectRecipient(3, "丙");
  panel->SelectRecipient(1, "甲");  // already listed: only selected
  EXPECT_EQ(panel->cmbUser->count(), 3);
  EXPECT_EQ(panel->cmbUser->itemIndex(), 0);
  panel->RenameRecipient(2, "乙乙");
  panel->RenameRecipient(9, "无");
  EXPECT_EQ(panel->cmbUser->Item(1), "乙乙");
  EXPECT_EQ(panel->cmbUser->itemIndex(), 0);
  panel->RemoveRecipient(2);  // another than the selected one: the selection stays on its user
  panel->RemoveRecipient(9);
  ASSERT_EQ(panel->cmbUser->count(), 2);
  EXPECT_EQ(panel->cmbUser->Item(1), "丙");
  EXPECT_EQ(panel->cmbUser->Text(), "甲");
  panel->SelectRecipient(3, "丙");
  ClickGift(0, 0);
  EXPECT_EQ(calls, std::vector<std::string>{"gift 3 1 1"});
}

TEST_F(GiftPanelTest, HintsFollowTheMouse) {
  panel->pcGift->SetActivePage(5);
  test::Settle(app);
  IconGrid& lucky = *panel->lvGift[5];
  POINT c = Centre(5, 0);
  test::PostMove(app, lucky, c.x, c.y);
  EXPECT_TRUE(panel->hintShown());
  EXPECT_EQ(panel->hintText(), "幸运星,价格:10币,送出有机会获赠最高500倍金币");
  const RECT r = lucky.ItemRect(0);
  test::PostMove(app, lucky, r.right + 5, r.top + 5);
  EXPECT_FALSE(panel->hintShown());
  panel->pcGift->SetActivePage(0);
  test::Settle(app);
  c = Centre(0, 2);
  test::PostMove(app, *panel->lvGift[0], c.x, c.y);
  EXPECT_EQ(panel->hintText(), "无图礼物");  // no price
  PostMessageW(panel->lvGift[0]->hwnd(), WM_MOUSELEAVE, 0, 0);
  test::Settle(app);
  EXPECT_FALSE(panel->hintShown());
}

TEST_F(GiftPanelTest, LinksTabsScrollingAndRollingUp) {
  panel->lnkExchange->OnClick();
  panel->lnkMyGift->OnClick();
  EXPECT_EQ(calls, (std::vector<std::string>{"exchange", "mygift"}));
  // A click on a tab shows its page.
  HWND tabs = FindWindowExW(panel->pcGift->hwnd(), nullptr, WC_TABCONTROLW, nullptr);
  RECT t{};
  SendMessageW(tabs, TCM_GETITEMRECT, 4, reinterpret_cast<LPARAM>(&t));
  PostMessageW(tabs, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM((t.left + t.right) / 2, (t.top + t.bottom) / 2));
  PostMessageW(tabs, WM_LBUTTONUP, 0, MAKELPARAM((t.left + t.right) / 2, (t.top + t.bottom) / 2));
  EXPECT_TRUE(test::PumpUntil(app, [&] { return panel->pcGift->activePage() == 4; }));
  EXPECT_TRUE(panel->lvGift[4]->visible() && IsWindowVisible(panel->lvGift[4]->hwnd()));
  EXPECT_FALSE(IsWindowVisible(panel->lvGift[0]->hwnd()));
  // The first tab's eleven gifts scroll by 10 and 50 pixels up to the last row.
  panel->pcGift->SetActivePage(0);
  test::Settle(app);
  IconGrid& grid = *panel->lvGift[0];
  RECT client{};
  GetClientRect(grid.hwnd(), &client);
  const int columns = client.right / 43, rows = (11 + columns - 1) / columns;
  const int most = rows * 54 - client.bottom;
  ASSERT_GT(most, TGiftPanel::kScrollPage);
  SendMessageW(grid.hwnd(), WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(grid.scrollY(), TGiftPanel::kScrollLine);
  SendMessageW(grid.hwnd(), WM_VSCROLL, SB_PAGEDOWN, 0);
  EXPECT_EQ(grid.scrollY(), std::min(most, TGiftPanel::kScrollLine + TGiftPanel::kScrollPage));
  SendMessageW(grid.hwnd(), WM_VSCROLL, SB_BOTTOM, 0);
  EXPECT_EQ(grid.scrollY(), most);
  panel->SelectRecipient(5, "戊");
  ClickGift(0, 10);  // a scrolled cell is hit where it is drawn
  EXPECT_EQ(calls.back(), "gift 5 12 1");
  // Rolled up only the caption shows; rolled down it is whole again.
  const int height = panel->bounds().h;
  bool rolled = false;
  panel->OnRoll = [&](bool up) { rolled = up; };
  panel->btnRoll->Click();
  test::Settle(app);
  EXPECT_TRUE(panel->rolledUp());
  EXPECT_TRUE(rolled);
  EXPECT_EQ(panel->bounds().h, TGiftPanel::kCaptionHeight);
  EXPECT_FALSE(panel->pcGift->visible());
  EXPECT_FALSE(panel->pnlGiftValue->visible());
  ui::SnapshotWindow(*room, "gift_panel_rolled");
  panel->btnRoll->Click();
  test::Settle(app);
  EXPECT_FALSE(panel->rolledUp());
  EXPECT_FALSE(rolled);
  EXPECT_EQ(panel->bounds().h, height);
  EXPECT_TRUE(panel->pcGift->visible());
  EXPECT_TRUE(panel->pnlGiftValue->visible());
  // A new catalogue replaces the shelf and shows the first tab.
  auto empty = std::make_shared<GiftCatalog>();
  panel->SetGifts(empty);
  for (IconGrid* g : panel->lvGift) EXPECT_EQ(g->count(), 0);
  panel->SetGifts(nullptr);
  for (IconGrid* g : panel->lvGift) EXPECT_EQ(g->count(), 0);
  panel->SetGifts(gifts.Gifts());
  EXPECT_EQ(panel->lvGift[0]->count(), 11);
  EXPECT_EQ(panel->pcGift->activePage(), 0);
}

}  // namespace
}  // namespace rk
