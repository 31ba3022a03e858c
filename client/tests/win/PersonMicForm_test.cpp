// The private-mic viewers dialog under Wine: rows from the manager, "断开" calls back for the
// checked users from the lowest row up and removes their rows, the manager keeps its viewers.
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "client/win/PersonMicForm.h"
#include "ui/win/Application.h"
#include "ui/win/Snapshot.h"

namespace rk {
namespace {

TEST(PersonMicForm, CutCallsBackForTheCheckedViewersLowerRowFirst) {
  ui::Application app;
  auto* room = new ui::Form;
  room->SetClientSize(500, 400);
  room->Show();
  TPersonMicManage viewers;
  viewers.Add({1001, "小红", 0, 60, {2026, 12, 26, 9, 5, 7, 0}});
  viewers.Add({1002, "阿强", 1005, 60, {2026, 12, 26, 10, 15, 0, 0}});
  viewers.Add({1003, "老王", 2010, 100, {2026, 12, 26, 23, 59, 59, 0}});
  auto* dlg = new TfrmPersonMic(room, room->hwnd());
  dlg->SetManager(&viewers);
  dlg->Show();
  ASSERT_EQ(dlg->lvPersonMic->count(), 3);
  EXPECT_EQ(dlg->lvPersonMic->Cell(0, 0), "1001");
  EXPECT_EQ(dlg->lvPersonMic->Cell(1, 1), "阿强");
  EXPECT_EQ(dlg->lvPersonMic->Cell(2, 3), "23:59:59");
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(dlg->lvPersonMic->checked(i));
  std::vector<std::int32_t> dropped;
  dlg->lvPersonMic->SetChecked(0, true);
  dlg->lvPersonMic->SetChecked(2, true);
  app.ProcessMessages();
  ui::SnapshotWindow(*dlg, "person_mic");
  dlg->OnCutPersonMic = [&](std::int32_t id) { dropped.push_back(id); };
  dlg->btnCutPersonMic->Click();
  EXPECT_EQ(dropped, (std::vector<std::int32_t>{1003, 1001}));
  ASSERT_EQ(dlg->lvPersonMic->count(), 1);
  EXPECT_EQ(dlg->lvPersonMic->Cell(0, 0), "1002");
  EXPECT_EQ(viewers.Count(), 3);
  // The engine reports the two gone; a refresh follows.
  viewers.Remove(1001);
  viewers.Remove(1003);
  dlg->Refresh();
  EXPECT_EQ(dlg->lvPersonMic->count(), 1);
  // A callback that refreshes the dialog (the room may, when the engine answers at once): the cut
  // still calls back each checked user once.
  dlg->lvPersonMic->SetChecked(0, true);
  dropped.clear();
  dlg->OnCutPersonMic = [&](std::int32_t id) {
    dropped.push_back(id);
    dlg->Refresh();
  };
  dlg->btnCutPersonMic->Click();
  EXPECT_EQ(dropped, (std::vector<std::int32_t>{1002}));
  // Closing hides the dialog; it stays for the next opening.
  dlg->Close();
  EXPECT_FALSE(dlg->visible());
  ui::Form::Free(room);
}

}  // namespace
}  // namespace rk
