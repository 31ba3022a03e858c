// The cheque dialog under Wine: the target shown, the amount and confirmation checks with their hints
// in the dialog, the send through the room's callback, and closing unsent.
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include <gtest/gtest.h>
#include <windows.h>

#include "client/tests/win/RoomDialogsSupport.h"
#include "client/win/GiveChequeForm.h"
#include "tests/support/FakeClientEngine.h"
#include "ui/win/Answers.h"
#include "ui/win/Snapshot.h"

namespace rk {
namespace {

// The dialog hands a checked cheque to OnSendCheque, which passes it to a fake engine that records
// the call as text. Tests read that record together with the hint label and the window's
// visibility to tell a send from a refusal.
class GiveChequeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    room = new ui::Form;
    room->Show();
    dlg = new TfrmGiveCheque(room, room->hwnd());
    // The callback carries the gift as 32 bits and the engine takes 16, so the gift numbers used
    // here must fit in 16 bits.
    dlg->OnSendCheque = [this](std::int32_t to, std::int32_t gift, std::int32_t amount, const std::string& name) {
      engine.SendCheque(to, static_cast<std::int16_t>(gift), amount, name.c_str());
    };
  }
  void TearDown() override { ui::Form::Free(room); }
  // The focus checks need the dialog to be the active window, so this waits until it is. A failed
  // ASSERT leaves only this helper, and the calling test goes on.
  void Open() {
    dlg->SetTarget(20001, 55, "小红");
    dlg->Show();
    SetForegroundWindow(dlg->hwnd());
    SetActiveWindow(dlg->hwnd());
    ASSERT_TRUE(test::PumpUntil(app, [&] { return GetActiveWindow() == dlg->hwnd(); }));
  }
  ui::Application app;
  ui::AnswerRecorder answers;
  testing::FakeClientEngine engine;
  ui::Form* room = nullptr;
  TfrmGiveCheque* dlg = nullptr;
};

TEST_F(GiveChequeTest, ChecksTheAmountThenTheIdAndSends) {
  Open();
  EXPECT_EQ(dlg->Text(), "支票");
  EXPECT_EQ(dlg->lbUser->Text(), "(20001)小红");
  EXPECT_EQ(dlg->edtGiveValue->Text(), "50");
  // In each row exactly one of hint and sent is set. The amount may run from 50 to 5000 with both
  // ends included, so 49 and 5001 fail by one. It is sent as typed, without scaling: "50" goes out
  // as 50. Blanks around either field are ignored.
  struct Case {
    const char* amount;
    const char* id;
    const char* hint;  // nullptr: sent
    const char* sent;
  } cases[] = {
      {"49", "20001", "提示：支票金额只能是50到5000万", nullptr},
      {"5001", "20001", "提示：支票金额只能是50到5000万", nullptr},
      {"abc", "20001", "提示：支票金额只能是50到5000万", nullptr},
      {"", "20001", "提示：支票金额只能是50到5000万", nullptr},
      {"99999999999", "20001", "提示：支票金额只能是50到5000万", nullptr},
      {"50", "20002", "提示：请重新输入确认ID", nullptr},
      {"50", "", "提示：请重新输入确认ID", nullptr},
      {"5000", "abc", "提示：请重新输入确认ID", nullptr},
      {"50", "20001", nullptr, "SendCheque 20001 55 50 小红"},
      {" 5000 ", " 20001 ", nullptr, "SendCheque 20001 55 5000 小红"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.amount) + "/" + c.id);
    engine.calls.clear();
    // Opening again resets the fields and the hint, so a hint seen below comes from this row and
    // not from the refusal before it.
    Open();
    dlg->edtGiveValue->SetText(c.amount);
    dlg->edtUserID->SetText(c.id);
    dlg->btnOK->Click();
    test::Settle(app);
    if (c.hint) {
      EXPECT_TRUE(engine.calls.empty());
      EXPECT_EQ(dlg->lbHint->Text(), c.hint);
      // A refusal keeps the dialog open so that the entry can be corrected.
      EXPECT_TRUE(IsWindowVisible(dlg->hwnd()));
      // Focus goes to the field at fault.
      EXPECT_EQ(GetFocus(), (std::string(c.hint).find("ID") != std::string::npos ? dlg->edtUserID : dlg->edtGiveValue)->hwnd());
      if (std::string(c.amount) == "49") ui::SnapshotWindow(*dlg, "give_cheque");
    } else {
      ASSERT_EQ(engine.calls.size(), 1u);
      EXPECT_EQ(engine.calls[0], c.sent);
      EXPECT_FALSE(IsWindowVisible(dlg->hwnd()));
    }
  }
  // Re-targeting resets the amount and clears the ID and the hint.
  dlg->lbHint->SetText("x");
  // The hint was just set to "x", so finding it empty below shows that SetTarget cleared it.
  dlg->SetTarget(30003, 56, "小明");
  EXPECT_EQ(dlg->lbUser->Text(), "(30003)小明");
  EXPECT_EQ(dlg->edtGiveValue->Text(), "50");
  EXPECT_EQ(dlg->edtUserID->Text(), "");
  EXPECT_EQ(dlg->lbHint->Text(), "");
  EXPECT_TRUE(answers.log.empty());
}

TEST_F(GiveChequeTest, WithoutATargetNothingIsSent) {
  dlg->Show();
  dlg->edtGiveValue->SetText("100");
  // The amount is good and no target was set, so only the ID can stop the send. Even an ID of 0
  // must not pass as a match for the missing target.
  dlg->edtUserID->SetText("0");
  dlg->btnOK->Click();
  test::Settle(app);
  EXPECT_EQ(dlg->lbHint->Text(), "提示：请重新输入确认ID");
  EXPECT_TRUE(IsWindowVisible(dlg->hwnd()));
  EXPECT_TRUE(engine.calls.empty());
}

TEST_F(GiveChequeTest, CancelEscAndTheCloseBoxSendNothing) {
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE(way);
    Open();
    // With the preset amount of 50 this makes the cheque ready to send, so only the way of closing
    // keeps it from going out.
    dlg->edtUserID->SetText("20001");
    if (way == 0) dlg->btnCancel->Click();
    else if (way == 1) PostMessageW(dlg->edtUserID->hwnd(), WM_KEYDOWN, VK_ESCAPE, 1);
    else PostMessageW(dlg->hwnd(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(test::PumpUntil(app, [&] { return !IsWindowVisible(dlg->hwnd()); }));
  }
  // Without the room's callback a good cheque sends nothing, and the dialog still closes.
  dlg->OnSendCheque = nullptr;
  Open();
  dlg->edtUserID->SetText("20001");
  dlg->btnOK->Click();
  // No messages are pumped between the click and this check, so OK has to hide the dialog before
  // Click returns. The gift dialogs differ: without a callback they stay open.
  EXPECT_FALSE(IsWindowVisible(dlg->hwnd()));
  EXPECT_TRUE(engine.calls.empty());
}

TEST_F(GiveChequeTest, AmountTakesDigitsAndBlanksOnly) {
  Open();
  dlg->edtGiveValue->SetText("");
  // The amount is a plain edit box, so the characters go straight to its own window. The letters,
  // the minus sign and the full stop are dropped.
  for (wchar_t ch : std::wstring(L"a5 x-9.")) PostMessageW(dlg->edtGiveValue->hwnd(), WM_CHAR, ch, 1);
  test::Settle(app);
  EXPECT_EQ(dlg->edtGiveValue->Text(), "5 9");
}

}  // namespace
}  // namespace rk
