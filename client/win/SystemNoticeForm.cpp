/*
 * Lays out the system notice on top of TComposeForm, whose text and font controls it only places;
 * the button starts the inherited Send(), and Deliver passes the text to OnSend.
 */
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include "client/win/SystemNoticeForm.h"

namespace rk {

TfrmSystemNotice::TfrmSystemNotice(ui::Form* owner, HWND ownerWindow, UserFonts* fonts, const std::string& programDir)
    : TComposeForm(owner, ownerWindow, ComposeKind::SystemNotice, fonts, programDir) {
  Name = "frmSystemNotice";
  SetBounds(0, 0, 339, 219);
  RECT c{};
  GetClientRect(hwnd(), &c);
  const int w = c.right - 16, h = c.bottom;
  Label1 = new ui::Label(this);
  Label1->Name = "Label1";
  Label1->SetText("请输入系统公告的内容：");
  Label1->SetBounds(8, 8, w, 16);
  // The text ends at h - 72, four pixels above the font row.
  htmlchtdt->SetBounds(8, 28, w, h - 100);
  pnlFont->SetBounds(8, h - 68, w, 26);
  btnSendNotice = MakeButton("btnSendNotice", "发送公告", w - 80, h - 36, 88);
  btnSendNotice->OnClick = [this] { btnSendNoticeClick(); };
  OnShow = [this](bool first) {
    if (first) CentreOnOwner();
  };
}

void TfrmSystemNotice::Deliver(const std::string& text) {
  // Called through a copy, so the handler may replace OnSend while it runs. Calling an empty
  // std::function throws, so HasCallback() must hold beforehand.
  auto handler = OnSend;
  handler(text);
}

}  // namespace rk
