/*
 * Shows received and sent gifts on two list pages filled from one TGiftStatistic. SetStatistic
 * borrows the caller's object, which must then outlive its use here, while SetStatisticCopy keeps
 * its own in copy_; stats_ points at whichever is in use. Both rebuild the lists through Refresh,
 * which has to be called again when a borrowed object changes. ShowGifts chooses the page from the
 * data, so set the data first.
 */
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include "client/win/MyGiftForm.h"

#include <commctrl.h>

#include "client/win/SealForm.h"

namespace rk {

namespace {

void CentreColumn(ui::ListView* lv, int column) {
  LVCOLUMNW c{};
  c.mask = LVCF_FMT;
  c.fmt = LVCFMT_CENTER;
  SendMessageW(lv->hwnd(), LVM_SETCOLUMNW, column, reinterpret_cast<LPARAM>(&c));
}

void FillList(ui::ListView* lv, const GiftRows& rows) {
  // Drawing is off while the rows are replaced, to avoid flicker; the list must be invalidated
  // afterwards to show them.
  SendMessageW(lv->hwnd(), WM_SETREDRAW, FALSE, 0);
  lv->Clear();
  for (const auto& r : rows) lv->AddItem(r);
  SendMessageW(lv->hwnd(), WM_SETREDRAW, TRUE, 0);
  InvalidateRect(lv->hwnd(), nullptr, TRUE);
}

}  // namespace

TfrmMyGift::TfrmMyGift(ui::Form* owner, HWND ownerWindow, Keeper keeper) : ui::Form(owner, ownerWindow), keeper_(keeper) {
  Name = "frmMyGift";
  SetCaption("我的礼物");
  SetBorderIcons(false, true);
  SetClientSize(420, 270);
  pcMyGift = new ui::PageControl(this);
  pcMyGift->Name = "pcMyGift";
  pcMyGift->SetBounds(6, 6, 408, 258);
  tsReceiveGift = pcMyGift->AddPage("接收的礼物");
  tsReceiveGift->Name = "tsReceiveGift";
  tsGiveGift = pcMyGift->AddPage("送出的礼物");
  tsGiveGift->Name = "tsGiveGift";

  lvReceiveGift = new ui::ListView(tsReceiveGift);
  lvReceiveGift->Name = "lvReceiveGift";
  lvReceiveGift->SetAlign(ui::Align::Client);
  lvReceiveGift->AddColumn("名称", 70);
  lvReceiveGift->AddColumn("赠送用户", 115);
  lvReceiveGift->AddColumn("数量", 50);
  lvReceiveGift->AddColumn("得到金币", 70);
  lvReceiveGift->AddColumn("得到积分", 70);
  for (int c : {2, 3, 4}) CentreColumn(lvReceiveGift, c);

  lvGiveGift = new ui::ListView(tsGiveGift);
  lvGiveGift->Name = "lvGiveGift";
  lvGiveGift->SetAlign(ui::Align::Client);
  lvGiveGift->AddColumn("名称", 70);
  lvGiveGift->AddColumn("接收用户", 170);
  lvGiveGift->AddColumn("数量", 60);
  lvGiveGift->AddColumn("扣除金币", 90);
  for (int c : {2, 3}) CentreColumn(lvGiveGift, c);
  for (ui::ListView* lv : {lvReceiveGift, lvGiveGift}) {
    const DWORD ex = LVS_EX_DOUBLEBUFFER;
    SendMessageW(lv->hwnd(), LVM_SETEXTENDEDLISTVIEWSTYLE, ex, ex);
  }

  pcMyGift->SetActivePage(0);
  OnClose = [this](ui::CloseAction& action) {
    // A room's window is only hidden and can be shown again; for another keeper it is freed, and
    // pointers to it go stale.
    action = keeper_ == Keeper::Room ? ui::CloseAction::Hide : ui::CloseAction::Free;
  };
  CentreOnOwnerWindow(*this);
}

void TfrmMyGift::SetStatistic(const TGiftStatistic* statistics) {
  // stats_ may point into copy_, so nothing may read it until the next line has replaced it.
  copy_.reset();
  stats_ = statistics;
  Refresh();
}

void TfrmMyGift::SetStatisticCopy(const TGiftStatistic& statistics) {
  copy_ = std::make_unique<TGiftStatistic>(statistics);
  stats_ = copy_.get();
  Refresh();
}

void TfrmMyGift::Refresh() {
  // Stands in when no statistics are set, so both lists are rebuilt from an empty one.
  static const TGiftStatistic kNone;
  const TGiftStatistic& s = stats_ ? *stats_ : kNone;
  FillList(lvReceiveGift, ReceivedGiftRows(s));
  FillList(lvGiveGift, SentGiftRows(s));
}

void TfrmMyGift::ShowGifts() {
  // Only switches to the sent page; otherwise the page last open stays.
  if (stats_ && MyGiftInitialPage(*stats_) == 1) pcMyGift->SetActivePage(1);
  Show();
}

LRESULT TfrmMyGift::Handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
  if (msg == WM_COMMAND && lp == 0 && LOWORD(wp) == IDCANCEL) {  // Esc closes as the close box does
    handled = true;
    Close();
    return 0;
  }
  return ui::Form::Handle(msg, wp, lp, handled);
}

}  // namespace rk
