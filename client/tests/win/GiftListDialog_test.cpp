// The gift-with-message and fairy group gift dialogs under Wine: the gifts each lists with their own
// pictures, a list filled once the catalogue has loaded, hints over the items, OK's send through the
// room's callback, counts it refuses, and closing unsent.
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include <gtest/gtest.h>
#include <windows.h>

#include "client/tests/win/RoomDialogsSupport.h"
#include "client/win/GiftAttachMessageFrom.h"
#include "client/win/GiftXianNvFrom.h"
#include "tests/support/FakeClientEngine.h"
#include "ui/win/Answers.h"
#include "ui/win/Snapshot.h"

namespace rk {
namespace {

// Both dialogs are built on one room form and report to one fake engine, which records each send
// as a string. They read the catalogue through a lambda over source, which starts as an empty
// catalogue, so a test decides when the gifts appear by assigning source before it shows a dialog.
// The fixture is built anew for each test, so no target, selection or recorded call carries over.
class GiftListDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    catalog = test::MakeCatalog(folder, {{7, 5, 4, "玫瑰花abc", 10},
                                         {123, 5, 4, "ab玫瑰花", 200},
                                         {8, 5, 4, "无图礼物", 5, false},
                                         {9, 5, 3, "钻石戒指", 9999},   // other type: not listed
                                         {10, 1, 4, "Car", 1},          // other group: not listed
                                         {11, 2, 8, "仙女散花", 1000},
                                         {12, 6, 8, "a玫瑰花", 500},
                                         {13, 5, 4, "Ring", 66}});
    room = new ui::Form;
    room->Show();
    msg = new TfrmGiftAttachMessage(room, room->hwnd(), [this] { return source; });
    fairy = new TfrmGiftXianNv(room, room->hwnd(), [this] { return source; });
    // The fixed 0 passed last is the 0 that ends the expected call strings. An empty message
    // therefore leaves two blanks in a row before it.
    auto send = [this](std::int32_t to, std::int16_t gift, std::int32_t count, const std::string& message) {
      engine.SendGift(to, gift, count, message.c_str(), 0);
    };
    msg->OnSendGift = send;
    fairy->OnSendGift = send;
  }
  void TearDown() override { ui::Form::Free(room); }
  // The catalogue must be in place before Show, which is when the list is filled. SetTarget
  // empties the message box, so a test types its message after this call.
  void OpenMessage() {
    source = catalog;
    msg->SetTarget(20001, "小红");
    msg->Show();
    test::Settle(app);
  }
  void OpenFairy() {
    source = catalog;
    fairy->Show();
    test::Settle(app);
  }
  ui::Application app;
  ui::AnswerRecorder answers;
  test::PictureFolder folder;
  std::shared_ptr<const GiftCatalog> catalog, source = std::make_shared<GiftCatalog>();
  testing::FakeClientEngine engine;
  ui::Form* room = nullptr;
  TfrmGiftAttachMessage* msg = nullptr;
  TfrmGiftXianNv* fairy = nullptr;
};

TEST_F(GiftListDialogTest, EachListsItsGiftsOnceTheCatalogueHasLoaded) {
  // Opened before the catalogue has loaded: empty, and filled at the next showing.
  msg->SetTarget(20001, "小红");
  msg->Show();
  fairy->Show();
  test::Settle(app);
  EXPECT_EQ(msg->lvGift->count(), 0);
  EXPECT_EQ(fairy->lvGift->count(), 0);
  msg->Hide();
  fairy->Hide();
  source = catalog;
  msg->Show();
  fairy->Show();
  test::Settle(app);
  // Here pictures holds picture numbers and gifts holds catalogue rows. Gift 13 is row 7, but gift
  // 8 before it has no picture, so its picture number is 6; the unlisted gifts 9 and 10 still use
  // up numbers 2 and 3. Captions stop at 6 bytes, with two bytes to a Chinese character: "a玫瑰花"
  // would need 7, so "a玫瑰" is left.
  struct Listed {
    TGiftListDialog* dlg;
    std::vector<std::string> captions;
    std::vector<int> pictures;  // a missing picture blanks its own gift only
    std::vector<int> gifts;
  } lists[] = {
      {msg, {"玫瑰花", "ab玫瑰", "无图礼", "Ring"}, {0, 1, -1, 6}, {0, 1, 2, 7}},
      {fairy, {"仙女散", "a玫瑰"}, {4, 5}, {5, 6}},
  };
  for (const auto& l : lists) {
    SCOPED_TRACE(l.dlg->Name);
    ASSERT_EQ(l.dlg->lvGift->count(), static_cast<int>(l.captions.size()));
    for (int i = 0; i < l.dlg->lvGift->count(); ++i) {
      EXPECT_EQ(l.dlg->lvGift->Caption(i), l.captions[i]) << i;
      EXPECT_EQ(l.dlg->lvGift->Picture(i), l.pictures[i]) << i;
      // The item data is the address of the catalogue's own entry, not of a copy, so it is valid
      // only while that catalogue lives. The fixture's catalog member keeps it alive.
      EXPECT_EQ(reinterpret_cast<const GiftInfo*>(l.dlg->lvGift->ItemData(i)), &catalog->gifts[l.gifts[i]]) << i;
    }
    // Showing a filled list selects its first gift, so OK has a gift to send before any click.
    EXPECT_EQ(l.dlg->SelectedGift(), &catalog->gifts[l.gifts[0]]);
  }
  EXPECT_EQ(msg->Text(), "赠言");
  EXPECT_EQ(fairy->Text(), "仙女散花");
  EXPECT_EQ(msg->lbUserTo->Text(), "小红");
  EXPECT_EQ(msg->target(), 20001);
  EXPECT_EQ(msg->cmbNum->Text(), "1");
  EXPECT_TRUE(fairy->rbXianNv1->checked());
}

