// The quick gift pop-up under Wine: one for the program, the simple gifts' pictures under their
// unpadded names, OK setting the quick gift and count, and the pop-up hiding when another window
// is activated, on its close button and on Esc.
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include <gtest/gtest.h>
#include <windows.h>

#include "client/GiftInfoManager.h"
#include "client/tests/win/RoomDialogsSupport.h"
#include "client/win/SimpleGiftForm.h"
#include "shared/win/Win32Platform.h"
#include "ui/win/Answers.h"
#include "ui/win/Snapshot.h"

namespace rk {
namespace {

class SimpleGiftTest : public ::testing::Test {
 protected:
  void SetUp() override {
    room = new ui::Form;
    room->Show();
  }
  void TearDown() override {
    ui::Form::Free(TfrmSimpleGift::Existing());
    ui::Form::Free(room);
  }
  // A catalogue of the given gift.xml items; gifts 7 and 123 have pictures under their unpadded
  // names, gift 8 only under the list dialogs' padded name.
  void Load(const char* items) {
    folder.Write("GiftItem\\7.bmp", test::BitmapFile(30, 30, RGB(230, 60, 60)));
    folder.Write("GiftItem\\123.bmp", test::BitmapFile(30, 30, RGB(60, 90, 220)));
    folder.Write("GiftItem\\  8.bmp", test::BitmapFile(30, 30, RGB(60, 160, 60)));
    folder.Write("GiftItem\\gift.xml", std::string("<gifts><g id=\"1\">") + items + "</g></gifts>");
    ASSERT_TRUE(gifts.LoadFromFile(files, folder.path() + "GiftItem\\gift.xml"));
  }
  TfrmSimpleGift& Popup() {
    TfrmSimpleGift& p = TfrmSimpleGift::Instance(gifts, folder.path());
    p.PopupAt(300, 200);
    EXPECT_TRUE(test::PumpUntil(app, [&] { return GetActiveWindow() == p.hwnd(); }));
    return p;
  }
  ui::Application app;
  ui::AnswerRecorder answers;
  test::PictureFolder folder;
  win::Win32FileSystem files;
  TGiftInfoManager gifts;
  ui::Form* room = nullptr;
};

TEST_F(SimpleGiftTest, OneForTheProgramShowingTheSimpleGifts) {
  Load("<i id=\"5\" name=\"普通\"/><i id=\"7\" simple=\"1\"/><i id=\"8\" simple=\"1\"/><i id=\"9\"/>"
       "<i id=\"123\" simple=\"1\"/><i id=\"124\" simple=\"1\"/><i id=\"125\" simple=\"1\"/>");
  EXPECT_EQ(TfrmSimpleGift::Existing(), nullptr);
  TfrmSimpleGift& p = Popup();
  EXPECT_EQ(&TfrmSimpleGift::Instance(gifts, folder.path()), &p);
  EXPECT_EQ(p.quickGifts(), (std::vector<std::int16_t>{7, 8, 123, 124}));
  // "7.bmp" and "123.bmp" exist; gift 8 has only "  8.bmp" and 124 none: their pictures stay empty.
  const bool pictured[] = {true, false, true, false};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(!p.Image[i]->picture().empty(), pictured[i]) << i;
  EXPECT_TRUE(p.bsSkinCheckRadioBox[0]->checked());
  EXPECT_EQ(p.CbGiftNum->Text(), "1");
  RECT r;
  GetWindowRect(p.hwnd(), &r);
  EXPECT_EQ(r.left, 300);
  EXPECT_EQ(r.top, 200);
  EXPECT_EQ(r.right - r.left, 195);
  EXPECT_EQ(GetWindowLongW(p.hwnd(), GWL_STYLE) & WS_CAPTION, 0);
  EXPECT_TRUE(GetWindowLongW(p.hwnd(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  // A click on a picture checks the radio box under it and keeps the pop-up open. Another program
  // of the shared display taking the activation closes it rightly: the click is then tried again.
  bool keptOpen = false;
  for (int attempt = 0; attempt < 5 && !keptOpen; ++attempt) {
    if (!IsWindowVisible(p.hwnd())) Popup();
    p.bsSkinCheckRadioBox[0]->SetChecked(true);
    test::PostClick(app, *p.Image[2], 5, 5);
    EXPECT_TRUE(p.bsSkinCheckRadioBox[2]->checked());
    EXPECT_FALSE(p.bsSkinCheckRadioBox[0]->checked());
    keptOpen = IsWindowVisible(p.hwnd());
  }
  EXPECT_TRUE(keptOpen);
  test::Settle(app);
  UpdateWindow(p.hwnd());
  ui::SnapshotWindow(p, "simple_gift");
}

TEST_F(SimpleGiftTest, OkSetsTheQuickGiftAndCount) {
  Load("<i id=\"7\" simple=\"1\"/><i id=\"9\"/><i id=\"123\" simple=\"1\"/>");
  struct Case {
    int radio;
    const char* count;
    std::int16_t gift;   // the quick gift afterwards
    std::int32_t total;  // the quick count afterwards
  } cases[] = {
      {1, "38", 123, 38},
      {0, "abc", 7, 1},           // not a number: one
      {1, "520", 123, 520},
      {2, "99", 123, 99},         // only two simple gifts: the third keeps the gift, sets the count
      {0, "0", 7, 99},            // not a whole positive count: the count stays
      {1, "-5", 123, 99},
      {0, "99999999999", 7, 99},
      {3, " 1314 ", 7, 1314},     // the fourth has no gift either
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.radio) + " " + c.count);
    TfrmSimpleGift& p = Popup();
    p.bsSkinCheckRadioBox[c.radio]->SetChecked(true);
    p.CbGiftNum->SetText(c.count);
    p.btnOK->Click();
    test::Settle(app);
    EXPECT_FALSE(IsWindowVisible(p.hwnd()));
    EXPECT_EQ(gifts.QuickGiftId(), c.gift);
    EXPECT_EQ(gifts.QuickGiftCount(), c.total);
  }
  EXPECT_TRUE(answers.log.empty());
}

TEST_F(SimpleGiftTest, HidesOnDeactivationCloseButtonAndEscWithoutChoosing) {
  Load("<i id=\"7\" simple=\"1\"/><i id=\"123\" simple=\"1\"/>");
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE(way);
    TfrmSimpleGift& p = Popup();
    p.bsSkinCheckRadioBox[1]->SetChecked(true);
    p.CbGiftNum->SetText("99");
    if (way == 0) SetActiveWindow(room->hwnd());  // another window of the program activated
    else if (way == 1) test::PostClick(app, *p.btnClose, 5, 5);
    else PostMessageW(p.CbGiftNum->hwnd(), WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_TRUE(test::PumpUntil(app, [&] { return !IsWindowVisible(p.hwnd()); }));
    EXPECT_EQ(TfrmSimpleGift::Existing(), &p);  // hidden, not freed
  }
  EXPECT_EQ(gifts.QuickGiftId(), 7);  // the first simple gift while none was chosen
  EXPECT_EQ(gifts.QuickGiftCount(), 1);
}

TEST_F(SimpleGiftTest, QuickGiftsCollectedOnceTheCatalogueHasLoaded) {
  TfrmSimpleGift& p = Popup();  // before the catalogue has loaded
  EXPECT_TRUE(p.quickGifts().empty());
  p.btnOK->Click();  // no gift to choose: only the count is set
  EXPECT_EQ(gifts.QuickGiftId(), 0);
  p.Hide();
  Load("<i id=\"7\" simple=\"1\"/>");
  Popup();
  EXPECT_EQ(p.quickGifts(), std::vector<std::int16_t>{7});
  EXPECT_FALSE(p.Image[0]->picture().empty());
  Load("<i id=\"123\" simple=\"1\"/>");  // later catalogues do not change a list once filled
  p.Hide();
  Popup();
  EXPECT_EQ(p.quickGifts(), std::vector<std::int16_t>{7});
}

}  // namespace
}  // namespace rk
