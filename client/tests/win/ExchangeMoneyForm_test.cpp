// The points exchange under Wine: a modal dialog made for one exchange, its refusals as message
// boxes, the exchange through the room's callback, and the dialog freeing itself however it closes.
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>

#include "client/tests/win/RoomDialogsSupport.h"
#include "client/win/ExchangeMoneyForm.h"
#include "tests/support/FakeClientEngine.h"
#include "ui/win/Answers.h"
#include "ui/win/Snapshot.h"

namespace rk {
namespace {

bool Alive(ui::Application& app, ui::Form* f) {
  const auto& forms = app.Forms();
  return std::find(forms.begin(), forms.end(), f) != forms.end();
}

class ExchangeMoneyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    room = new ui::Form;
    room->Show();
  }
  void TearDown() override { ui::Form::Free(room); }
  TfrmExchangeMoney* Make() {
    auto* d = new TfrmExchangeMoney(room, room->hwnd());
    d->OnExchange = [this](std::int32_t points) { engine.ExchangePoints(points); };
    return d;
  }
  ui::Application app;
  ui::AnswerRecorder answers;
  testing::FakeClientEngine engine;
  ui::Form* room = nullptr;
};

TEST_F(ExchangeMoneyTest, ExecuteRunsModallyAndFreesTheDialog) {
  auto* d = Make();
  bool sawModal = false;
  // What a person does while the dialog waits: look, type an amount, press OK.
  app.Post(room, [&] {
    sawModal = d->modal() && !IsWindowEnabled(room->hwnd());
    EXPECT_EQ(d->edtGiftExchange->Text(), "5000");
    EXPECT_EQ(d->Text(), "积分兑换");
    ui::SnapshotWindow(*d, "exchange_money");
    d->edtGiftExchange->SetText("1200");
    d->btnOK->Click();
  });
  EXPECT_EQ(d->Execute(5000), ui::mrOk);
  EXPECT_TRUE(sawModal);
  EXPECT_EQ(engine.calls, std::vector<std::string>{"ExchangePoints 1200"});
  EXPECT_TRUE(IsWindowEnabled(room->hwnd()));
  EXPECT_TRUE(test::PumpUntil(app, [&] { return !Alive(app, d); }));
}

TEST_F(ExchangeMoneyTest, RefusalsShowTheirBoxAndExchangeNothing) {
  struct Case {
    const char* text;
    const char* box;  // the recorded box, or nullptr when the exchange goes
  } cases[] = {
      {"-1", "MessageBox|兑换错误|兑换的礼品价值不能小于0！"},
      {"999", "MessageBox|注意|积分大于1000才能兑换！"},
      {"abc", "MessageBox|注意|积分大于1000才能兑换！"},
      {"", "MessageBox|注意|积分大于1000才能兑换！"},
      {"5001", "MessageBox|兑换错误|兑换的积分不能超过现有礼品积分！"},
      {"99999999999", "MessageBox|兑换错误|兑换的积分不能超过现有礼品积分！"},
      {"1000", nullptr},
      {" 5000 ", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    engine.calls.clear();
    answers.log.clear();
    auto* d = Make();
    app.Post(room, [&] {
      d->edtGiftExchange->SetText(c.text);
      d->btnOK->Click();
      if (c.box) d->btnCancel->Click();  // the refusal keeps the dialog open until cancelled
    });
    d->Execute(5000);
    if (c.box) {
      EXPECT_EQ(answers.log, std::vector<std::string>{c.box});
      EXPECT_TRUE(engine.calls.empty());
    } else {
      EXPECT_TRUE(answers.log.empty());
      ASSERT_EQ(engine.calls.size(), 1u);
      EXPECT_EQ(engine.calls[0], "ExchangePoints " + std::to_string(std::stoi(c.text)));
    }
    EXPECT_TRUE(test::PumpUntil(app, [&] { return !Alive(app, d); }));
  }
}

TEST_F(ExchangeMoneyTest, EscAndTheCloseBoxExchangeNothing) {
  for (int way = 0; way < 2; ++way) {
    SCOPED_TRACE(way);
    auto* d = Make();
    app.Post(room, [&] {
      if (way == 0) PostMessageW(d->edtGiftExchange->hwnd(), WM_KEYDOWN, VK_ESCAPE, 1);
      else PostMessageW(d->hwnd(), WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(d->Execute(3000), ui::mrCancel);
    EXPECT_TRUE(test::PumpUntil(app, [&] { return !Alive(app, d); }));
  }
  EXPECT_TRUE(engine.calls.empty());
  EXPECT_TRUE(answers.log.empty());
}

}  // namespace
}  // namespace rk
