/*
 * Edits a working copy of a reply list and hands it back on confirmation. SetReply copies the
 * texts into list_, the button handlers change list_ first and then the same row of the list view,
 * and btnConfirmClick writes the copy to the TReply. Selection is shared between the two: the
 * view's choice is taken over before a change, and list_'s choice is shown after it.
 */
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include "client/win/ReplyEditForm.h"

#include <commctrl.h>

#include "client/win/ReplyInputForm.h"
#include "shared/Debug.h"

namespace rk {

TfrmReplyEdit::TfrmReplyEdit(ui::Form* owner, const FormatContext& ctx, TfrmEmotion* picker)
    : ui::Form(owner, owner ? owner->hwnd() : nullptr), ctx_(ctx), picker_(picker) {
  Name = "frmReplyEdit";
  SetCaption("编辑常用语");
  SetBorderIcons(false, true);
  SetClientSize(512, 272);
  lvReply = new ui::ListView(this);
  lvReply->Name = "lvReply";
  lvReply->SetBounds(8, 8, 416, 256);
  lvReply->AddColumn("Content", 400);
  auto button = [this](const char* name, const char* caption, int y) {
    auto* b = new ui::Button(this, caption);
    b->Name = name;
    b->SetBounds(432, y, 72, 24);
    return b;
  };
  btnAdd = button("btnAdd", "添加", 8);
  btnModify = button("btnModify", "修改", 40);
  btnDelete = button("btnDelete", "删除", 72);
  btnConfirm = button("btnConfirm", "确定", 208);
  btnCancel = button("btnCancel", "取消", 240);
  SetCancelButton(btnCancel);
  btnAdd->OnClick = [this] { btnAddClick(); };
  btnModify->OnClick = [this] { btnModifyClick(); };
  btnDelete->OnClick = [this] { btnDeleteClick(); };
  btnConfirm->OnClick = [this] { btnConfirmClick(); };
  btnCancel->OnClick = [this] { ModalResult = ui::mrCancel; };
  lvReply->OnSelect = [this](int row) { list_.Select(row); };
}

bool TfrmReplyEdit::Run(ui::Form* owner, const FormatContext& ctx, TfrmEmotion* picker, TReply& replies) {
  auto* dlg = new TfrmReplyEdit(owner, ctx, picker);
  dlg->Centre();
  dlg->SetReply(replies);
  // The result is kept before Release, as the dialog must not be used after it.
  const bool ok = dlg->ShowModal() == ui::mrOk;
  dlg->Release();
  return ok;
}

void TfrmReplyEdit::SetReply(TReply& reply) {
  // Only the address is kept, so the TReply has to outlive the dialog's use.
  reply_ = &reply;
  list_ = TReplyEditList(reply.Items());
  lvReply->Clear();
  for (const std::string& text : list_.Items()) lvReply->AddItem({text});
}

std::string TfrmReplyEdit::Input(const std::string& text) {
  // One input dialog serves all later calls; SetText replaces what the previous call left in it.
  if (!input_) {
    input_ = new TfrmReplyInput(this, ctx_, picker_);
    input_->Centre();
  }
  input_->SetText(text);
  return input_->Execute();
}

void TfrmReplyEdit::SyncSelection() { list_.Select(lvReply->selected()); }

void TfrmReplyEdit::ShowSelection() {
  const int row = list_.Selected();
  // A negative row means nothing is selected, for instance once the list is empty.
  if (row < 0) return;
  lvReply->SetSelected(row);
  SendMessageW(lvReply->hwnd(), LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

void TfrmReplyEdit::btnAddClick() {
  const std::string text = Input("");
  // Empty stands for a cancelled, too long or blank input alike, so none of them adds a row.
  if (text.empty()) return;
  list_.Add(text);
  lvReply->AddItem({text});
  ShowSelection();
  lvReply->SetFocus();
}

void TfrmReplyEdit::btnModifyClick() {
  SyncSelection();
  const int row = list_.Selected();
  if (row < 0) return;
  const std::string text = Input(list_.Items()[static_cast<std::size_t>(row)]);
  if (text.empty()) return;
  // The row is selected again because the modal input ran in between and OnSelect could have moved
  // list_'s selection; Modify works on that selection.
  list_.Select(row);
  list_.Modify(text);
  lvReply->SetCell(row, 0, text);
  ShowSelection();
}

void TfrmReplyEdit::btnDeleteClick() {
  SyncSelection();
  // The row number is saved before Delete, which may move the selection, so that the view loses
  // the same row.
  const int row = list_.Selected();
  if (row < 0) return;
  list_.Delete();
  lvReply->DeleteItem(row);
  ShowSelection();
}

void TfrmReplyEdit::btnConfirmClick() {
  if (reply_) {
    reply_->SetItems(list_.Items());
    // A failed write is logged and the dialog still ends with mrOk, since the TReply in memory
    // already has the new items.
    if (!reply_->Save()) WriteLog("TfrmReplyEdit: Reply.dat could not be written");
  }
  ModalResult = ui::mrOk;
}

}  // namespace rk
