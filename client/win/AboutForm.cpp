/*
 * Builds a borderless pop-up with three labels and closes it on a click or when it loses
 * activation. The constructor sets up fonts, colours and handlers, but positions wait for
 * FormShow, because the layout depends on the pixel width of the finished texts. FormShow measures
 * each label and hands the widths to LayoutAbout; the click and activation handlers all end in
 * Dismiss.
 */
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include "client/win/AboutForm.h"

#include "client/RoomDialogRules.h"

namespace rk {

namespace {

// Measures in the label's own font, since a DC from GetDC does not start with it; the old font
// goes back before the DC is released.
int TextWidth(const ui::Label& l) {
  HDC dc = GetDC(l.hwnd());
  HGDIOBJ old = SelectObject(dc, l.fontHandle());
  std::wstring w = ui::Wide(l.Text());
  SIZE s{};
  GetTextExtentPoint32W(dc, w.c_str(), static_cast<int>(w.size()), &s);
  SelectObject(dc, old);
  ReleaseDC(l.hwnd(), dc);
  return s.cx;
}

}  // namespace

TfrmAbout::TfrmAbout(ui::Form* owner, AboutLines lines) : ui::Form(owner, nullptr), lines_(std::move(lines)) {
  Name = "frmAbout";
  // Borderless tool window with the desktop as parent.
  SetWindowLongW(hwnd(), GWL_STYLE, WS_POPUP | WS_CLIPCHILDREN);
  SetWindowLongW(hwnd(), GWL_EXSTYLE, WS_EX_TOOLWINDOW | WS_EX_CONTROLPARENT);
  // Windows caches the frame data, so the styles set above need SWP_FRAMECHANGED to take full
  // effect.
  SetWindowPos(hwnd(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  SetClientSize(397, 74);
  SetColor(16706762);

  lbApp = new ui::Label(this);
  lbApp->Name = "lbApp";
  lbApp->SetFont("宋体,10,0,1,0,0");
  lbApp->SetTextColor(4194304);
  lbCompany = new ui::Label(this);
  lbCompany->Name = "lbCompany";
  lbCompany->SetFont("宋体,10,0,0,0,0");
  lbCompany->SetTextColor(12615808);
  lbCompanyEn = new ui::Label(this);
  lbCompanyEn->Name = "lbCompanyEn";
  lbCompanyEn->SetFont("Tahoma,8,0,0,0,0");
  lbCompanyEn->SetTextColor(12615808);

  auto dismiss = [this] { Dismiss(); };
  lbApp->OnClick = dismiss;
  lbCompany->OnClick = dismiss;
  lbCompanyEn->OnClick = dismiss;
  OnMouseDown = [this](int, int, int) { Dismiss(); };
  OnActivate = [this](bool active) {
    if (!active) Dismiss();
  };
  OnShow = [this](bool) { FormShow(); };
  OnClose = [](ui::CloseAction& action) { action = ui::CloseAction::Free; };
  Centre();
}

void TfrmAbout::FormShow() {
  lbApp->SetText("Linoza视频聊天室");
  lbCompany->SetText(lines_.company);
  lbCompanyEn->SetText(lines_.companyEn);
  RECT rc;
  GetClientRect(hwnd(), &rc);
  const int app = TextWidth(*lbApp), company = TextWidth(*lbCompany), companyEn = TextWidth(*lbCompanyEn);
  const AboutLayout l = LayoutAbout(rc.right, app, company, companyEn);
  // Each label is 2 pixels wider than its text: a measured 120 gives 122.
  lbApp->SetBounds(l.appLeft, 18, app + 2, 16);
  lbCompany->SetBounds(l.companyLeft, 18, company + 2, 16);
  lbCompanyEn->SetBounds(l.companyEnLeft, 44, companyEn + 2, 14);
}

// Closing can itself cost the form its activation and lead back here; a form already released is
// not closed again.
void TfrmAbout::Dismiss() {
  if (!released()) Close();
}

}  // namespace rk
