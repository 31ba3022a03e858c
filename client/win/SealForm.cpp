/*
 * Builds the seal picker's pages from the model and turns mouse events on its grids into stamps
 * and hints. The model is filled first; each page then gets a grid whose items carry the address
 * of their record as item data. A press goes through the model, which decides whether there is a
 * stamp to pass to OnApplySeal, while a hover casts the item data back to the record and shows its
 * hint. The pages share one hint window, so leaving a grid or hiding the form takes it down.
 */
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include "client/win/SealForm.h"

#include <algorithm>

namespace rk {

void CentreOnOwnerWindow(ui::Form& form) {
  HWND owner = form.ownerWindow();
  // A handle can outlast its window, so an owner already destroyed counts as none.
  if (!owner || !IsWindow(owner)) {
    form.Centre();
    return;
  }
  RECT o, r;
  GetWindowRect(owner, &o);
  GetWindowRect(form.hwnd(), &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  // An owner from 100 to 900 and a form 400 wide give x = 100 + (800 - 400) / 2 = 300.
  int x = o.left + (o.right - o.left - w) / 2, y = o.top + (o.bottom - o.top - h) / 2;
  // Kept on the owner's monitor, whole where it fits.
  MONITORINFO mi{sizeof mi};
  if (GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &mi)) {
    // The left and top limits are applied last, so a form larger than the work area keeps its
    // top-left corner in view. On a work area from 0 to 1920, a 400 wide form wanted at 1700 goes
    // to 1520.
    x = std::max(std::min(x, static_cast<int>(mi.rcWork.right) - w), static_cast<int>(mi.rcWork.left));
    y = std::max(std::min(y, static_cast<int>(mi.rcWork.bottom) - h), static_cast<int>(mi.rcWork.top));
  }
  SetWindowPos(form.hwnd(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

TfrmSeal::TfrmSeal(ui::Form* owner, HWND ownerWindow, const TSealTable& table, const ui::ImageList* pictures)
    : ui::Form(owner, ownerWindow), pictures_(pictures) {
  Name = "frmSeal";
  SetCaption("盖章");
  SetBorderIcons(false, true);
  SetClientSize(441, 253);
  bsSkinPageControl1 = new ui::PageControl(this);
  bsSkinPageControl1->Name = "bsSkinPageControl1";
  bsSkinPageControl1->SetBounds(6, 6, 429, 241);
  model_.Fill(table);
  static const char* const kListNames[] = {"bsSkinListView1", "bsSkinListView2", "bsSkinListView3", "bsSkinListView4",
                                           "bsSkinListView5"};
  for (int p = 0; p < TSealPickerModel::kPages; ++p) {
    ui::Panel* page = bsSkinPageControl1->AddPage(TSealPickerModel::kPageCaptions[p]);
    auto* grid = new IconGrid(page);
    grid->Name = kListNames[p];
    grid->SetAlign(ui::Align::Client);
    grid->SetSpacing(71, 42);
    for (const TSealRecord* s : model_.Page(p)) grid->AddItem("", s->listPicture, reinterpret_cast<std::intptr_t>(s));
    // Only the picture: a seal without one (its file was missing) stays a blank cell.
    grid->OnDrawItem = [this, grid](HDC dc, int index, const RECT& cell, bool) {
      const int picture = grid->Picture(index);
      if (pictures_ && picture >= 0) pictures_->Draw(dc, picture, cell.left + 2, cell.top + 3);
      return true;
    };
    // p is captured by value, so each grid goes on reporting its own page after the loop.
    grid->OnPress = [this, p](int x, int y, int button, unsigned keys) { Press(p, x, y, button, keys); };
    grid->OnHover = [this, p](int x, int y) { Hover(p, x, y); };
    grid->OnLeave = [this] { hint_.Hide(); };
    lists[static_cast<std::size_t>(p)] = grid;
  }
  bsSkinPageControl1->SetActivePage(0);
  OnHide = [this] { hint_.Hide(); };
  CentreOnOwnerWindow(*this);
}

LRESULT TfrmSeal::Handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
  // lp holds the control's handle when a control sends the command; requiring 0 keeps a child with
  // the same id from closing the form.
  if (msg == WM_COMMAND && lp == 0 && LOWORD(wp) == IDCANCEL) {  // Esc: the picker has no cancel button
    handled = true;
    Close();
    return 0;
  }
  return ui::Form::Handle(msg, wp, lp, handled);
}

void TfrmSeal::Press(int page, int x, int y, int button, unsigned keys) {
  if (!OnApplySeal) return;
  const int item = lists[static_cast<std::size_t>(page)]->ItemAt(x, y);
  // The left button alone: no other button and no Shift or Ctrl held.
  const auto stamp = model_.Press(page, item, button == 1 && keys == MK_LBUTTON);
  if (stamp) OnApplySeal(stamp->userId, stamp->sealId, stamp->userName);
}

void TfrmSeal::Hover(int page, int x, int y) {
  IconGrid* grid = lists[static_cast<std::size_t>(page)];
  const int item = grid->ItemAt(x, y);
  if (item < 0) {
    hint_.Hide();
    return;
  }
  POINT p{x, y};
  ClientToScreen(grid->hwnd(), &p);
  hintText_ = SealHint(*reinterpret_cast<const TSealRecord*>(grid->ItemData(item)));
  // One cursor height below the mouse point, so that the pointer does not cover the text.
  hint_.ShowAt(p.x, p.y + win::CursorHeight(), hintText_);
}

}  // namespace rk
