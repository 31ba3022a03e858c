// The hidden-entry question under Wine: each way of answering, and that a ticked box counts only
// with "是".
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>

#include "client/win/HideLogonForm.h"
#include "ui/win/Application.h"
#include "ui/win/Snapshot.h"

namespace rk {
namespace {

TEST(HideLogonForm, EachAnswerGivesItsEntry) {
  ui::Application app;
  auto* hall = new ui::Form;
  hall->Show();
  auto* dlg = new TfrmHideLogon(hall, hall->hwnd());
  struct Case {
    const char* name;
    bool tick;
    std::function<void()> answer;
    bool hidden, dontAskAgain;
  } cases[] = {
      {"yes", false, [dlg] { dlg->btnYes->Click(); }, true, false},
      {"yes, do not ask again", true, [dlg] { dlg->btnYes->Click(); }, true, true},
      {"no with the box ticked", true, [dlg] { dlg->btnNo->Click(); }, false, false},
      {"close box", true, [dlg] { PostMessageW(dlg->hwnd(), WM_CLOSE, 0, 0); }, false, false},
      {"Esc", true, [dlg] {
         dlg->btnYes->SetFocus();
         PostMessageW(dlg->btnYes->hwnd(), WM_KEYDOWN, VK_ESCAPE, 1);
       }, false, false},
      {"Enter", false, [dlg] {
         dlg->btnNo->SetFocus();
         PostMessageW(dlg->btnNo->hwnd(), WM_KEYDOWN, VK_RETURN, 1);
       }, true, false},
  };
  bool shot = false;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    app.Post(dlg, [&] {
      dlg->CheckBox1->SetChecked(c.tick);
      if (!shot) shot = ui::SnapshotWindow(*dlg, "hide_logon");
      c.answer();
    });
    const auto answer = dlg->Ask();  // the same form each time, as the hall keeps it
    EXPECT_EQ(answer.hidden, c.hidden);
    EXPECT_EQ(answer.dontAskAgain, c.dontAskAgain);
    EXPECT_FALSE(IsWindowVisible(dlg->hwnd()));
  }
  EXPECT_TRUE(IsWindowEnabled(hall->hwnd()));
  ui::Form::Free(hall);  // deletes the question with it
}

}  // namespace
}  // namespace rk
