// The world gift dialog under Wine: the catalogue's gifts with their own pictures, the target, hints
// over the items, OK's send through the room's callback, counts it refuses, and closing unsent.
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include <gtest/gtest.h>
#include <windows.h>

#include "client/tests/win/RoomDialogsSupport.h"
#include "client/win/WorldGiftProp.h"
#include "tests/support/FakeClientEngine.h"
#include "ui/win/Answers.h"
#include "ui/win/Snapshot.h"

namespace rk {
namespace {

class WorldGiftTest : public ::testing::Test {
 protected:
  void SetUp() override {
    catalog = test::MakeCatalog(folder, {{7, 1, 1, "玫瑰花abc", 10},
                                         {123, 2, 1, "ab玫瑰花", 200},
                                         {8, 3, 1, "无图礼物", 5, false},
                                         {9, 4, 1, "钻石戒指", 9999},
                                         {10, 5, 1, "Car", 1}});
    room = new ui::Form;
    room->Show();
    dlg = new TfrmWorldGiftProp(room, room->hwnd(), [this] { return source; });
    dlg->OnSend = [this](std::int32_t to, std::int16_t gift, std::int32_t count, const std::string& message) {
      engine.SendGift(to, gift, count, message.c_str(), 1);
    };
  }
  void TearDown() override { ui::Form::Free(room); }
  void Open() {
    source = catalog;
    dlg->SetTarget(20001, "小红");
    dlg->Show();
    test::Settle(app);
  }
  POINT CellCentre(int i) const {
    RECT r = dlg->lvGift->ItemRect(i);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  ui::Application app;
  ui::AnswerRecorder answers;
  test::PictureFolder folder;
  std::shared_ptr<const GiftCatalog> catalog, source = std::make_shared<GiftCatalog>();
  testing::FakeClientEngine engine;
  ui::Form* room = nullptr;
  TfrmWorldGiftProp* dlg = nullptr;
};

TEST_F(WorldGiftTest, ListsTheCatalogueOnceLoaded) {
  // Shown before the catalogue has loaded: empty, and filled at the next showing.
  dlg->Show();
  test::Settle(app);
  EXPECT_EQ(dlg->lvGift->count(), 0);
  dlg->Hide();
  source = catalog;
  dlg->Show();
  test::Settle(app);
  ASSERT_EQ(dlg->lvGift->count(), 5);
  const char* captions[] = {"玫瑰花", "ab玫瑰", "无图礼", "钻石戒", "Car"};
  const int pictures[] = {0, 1, -1, 2, 3};  // a missing picture blanks its own gift only
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(dlg->lvGift->Caption(i), captions[i]) << i;
    EXPECT_EQ(dlg->lvGift->Picture(i), pictures[i]) << i;
  }
  dlg->SetTarget(20001, "小红");
  EXPECT_EQ(dlg->lbUserTo->Text(), "小红(20001)");
  EXPECT_EQ(dlg->target(), 20001);
  EXPECT_EQ(dlg->SelectedGift(), &catalog->gifts[0]);
  EXPECT_EQ(dlg->cmbNum->Text(), "1");
  EXPECT_TRUE(dlg->chkPavesi->checked());
  EXPECT_TRUE(dlg->chkNorlet->checked());
}

TEST_F(WorldGiftTest, ClicksSelectAndHintsFollowTheMouse) {
  Open();
  POINT c = CellCentre(3);
  test::PostClick(app, *dlg->lvGift, c.x, c.y);
  EXPECT_EQ(dlg->SelectedGift(), &catalog->gifts[3]);
  test::PostMove(app, *dlg->lvGift, c.x, c.y);
  EXPECT_TRUE(dlg->hintShown());
  EXPECT_EQ(dlg->hintText(), "钻石戒指,价格:9999币");
  ui::SnapshotWindow(*dlg, "world_gift");
  RECT r = dlg->lvGift->ItemRect(4);
  test::PostMove(app, *dlg->lvGift, r.right + 5, r.top + 5);  // beyond the last gift
  EXPECT_FALSE(dlg->hintShown());
  test::PostClick(app, *dlg->lvGift, r.right + 5, r.top + 5);  // a press between items keeps the choice
  EXPECT_EQ(dlg->SelectedGift(), &catalog->gifts[3]);
  test::PostMove(app, *dlg->lvGift, c.x, c.y);
  EXPECT_TRUE(dlg->hintShown());
  // Arrow keys move the choice as well.
  dlg->lvGift->SetFocus();
  for (WPARAM key : {VK_RIGHT, VK_LEFT, VK_LEFT}) PostMessageW(dlg->lvGift->hwnd(), WM_KEYDOWN, key, 1);
  test::Settle(app);
  EXPECT_EQ(dlg->SelectedGift(), &catalog->gifts[2]);
  PostMessageW(dlg->lvGift->hwnd(), WM_KEYDOWN, VK_END, 1);
  test::Settle(app);
  EXPECT_EQ(dlg->SelectedGift(), &catalog->gifts[4]);
  PostMessageW(dlg->lvGift->hwnd(), WM_MOUSELEAVE, 0, 0);
  test::Settle(app);
  EXPECT_FALSE(dlg->hintShown());
}

TEST_F(WorldGiftTest, OkSendsTheChosenGiftAndCloses) {
  struct Case {
    const char* count;
    const char* message;
    const char* sent;  // the engine call, or nullptr for none
  } cases[] = {
      {"38", "  你好  ", "SendGift 20001 123 38 你好 1"},
      {"abc", "", "SendGift 20001 123 1  1"},  // not a number: one
      {" 1314 ", "12345678901234567890一二三四五六七八九十", "SendGift 20001 123 1314 12345678901234567890一二三四五六七八九十 1"},
      {"0", "x", nullptr},
      {"-5", "x", nullptr},
      {"99999999999", "x", nullptr},  // too large for a count, pasted past the key filter
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    engine.calls.clear();
    Open();
    dlg->lvGift->SetSelected(1);
    dlg->cmbNum->SetText(c.count);
    dlg->edtMessage->SetText(c.message);
    dlg->btnOK->Click();
    test::Settle(app);
    if (c.sent) {
      ASSERT_EQ(engine.calls.size(), 1u);
      EXPECT_EQ(engine.calls[0], c.sent);
      EXPECT_FALSE(IsWindowVisible(dlg->hwnd()));
    } else {
      EXPECT_TRUE(engine.calls.empty());
      EXPECT_TRUE(IsWindowVisible(dlg->hwnd()));
    }
    dlg->Hide();
  }
  // The message box holds at most 40 bytes, cut on a character boundary.
  dlg->edtMessage->SetText("一二三四五六七八九十一二三四五六七八九十一");
  EXPECT_EQ(dlg->edtMessage->Text(), "一二三四五六七八九十一二三四五六七八九十");
  EXPECT_TRUE(answers.log.empty());
}

TEST_F(WorldGiftTest, CancelEscAndTheCloseBoxSendNothing) {
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE(way);
    Open();
    if (way == 0) dlg->btnCancel->Click();
    else if (way == 1) PostMessageW(dlg->edtMessage->hwnd(), WM_KEYDOWN, VK_ESCAPE, 1);
    else PostMessageW(dlg->hwnd(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(test::PumpUntil(app, [&] { return !IsWindowVisible(dlg->hwnd()); }));
  }
  // Without the room's callback OK sends nothing either.
  dlg->OnSend = nullptr;
  Open();
  dlg->btnOK->Click();
  EXPECT_TRUE(engine.calls.empty());
}

TEST_F(WorldGiftTest, CountTakesDigitsAndBlanksOnly) {
  Open();
  HWND edit = FindWindowExW(dlg->cmbNum->hwnd(), nullptr, L"Edit", nullptr);
  ASSERT_TRUE(edit);
  dlg->cmbNum->SetText("");
  for (wchar_t ch : std::wstring(L"a5 x-9.")) PostMessageW(edit, WM_CHAR, ch, 1);
  test::Settle(app);
  EXPECT_EQ(dlg->cmbNum->Text(), "5 9");
}

}  // namespace
}  // namespace rk