TEST_F(GiftListDialogTest, ClicksSelectAndHintsFollowTheMouse) {
  OpenMessage();
  // Cell 3 is "Ring", which is catalogue row 7, because the list leaves out the rows between that
  // belong elsewhere.
  RECT r = msg->lvGift->ItemRect(3);
  const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
  test::PostClick(app, *msg->lvGift, x, y);
  EXPECT_EQ(msg->SelectedGift(), &catalog->gifts[7]);
  test::PostMove(app, *msg->lvGift, x, y);
  EXPECT_TRUE(msg->hintShown());
  EXPECT_EQ(msg->hintText(), "Ring,价格:66币");
  msg->edtMessage->SetText("生日快乐");
  msg->cmbNum->SetText("99");
  ui::SnapshotWindow(*msg, "gift_attach_message");
  test::PostMove(app, *msg->lvGift, r.right + 5, r.top + 5);  // beyond the last gift
  EXPECT_FALSE(msg->hintShown());
  test::PostMove(app, *msg->lvGift, x, y);
  EXPECT_TRUE(msg->hintShown());
  msg->Hide();  // hiding the dialog hides its hint
  EXPECT_FALSE(msg->hintShown());

  OpenFairy();
  fairy->rbXianNv2->SetChecked(true);
  fairy->edtMessage->SetText("大家好");
  r = fairy->lvGift->ItemRect(1);
  test::PostMove(app, *fairy->lvGift, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  // The hint gives the whole name, although the caption of the same cell is cut to "a玫瑰".
  EXPECT_EQ(fairy->hintText(), "a玫瑰花,价格:500币");
  ui::SnapshotWindow(*fairy, "gift_xiannv");
  PostMessageW(fairy->lvGift->hwnd(), WM_MOUSELEAVE, 0, 0);
  test::Settle(app);
  EXPECT_FALSE(fairy->hintShown());
}

TEST_F(GiftListDialogTest, MessageGiftSendsTheChosenGiftCountAndMessage) {
  // Blanks around the count and the message are dropped. Text that is no number, or nothing at
  // all, counts as one, while a number below one or beyond 32 bits is refused. So "abc" sends 1,
  // but "0" sends nothing.
  struct Case {
    const char* count;
    const char* message;
    const char* sent;  // the engine call, or nullptr for none
  } cases[] = {
      {"38", "  你好  ", "SendGift 20001 123 38 你好 0"},
      {"abc", "", "SendGift 20001 123 1  0"},  // not a number: one
      {"", "x", "SendGift 20001 123 1 x 0"},
      {" 1314 ", "12345678901234567890一二三四五六七八九十", "SendGift 20001 123 1314 12345678901234567890一二三四五六七八九十 0"},
      {"0", "x", nullptr},
      {"-5", "x", nullptr},
      {"99999999999", "x", nullptr},  // too large for a count, pasted past the key filter
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    engine.calls.clear();
    OpenMessage();
    msg->lvGift->SetSelected(1);
    // SetText does not go through the key filter, so OK itself has to deal with these values.
    msg->cmbNum->SetText(c.count);
    msg->edtMessage->SetText(c.message);
    msg->btnOK->Click();
    test::Settle(app);
    if (c.sent) {
      ASSERT_EQ(engine.calls.size(), 1u);
      EXPECT_EQ(engine.calls[0], c.sent);
      EXPECT_FALSE(IsWindowVisible(msg->hwnd()));
    } else {
      EXPECT_TRUE(engine.calls.empty());
      EXPECT_TRUE(IsWindowVisible(msg->hwnd()));
    }
    // A refused count leaves the dialog open, so it is hidden here to make the next round a fresh
    // showing.
    msg->Hide();
  }
  // Re-targeting clears the message and keeps the count.
  msg->cmbNum->SetText("520");
  msg->edtMessage->SetText("旧的");
  msg->SetTarget(30002, "小明");
  EXPECT_EQ(msg->edtMessage->Text(), "");
  EXPECT_EQ(msg->cmbNum->Text(), "520");
  // The message box holds at most 40 bytes, cut on a character boundary.
  msg->edtMessage->SetText(std::string(39, 'a') + "玫瑰");
  // 39 letters and one two-byte character would make 41 bytes, so that character is dropped whole
  // and 39 bytes remain. The 40-byte message in the table above just fits.
  EXPECT_EQ(msg->edtMessage->Text(), std::string(39, 'a'));
  EXPECT_TRUE(answers.log.empty());
}

TEST_F(GiftListDialogTest, FairyGiftGoesToTheCheckedGroupWithOneCopy) {
  // The recipient is a negative group number, -2 minus the index of the checked button: button 2
  // gives -4. With none checked it falls back to -2, the same as the first button.
  struct Case {
    int radio;  // -1: none checked
    const char* sent;
  } cases[] = {
      {0, "SendGift -2 12 1 祝福 0"}, {1, "SendGift -3 12 1 祝福 0"}, {2, "SendGift -4 12 1 祝福 0"},
      {3, "SendGift -5 12 1 祝福 0"}, {-1, "SendGift -2 12 1 祝福 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.radio);
    engine.calls.clear();
    OpenFairy();
    fairy->lvGift->SetSelected(1);
    ui::RadioButton* radios[] = {fairy->rbXianNv1, fairy->rbXianNv2, fairy->rbXianNv3, fairy->rbXianNv4};
    // For -1 this unchecks all four buttons, which is needed because the first one is checked from
    // the start.
    for (int i = 0; i < 4; ++i) radios[i]->SetChecked(i == c.radio);
    fairy->edtMessage->SetText(" 祝福 ");
    fairy->btnOK->Click();
    test::Settle(app);
    ASSERT_EQ(engine.calls.size(), 1u);
    EXPECT_EQ(engine.calls[0], c.sent);
    EXPECT_FALSE(IsWindowVisible(fairy->hwnd()));
  }
}

TEST_F(GiftListDialogTest, CancelEscTheCloseBoxOrNoGiftSendNothing) {
  TGiftListDialog* dialogs[] = {msg, fairy};
  for (TGiftListDialog* dlg : dialogs) {
    for (int way = 0; way < 3; ++way) {
      SCOPED_TRACE(dlg->Name + " " + std::to_string(way));
      source = catalog;
      dlg->Show();
      test::Settle(app);
      if (way == 0) dlg->btnCancel->Click();
      else if (way == 1) PostMessageW(dlg->edtMessage->hwnd(), WM_KEYDOWN, VK_ESCAPE, 1);
      else PostMessageW(dlg->hwnd(), WM_CLOSE, 0, 0);
      // Escape and WM_CLOSE are only posted, so the dialog closes once the message loop has run;
      // PumpUntil keeps it running until then.
      EXPECT_TRUE(test::PumpUntil(app, [&] { return !IsWindowVisible(dlg->hwnd()); }));
    }
  }
  // No target, no gift selected, or no callback from the room: OK does nothing and the dialog stays.
  source = catalog;
  // The loop above used Show and not OpenMessage, so this dialog still has no target.
  msg->Show();  // never targeted
  test::Settle(app);
  // A gift must be selected here, or the missing target would not be what stops OK.
  ASSERT_TRUE(msg->SelectedGift());
  msg->btnOK->Click();
  OpenMessage();
  msg->lvGift->SetSelected(-1);
  msg->btnOK->Click();
  OpenFairy();
  fairy->lvGift->SetSelected(-1);
  fairy->btnOK->Click();
  msg->OnSendGift = nullptr;
  fairy->OnSendGift = nullptr;
  OpenMessage();
  msg->btnOK->Click();
  OpenFairy();
  fairy->btnOK->Click();
  test::Settle(app);
  // The calls are not cleared anywhere in this test, so this one check covers the three ways of
  // closing and all five clicks on OK.
  EXPECT_TRUE(engine.calls.empty());
  EXPECT_TRUE(IsWindowVisible(msg->hwnd()));
  EXPECT_TRUE(IsWindowVisible(fairy->hwnd()));
}

TEST_F(GiftListDialogTest, CountTakesDigitsAndBlanksOnly) {
  OpenMessage();
  // The typed characters go to the combo box's inner edit window, so that child has to be found
  // first.
  HWND edit = FindWindowExW(msg->cmbNum->hwnd(), nullptr, L"Edit", nullptr);
  ASSERT_TRUE(edit);
  msg->cmbNum->SetText("");
  // Of these characters only 5, the blank and 9 get through. The blank may stay because OK trims
  // the count.
  for (wchar_t ch : std::wstring(L"a5 x-9.")) PostMessageW(edit, WM_CHAR, ch, 1);
  test::Settle(app);
  EXPECT_EQ(msg->cmbNum->Text(), "5 9");
}

}  // namespace
}  // namespace rk
