// The network choice dialog under Wine: the stored type picks the ticked button, 确定 stores the
// ticked one, 取消 stores nothing, and the dialog stays above the hall without a task-bar button.
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include <gtest/gtest.h>
#include <windows.h>

#include "client/win/NetChooseForm.h"
#include "ui/win/Application.h"
#include "ui/win/Snapshot.h"

namespace rk {
namespace {

DWORD StoredNetType() {
  DWORD value = 99, size = sizeof value;
  if (RegGetValueA(HKEY_CURRENT_USER, "Software\\ZeviDava", "NetType", RRF_RT_REG_DWORD, nullptr, &value, &size) !=
      ERROR_SUCCESS)
    return 99;
  return value;
}

class NetChooseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hall = new ui::Form;
    hall->Show();
  }
  void TearDown() override {
    ui::Form::Free(hall);
    win::SetNetType(0);
  }
  // Shows the dialog modally and, from inside its loop, ticks one button (when asked) and clicks `press`.
  int RunModal(TfrmNetChoose& dlg, ui::RadioButton* tick, ui::Button* press) {
    app.Post(&dlg, [this, &dlg, tick, press] {
      if (tick) tick->SetChecked(true);
      if (!shot) shot = ui::SnapshotWindow(dlg, "net_choose");
      press->Click();
    });
    return dlg.ShowModal();
  }
  ui::Application app;
  ui::Form* hall = nullptr;
  bool shot = false;
};

TEST_F(NetChooseTest, TheStoredTypeTicksItsButton) {
  struct Case {
    int stored;
    bool netcom;
  } cases[] = {{0, false}, {1, true}, {2, true}, {-1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    win::SetNetType(c.stored);
    auto* dlg = new TfrmNetChoose(hall, hall->hwnd());
    EXPECT_EQ(dlg->crbNetcom->checked(), c.netcom);
    EXPECT_EQ(dlg->crbTelecom->checked(), !c.netcom);
    ui::Form::Free(dlg);
  }
}

TEST_F(NetChooseTest, OkStoresTheTickedTypeAndCancelStoresNothing) {
  win::SetNetType(0);
  auto* dlg = new TfrmNetChoose(hall, hall->hwnd());
  EXPECT_EQ(RunModal(*dlg, dlg->crbNetcom, dlg->btnOK), ui::mrOk);
  EXPECT_EQ(StoredNetType(), 1u);
  EXPECT_FALSE(IsWindowVisible(dlg->hwnd()));
  EXPECT_TRUE(IsWindowEnabled(hall->hwnd()));  // the hall is usable again after the modal run

  // Shown again (the hall keeps it): 取消 leaves the stored type, whatever is ticked.
  EXPECT_EQ(RunModal(*dlg, dlg->crbTelecom, dlg->btnCancel), ui::mrCancel);
  EXPECT_EQ(StoredNetType(), 1u);

  EXPECT_EQ(RunModal(*dlg, dlg->crbTelecom, dlg->btnOK), ui::mrOk);
  EXPECT_EQ(StoredNetType(), 0u);

  // The window's own close box cancels too.
  app.Post(dlg, [dlg] { PostMessageW(dlg->hwnd(), WM_CLOSE, 0, 0); });
  EXPECT_EQ(dlg->ShowModal(), ui::mrCancel);

  EXPECT_EQ(GetWindow(dlg->hwnd(), GW_OWNER), hall->hwnd());
  EXPECT_FALSE(GetWindowLongW(dlg->hwnd(), GWL_EXSTYLE) & WS_EX_APPWINDOW);
  // The owner deletes it with itself (TearDown).
}

}  // namespace
}  // namespace rk
