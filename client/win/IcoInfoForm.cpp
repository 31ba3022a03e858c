/*
 * Shows one picture in a fixed-size dialog whose client area it fills exactly, 509 by 420, centred
 * on the owner window, and closes it on Esc.
 */
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include "client/win/IcoInfoForm.h"

#include "client/win/SealForm.h"

namespace rk {

TfrmIcoInfo::TfrmIcoInfo(ui::Form* owner, HWND ownerWindow, const std::string& gif) : ui::Form(owner, ownerWindow) {
  Name = "frmIcoInfo";
  SetCaption("图标说明");
  SetBorderIcons(false, true);
  SetClientSize(509, 420);
  imgicoinfos = new ui::Image(this);
  imgicoinfos->Name = "imgicoinfos";
  imgicoinfos->SetBounds(0, 0, 509, 420);
  imgicoinfos->LoadPicture(gif);
  CentreOnOwnerWindow(*this);
}

LRESULT TfrmIcoInfo::Handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
  // A zero lp marks a command that comes from no control; a button's click would carry its window
  // handle there. ModalResult is set before Close so that the modal loop has its result.
  if (msg == WM_COMMAND && lp == 0 && LOWORD(wp) == IDCANCEL) {  // Esc closes as the close box does
    handled = true;
    ModalResult = ui::mrCancel;
    Close();
    return 0;
  }
  return ui::Form::Handle(msg, wp, lp, handled);
}

}  // namespace rk
