#include "client/win/RollingTipPanel.h"

namespace rk {

const char TRollingTipPanel::kBlankPage[] =
    R"~(<HTML><STYLE>BODY{MARGIN:0; FONT:10pt 宋体; COLOR:000000; BORDER: 0; overflow-X: hidden; overflow-Y: hidden;hidden; background-color: #FFFFFF;}</STYLE><SCRIPT language="javascript">function OnKeyDown(){if (((event.keyCode>=65)&&(event.keyCode<=126))){event.keyCode=0; event.returnValue=false;}}</script><BODY oncontextmenu="return false" onkeydown="OnKeyDown()"><MARQUEE  align=middle scrollamount=2 scrolldelay=90 width=100% height=100%><TABLE height=100%> <TR valign=Center><TD id="rollingtip" nowrap></TD></TR></TABLE></MARQUEE></BODY></HTML>)~";

TRollingTipPanel::TRollingTipPanel(ui::Control* parent, const std::wstring& programFolder) : ui::Panel(parent) {
  Name = "pnlTop";
  SetBounds(0, 0, 200, 50);
  view_ = std::make_unique<html::win::HtmlViewWindow>(std::u16string(programFolder.begin(), programFolder.end()));
  RECT rc{};
  GetClientRect(hwnd_, &rc);
  view_->Create(hwnd_, 0, 0, rc.right, rc.bottom);
  // The page is local bytes: no waiting on a load.
  view_->LoadPage(kBlankPage);
}

TRollingTipPanel::~TRollingTipPanel() = default;

void TRollingTipPanel::SetTipHtml(const std::string& html) {
  if (view_->document().initialised()) view_->SetBodyInnerHtml(html);
}

LRESULT TRollingTipPanel::Handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
  if (msg == WM_SIZE && view_ && view_->hwnd()) MoveWindow(view_->hwnd(), 0, 0, LOWORD(lp), HIWORD(lp), TRUE);
  return ui::Panel::Handle(msg, wp, lp, handled);
}

}  // namespace rk
