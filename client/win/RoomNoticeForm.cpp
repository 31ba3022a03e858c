/*
 * Lays out the notice dialog on top of TComposeForm, which supplies the editor, the font panel and
 * Send; Deliver hands text on to OnSend.
 */
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include "client/win/RoomNoticeForm.h"

#include "htmleditor/EditorModel.h"
#include "shared/TextCodec.h"

namespace rk {

TfrmRoomNotice::TfrmRoomNotice(ui::Form* owner, HWND ownerWindow, UserFonts* fonts, const std::string& programDir)
    : TComposeForm(owner, ownerWindow, ComposeKind::RoomNotice, fonts, programDir) {
  Name = "frmRoomNotice";
  SetBounds(0, 0, 339, 247);
  RECT c{};
  GetClientRect(hwnd(), &c);
  // Sizes come from the real client area, since the frame takes its share of the 339 by 247
  // window.
  const int w = c.right - 16, h = c.bottom;
  Label1 = new ui::Label(this);
  Label1->Name = "Label1";
  Label1->SetText("发送临时公告：");
  Label1->SetBounds(8, 8, w, 16);
  htmlchtdt->SetBounds(8, 28, w, h - 100);
  pnlFont->SetBounds(8, h - 68, w, 26);
  pnlFont->SetVisible(false);
  btn2 = MakeButton("btn2", "字体", w - 222, h - 36, 56);
  btnEmotion = MakeButton("btnEmotion", "表情", w - 160, h - 36, 56);
  btnOK = MakeButton("btnOK", "发送公告", w - 96, h - 36, 104);
  btn2->OnClick = [this] { btn2Click(); };
  EmotionButton(btnEmotion);
  btnOK->OnClick = [this] { btnOKClick(); };
  htmlchtdt->OnEnterChat = [this](THtmlChatEdit*) { Send(); };
  OnShow = [this](bool first) {
    if (first) CentreOnOwner();
  };
}

void TfrmRoomNotice::SendForwarded(const std::string& html) {
  // A separate editor model carries the forwarded text, which leaves the visible editor alone.
  edit::EditorModel model(GbkToUtf16(programDir_));
  model.SetHtml(html);
  SendFormText(model.SendForm(), ownerWindow() ? ownerWindow() : hwnd());
}

void TfrmRoomNotice::Deliver(const std::string& text) {
  // Works on a copy, so the running handler survives if the call replaces or clears OnSend.
  auto handler = OnSend;
  handler(text);
}

}  // namespace rk
