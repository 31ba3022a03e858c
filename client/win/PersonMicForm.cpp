/*
 * Shows the viewers of a private mic and disconnects the checked ones. Rows flow from the manager
 * into rows_ and from there into the list view, while check marks flow back from the view just
 * before a cut. The manager is held by pointer and has to stay alive as long as it is set here.
 */
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include "client/win/PersonMicForm.h"

#include <commctrl.h>

#include <vector>

#include "client/win/SealForm.h"

namespace rk {

TfrmPersonMic::TfrmPersonMic(ui::Form* owner, HWND ownerWindow) : ui::Form(owner, ownerWindow) {
  Name = "frmPersonMic";
  SetCaption("我的私麦");
  SetBorderIcons(false, true);
  SetClientSize(360, 262);
  Label1 = new ui::Label(this);
  Label1->Name = "Label1";
  Label1->SetText("正在观看您私麦的用户：");
  Label1->SetBounds(8, 8, 300, 16);
  lvPersonMic = new ui::ListView(this, true);
  lvPersonMic->Name = "lvPersonMic";
  lvPersonMic->SetBounds(8, 28, 344, 190);
  lvPersonMic->AddColumn("用户号", 90);
  lvPersonMic->AddColumn("昵称", 105);
  lvPersonMic->AddColumn("等级", 60);
  lvPersonMic->AddColumn("连接时间", 80);
  HWND lv = lvPersonMic->hwnd();
  for (int column : {2, 3}) {
    LVCOLUMNW c = {};
    // With LVCF_FMT as the only mask bit, the message changes the alignment and leaves the
    // column's title and width alone.
    c.mask = LVCF_FMT;
    c.fmt = LVCFMT_CENTER;
    SendMessageW(lv, LVM_SETCOLUMNW, WPARAM(column), reinterpret_cast<LPARAM>(&c));
  }
  const DWORD ex = LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT;
  // The first ex is the mask: other extended styles, such as one for check boxes, keep their
  // state.
  SendMessageW(lv, LVM_SETEXTENDEDLISTVIEWSTYLE, ex, ex);
  SetWindowLongW(lv, GWL_STYLE, GetWindowLongW(lv, GWL_STYLE) & ~LVS_EDITLABELS);  // read-only
  btnCutPersonMic = new ui::Button(this, "断开");
  btnCutPersonMic->Name = "btnCutPersonMic";
  btnCutPersonMic->SetBounds(277, 228, 75, 25);
  btnCutPersonMic->OnClick = [this] { btnCutPersonMicClick(); };
  CentreOnOwnerWindow(*this);
}

void TfrmPersonMic::SetManager(const TPersonMicManage* manager) {
  manager_ = manager;
  Refresh();
}

void TfrmPersonMic::Refresh() {
  // Without a manager the rows are emptied, so no viewers of an earlier one stay on show.
  if (manager_) rows_.Refresh(*manager_);
  else rows_.Rows().clear();
  ShowRows();
}

void TfrmPersonMic::ShowRows() {
  lvPersonMic->Clear();
  for (const PersonMicRow& row : rows_.Rows()) lvPersonMic->AddItem({row.caption, row.nick, row.vipName, row.since});
}

void TfrmPersonMic::btnCutPersonMicClick() {
  auto& rows = rows_.Rows();
  const int shown = lvPersonMic->count();
  // Rows beyond the view's count are unchecked: with 3 rows and 2 shown, row 2 is not cut.
  for (int i = 0; i < int(rows.size()); ++i) rows[std::size_t(i)].checked = i < shown && lvPersonMic->checked(i);
  // The rows go first and the callbacks follow, in the same order: a callback that refreshes this
  // dialog never changes the rows under the cut.
  std::vector<std::int32_t> cut;
  rows_.Cut([&cut](std::int32_t id) { cut.push_back(id); });
  ShowRows();
  if (!OnCutPersonMic) return;
  // The copy keeps the running function alive even if a callback replaces OnCutPersonMic.
  const auto callback = OnCutPersonMic;
  for (std::int32_t id : cut) callback(id);
}

}  // namespace rk
