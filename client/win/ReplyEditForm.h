// The reply list dialog: the replies of one list (shortcut or automatic) with add, modify and
// delete through the reply input dialog; 确定 saves the list to "Reply.dat", 取消 and the close box
// leave list and file as they were.
#pragma once
#include <windows.h>

#include <string>

#include "client/Reply.h"
#include "shared/FormatInfo.h"
#include "ui/win/Button.h"
#include "ui/win/Form.h"
#include "ui/win/ListView.h"

namespace rk {

class TfrmEmotion;
class TfrmReplyInput;

class TfrmReplyEdit : public ui::Form {
 public:
  // Stays above its owner's window; ctx and picker go to the input dialog.
  TfrmReplyEdit(ui::Form* owner, const FormatContext& ctx, TfrmEmotion* picker);

  // A new dialog over owner for replies, shown modally and released; true when confirmed (the list
  // was taken and saved: the caller rebuilds its menu).
  static bool Run(ui::Form* owner, const FormatContext& ctx, TfrmEmotion* picker, TReply& replies);

  void SetReply(TReply& reply);
  // The input dialog (made on first use).
  TfrmReplyInput* input() const { return input_; }
  const TReplyEditList& list() const { return list_; }

  ui::ListView* lvReply;
  ui::Button* btnAdd;
  ui::Button* btnModify;
  ui::Button* btnDelete;
  ui::Button* btnConfirm;
  ui::Button* btnCancel;

  void btnAddClick();
  void btnModifyClick();
  void btnDeleteClick();
  void btnConfirmClick();

 private:
  std::string Input(const std::string& text);
  void SyncSelection();
  void ShowSelection();

  FormatContext ctx_;
  TfrmEmotion* picker_;
  TReply* reply_ = nullptr;
  // The texts as they are edited; the list view only shows them (its captions pass through UTF-16
  // and a fixed buffer, which would change odd bytes and cut long replies).
  TReplyEditList list_{{}};
  TfrmReplyInput* input_ = nullptr;
};

}  // namespace rk
