/*
 * Shows a model's user rows in an owner-drawn scrolling list and turns mouse, keyboard and search
 * input into model calls and callbacks. TUserRows handles window messages, scrolling and painting,
 * reading rows straight from panel_.model_ without keeping its own copy. TUserListPanel is the
 * model's view: row changes reported by the model refresh the scroll bar or repaint, and tab
 * changes go to the page control. The model is constructed before the child controls exist, so the
 * view methods that touch them check for null.
 */
#include "client/win/UserListPanel.h"

#include <windowsx.h>

#include <algorithm>

#include "shared/DelphiFormat.h"
#include "shared/win/WinUtils.h"

namespace rk {

namespace {
constexpr int kTabHeight = 24, kSearchHeight = 26;
constexpr COLORREF kSearchLabel = 9524224;
}  // namespace

TUserRows::TUserRows(TUserListPanel& panel) : ui::Control(&panel), panel_(panel) {
  Name = "lvUsers";
  CreateOwn(WS_VISIBLE | WS_VSCROLL | WS_TABSTOP);
}

int TUserRows::VisibleRows() const {
  RECT rc{};
  GetClientRect(hwnd(), &rc);
  // Counts whole rows only, so a client height of 100 gives 4. The minimum of 1 keeps paging and
  // scrolling working when the window is lower than one row.
  return std::max<int>(1, rc.bottom / kRowHeight);
}

int TUserRows::RowAt(int y) const {
  // Division truncates toward zero, so without this check y = -5 would count as the top row. With
  // top_ 10, y = 50 gives row 10 + 2 = 12.
  if (y < 0) return -1;
  const int row = top_ + y / kRowHeight;
  return row < static_cast<int>(panel_.model_.RowCount()) ? row : -1;
}

// Adds up the widths from the left: the columns start at 0, 20, 40, 60 and 165 and end at 235, so
// x = 60 is column 3 and x = 235 is outside.
int TUserRows::ColumnAt(int x) const {
  int left = 0;
  for (int c = 0; c < 5; ++c) {
    if (x >= left && x < left + kColumns[c]) return c;
    left += kColumns[c];
  }
  return -1;
}

void TUserRows::UpdateScrollBar() {
  const int rows = static_cast<int>(panel_.model_.RowCount());
  const int page = VisibleRows();
  // Pulls the view back when the list has shrunk or a caller asked for too much: with 30 rows and
  // 10 visible, top_ ends between 0 and 20. The scroll range is inclusive, hence rows - 1 as its
  // maximum.
  top_ = std::clamp(top_, 0, std::max(0, rows - page));
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0, std::max(0, rows - 1),
                static_cast<UINT>(page), top_, 0};
  SetScrollInfo(hwnd(), SB_VERT, &si, TRUE);
  Invalidate();
}

// Takes any value, even a negative one; UpdateScrollBar clamps it, so callers need no range
// checks.
void TUserRows::ScrollTo(int top) {
  top_ = top;
  UpdateScrollBar();
}

// Scrolls no further than needed: with top_ 0 and 10 visible rows, row 15 sets top_ to 6, which
// makes it the last whole row. A row already in view moves nothing.
void TUserRows::ScrollIntoView(int row) {
  if (row < 0) return;
  if (row < top_) ScrollTo(row);
  else if (row >= top_ + VisibleRows()) ScrollTo(row - VisibleRows() + 1);
}

LRESULT TUserRows::Handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
  switch (msg) {
    case WM_VSCROLL: {
      handled = true;
      int top = top_;
      switch (LOWORD(wp)) {
        case SB_LINEUP: --top; break;
        case SB_LINEDOWN: ++top; break;
        case SB_PAGEUP: top -= VisibleRows(); break;
        case SB_PAGEDOWN: top += VisibleRows(); break;
        case SB_THUMBTRACK: case SB_THUMBPOSITION: {
          // The position carried in the message has only 16 bits; SIF_TRACKPOS reads the full
          // 32-bit one.
          SCROLLINFO si{sizeof si, SIF_TRACKPOS};
          GetScrollInfo(hwnd(), SB_VERT, &si);
          top = si.nTrackPos;
          break;
        }
        case SB_TOP: top = 0; break;
        case SB_BOTTOM: top = static_cast<int>(panel_.model_.RowCount()); break;
        default: break;
      }
      ScrollTo(top);
      return 0;
    }
    case WM_MOUSEWHEEL:
      handled = true;
      // A wheel notch away from the user is +120, one WHEEL_DELTA, and moves the view up three
      // rows.
      ScrollTo(top_ - GET_WHEEL_DELTA_WPARAM(wp) / WHEEL_DELTA * 3);
      return 0;
    case WM_SIZE:
      UpdateScrollBar();
      break;
    case WM_LBUTTONDOWN: {
      handled = true;
      SetFocus();
      const int row = RowAt(GET_Y_LPARAM(lp));
      // A press below the last row passes -1, which clears the selection. Selecting comes before
      // LeftPress, so the callbacks already see the new selection.
      panel_.SelectRow(row);
      // The left button alone, without modifier keys.
      if (row >= 0 && !(wp & (MK_SHIFT | MK_CONTROL | MK_RBUTTON | MK_MBUTTON)) && GetKeyState(VK_MENU) >= 0)
        panel_.LeftPress(row);
      return 0;
    }
    case WM_LBUTTONDBLCLK: {
      handled = true;
      const int row = RowAt(GET_Y_LPARAM(lp));
      if (row >= 0) panel_.DoubleClick(row);
      return 0;
    }
    case WM_RBUTTONDOWN: {
      handled = true;
      const int row = RowAt(GET_Y_LPARAM(lp));
      // Selects on the press, so that the context menu that follows acts on the row under the
      // pointer. Unlike a left press, a press on empty space keeps the selection.
      if (row >= 0) panel_.SelectRow(row);
      return 0;
    }
    case WM_CONTEXTMENU: {
      handled = true;
      int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
      if (x == -1 && y == -1) {  // from the keyboard: below the selected row
        // With row 5 selected and top_ 3, y is (5 - 3 + 1) * 22 = 66, the lower edge of that row.
        POINT p{4, (panel_.selectedRow() - top_ + 1) * kRowHeight};
        ClientToScreen(hwnd(), &p);
        x = p.x;
        y = p.y;
      }
      panel_.ContextMenu(x, y);
      return 0;
    }
    case WM_KEYDOWN: {
      const int rows = static_cast<int>(panel_.model_.RowCount());
      int row = panel_.selectedRow();
      if (wp == VK_UP || wp == VK_DOWN || wp == VK_HOME || wp == VK_END) {
        handled = true;
        if (rows == 0) return 0;
        // With nothing selected row is -1, so both Up and Down land on row 0.
        if (wp == VK_UP) row = std::max(0, row - 1);
        else if (wp == VK_DOWN) row = std::min(rows - 1, row + 1);
        else if (wp == VK_HOME) row = 0;
        else row = rows - 1;
        panel_.SelectRow(row);
        ScrollIntoView(row);
        return 0;
      }
      break;
    }
    case WM_MOUSEMOVE:
      // Windows reports a leave only once per request, so tracking is armed again on the first
      // move after each WM_MOUSELEAVE.
      if (!tracking_) {
        TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, hwnd(), 0};
        tracking_ = TrackMouseEvent(&t) != FALSE;
      }
      panel_.MouseOver(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
      break;
    case WM_MOUSELEAVE:
      tracking_ = false;
      panel_.MouseLeft();
      break;
    case WM_GETDLGCODE:
      handled = true;
      // Without this, dialog keyboard navigation would use the arrow keys to move the focus, and
      // they would not reach WM_KEYDOWN.
      return DLGC_WANTARROWS;
    default:
      break;
  }
  return ui::Control::Handle(msg, wp, lp, handled);
}

void TUserRows::Paint(HDC dc, const RECT& rc) {
  FillRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  const int rows = static_cast<int>(panel_.model_.RowCount());
  for (int row = top_; row < rows; ++row) {
    const int y = (row - top_) * kRowHeight;
    if (y >= rc.bottom) break;
    RECT r{0, y, rc.right, y + kRowHeight};
    PaintRow(dc, row, r);
  }
}

void TUserRows::PaintRow(HDC dc, int row, const RECT& r) {
  auto entry = panel_.model_.FindUserEntry(panel_.model_.RowUser(static_cast<std::size_t>(row)));
  if (!entry) return;
  const bool selected = row == panel_.selectedRow();
  const COLORREF back = selected ? kSelected : (row % 2 ? kOddRow : kEvenRow);
  HBRUSH brush = CreateSolidBrush(back);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
  SetBkMode(dc, TRANSPARENT);
  const std::uint32_t color = UserTextColor(*entry);
  ::SetTextColor(dc, static_cast<COLORREF>(color));  // already a COLORREF
  ui::ImageList* small = panel_.small_;
  auto draw = [&](ui::ImageList* list, int picture, int x, int y) {
    if (list && picture >= 0 && picture < list->count()) list->Draw(dc, picture, x, y);
  };
  int left = 0;
  for (int c = 0; c < 5; ++c) {
    const int w = kColumns[c];
    RECT cell{left, r.top, left + w, r.bottom};
    if (c == 0) draw(small, entry->badge.current, left + 1, r.top + 4);
    if (c == 1) draw(small, entry->micIcon.current, left + 2, r.top + 4);
    if (c == 2) {
      draw(small, entry->status.current, left + 2, r.top + 4);
      if (entry->overlay && panel_.store_ && panel_.store_->count() > 0) panel_.store_->Draw(dc, 0, left + 4, r.top + 8);
    }
    // The seal is right-aligned and centred vertically: column 3 ends at 165, so one 40 wide and
    // 16 high is drawn at x = 125, 3 pixels below the row's top. It is drawn before the nickname,
    // so a long name runs over it.
    if (c == 3 && entry->seal >= 0 && panel_.seals_ && entry->seal < panel_.seals_->count())
      panel_.seals_->Draw(dc, entry->seal, cell.right - panel_.seals_->cellWidth(), r.top + (kRowHeight - panel_.seals_->cellHeight()) / 2);
    std::wstring text;
    if (c == 3) text = ui::Wide(entry->nick);
    if (c == 4) text = std::to_wstring(entry->id);
    if (!text.empty()) {
      RECT t{cell.left + 2, cell.top, cell.right - 2, cell.bottom};
      // DT_NOPREFIX shows an ampersand in a nickname as it is instead of underlining the next
      // letter.
      DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &t,
                DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    }
    left += w;
  }
}

std::string TUserListPanel::SearchBox::Text() const {
  // edtSearch is still null while the model is constructed with this box, so a call at that time
  // gets an empty text.
  return panel.edtSearch ? panel.edtSearch->Text() : std::string();
}

bool TUserListPanel::SearchBox::Focused() const { return panel.edtSearch && panel.edtSearch->focused(); }

// model_ gets references to the panel and box_ here. The members declared after it, such as hint_
// and the selection, are not initialised at that point.
TUserListPanel::TUserListPanel(ui::Control* parent) : ui::Panel(parent), model_(*this, &box_) {
  Name = "UserListPanel";
  SetBounds(0, 0, 248, 297);
  tabs = new ui::PageControl(this);
  tabs->Name = "pcUsers";
  tabs->SetAlign(ui::Align::Top);
  tabs->SetBounds(0, 0, 248, kTabHeight);
  for (const char* caption : {"全部/0", "管理/0", "麦序/0"}) tabs->AddPage(caption);
  tabs->SetActivePage(0);
  tabs->OnChange = [this] {
    if (!settingTab_) model_.SetTab(tabs->activePage());
  };
  pnlSearch = new ui::Panel(this);
  pnlSearch->Name = "pnlSearch";
  pnlSearch->SetAlign(ui::Align::Bottom);
  pnlSearch->SetBounds(0, 0, 248, kSearchHeight);
  lblSearch = new ui::Label(pnlSearch);
  lblSearch->Name = "lblSearch";
  lblSearch->SetText("查找用户");
  lblSearch->SetTextColor(kSearchLabel);
  lblSearch->SetBounds(5, 7, 56, 16);
  edtSearch = new ui::Edit(pnlSearch);
  edtSearch->Name = "edtSearch";
  edtSearch->SetBounds(62, 2, 180, 22);
  edtSearch->OnChange = [this] { model_.Search().EditChange(); };
  list = new TUserRows(*this);
  list->SetAlign(ui::Align::Client);
  tmrUpdate.OnTimer = [this] { model_.Tick(); };
  Realign();
}

TUserListPanel::~TUserListPanel() {
  // tmrUpdate is declared before model_ and so is destroyed after it; stopping it here keeps a
  // tick from reaching a destroyed model.
  tmrUpdate.SetEnabled(false);
  tmrUpdate.OnTimer = nullptr;
  hint_.Hide();
}

void TUserListPanel::SetImages(ui::ImageList* small, ui::ImageList* seals, ui::ImageList* pngStore) {
  small_ = small;
  seals_ = seals;
  store_ = pngStore;
  list->Invalidate();
}

void TUserListPanel::ClearUsers() {
  model_.ClearUsers();
  hasSelection_ = false;
}

// The selection is stored as a user ID, not as a row, so it stays with the same user when rows are
// inserted or removed above. The result is -1 when there is no selection or the user has no row in
// the current list.
int TUserListPanel::selectedRow() const { return hasSelection_ ? model_.RowOf(selectedId_) : -1; }

void TUserListPanel::SelectRow(int row) {
  // Any row out of range clears the selection. hasSelection_ alone tells whether there is one; the
  // 0 in selectedId_ is just a filler.
  hasSelection_ = row >= 0 && row < static_cast<int>(model_.RowCount());
  selectedId_ = hasSelection_ ? model_.RowUser(static_cast<std::size_t>(row)) : 0;
  list->Invalidate();
}

std::optional<TUserEntry> TUserListPanel::GetSelectedUser() const {
  const int row = selectedRow();
  if (row < 0) return std::nullopt;
  return model_.FindUserEntry(model_.RowUser(static_cast<std::size_t>(row)));
}

void TUserListPanel::FocusUser(std::int32_t id) {
  const int row = model_.RowOf(id);
  if (row < 0) return;
  list->SetFocus();
  SelectRow(row);
  list->ScrollIntoView(row);
}

// A user with a row is focused and then treated as if left-clicked. One without a row is reported
// to OnSelectUser with row -1 when the model says selectOnly, and the list's selection stays as it
// was.
void TUserListPanel::LocateUser(std::int32_t id) {
  const auto where = model_.Locate(id);
  auto entry = model_.FindUserEntry(id);
  if (!entry) return;
  if (where.row >= 0) {
    FocusUser(id);
    LeftPress(where.row);
  } else if (where.selectOnly && OnSelectUser) {
    OnSelectUser(-1, id, entry->nick);
  }
}

void TUserListPanel::SetTab(int tab) {
  if (tab < kTabAll || tab > kTabMic) return;
  // Moves the page control with its OnChange suppressed, so the model is set just once, by the
  // next line.
  SelectTab(tab);
  model_.SetTab(tab);
}

void TUserListPanel::LeftPress(int row) {
  const std::int32_t id = model_.RowUser(static_cast<std::size_t>(row));
  auto entry = model_.FindUserEntry(id);
  if (!entry) return;
  const UserClick click = DecideUserClick(id, model_.ownId, static_cast<bool>(OnSelectUser),
                                          static_cast<bool>(OnSelectUserToGift));
  // id and nick are copies, so the second callback gets the same user even if the first one
  // changes the list.
  const std::string nick = entry->nick;
  if (click.selectUser) OnSelectUser(row, id, nick);
  if (click.selectToGift && OnSelectUserToGift) OnSelectUserToGift(row, id, nick);
}

void TUserListPanel::DoubleClick(int row) {
  const std::int32_t id = model_.RowUser(static_cast<std::size_t>(row));
  auto entry = model_.FindUserEntry(id);
  if (entry && id != model_.ownId && OnSelectUserToGift) OnSelectUserToGift(row, id, entry->nick);
}

void TUserListPanel::ContextMenu(int screenX, int screenY) {
  if (!PopupMenu || selectedRow() < 0) return;
  hint_.Hide();
  // Runs before Popup, so that the menu can be prepared for the selected user, whom
  // GetSelectedUser already returns.
  if (OnMenuPopup) OnMenuPopup();
  PopupMenu->Popup(list->hwnd(), screenX, screenY);
}

std::string TUserListPanel::HintAt(int x, int y) const {
  const int row = list->RowAt(y), column = list->ColumnAt(x);
  if (row < 0 || column < 0) return {};
  auto entry = model_.FindUserEntry(model_.RowUser(static_cast<std::size_t>(row)));
  return entry ? UserHint(*entry, column) : std::string();
}

void TUserListPanel::MouseOver(int x, int y) {
  const std::string text = HintAt(x, y);
  if (text.empty()) {
    MouseLeft();
    return;
  }
  // While the text stays the same the hint stays where it first appeared; otherwise each mouse
  // move would place it again.
  if (text == hintText_ && hint_.shown()) return;
  hintText_ = text;
  POINT p{x, y};
  ClientToScreen(list->hwnd(), &p);
  hint_.ShowAt(p.x, p.y + win::CursorHeight(), text);
}

void TUserListPanel::MouseLeft() {
  hintText_.clear();
  hint_.Hide();
}

// Refreshes the whole list even for a single row, since the rows below it shift and their odd and
// even colours swap.
void TUserListPanel::RowsChanged() {
  if (list) list->UpdateScrollBar();
}

void TUserListPanel::InsertRow(std::size_t, const TUserEntry&) { RowsChanged(); }
void TUserListPanel::DeleteRow(std::size_t) { RowsChanged(); }
void TUserListPanel::UpdateRow(std::size_t index, const TUserEntry&) {
  if (!list) return;
  const int row = static_cast<int>(index) - list->topRow();
  // Covers just the changed row: index 12 with topRow 10 gives 44 to 66. The width of 10000
  // reaches past the right edge, where Windows clips it. No erase is asked for, as PaintRow fills
  // the background itself.
  RECT r{0, row * TUserRows::kRowHeight, 10000, (row + 1) * TUserRows::kRowHeight};
  if (list->hwnd() && row >= 0) InvalidateRect(list->hwnd(), &r, FALSE);
}
void TUserListPanel::ClearRows() { RowsChanged(); }

void TUserListPanel::SetCaptions(const std::string& all, const std::string& managers, const std::string& mic) {
  if (!tabs) return;
  tabs->SetPageCaption(0, all);
  tabs->SetPageCaption(1, managers);
  tabs->SetPageCaption(2, mic);
}

void TUserListPanel::SelectTab(int tab) {
  if (!tabs) return;
  // SetActivePage may fire OnChange, which would send the tab back to the model that is just
  // setting it; the flag breaks that loop.
  settingTab_ = true;
  tabs->SetActivePage(tab);
  settingTab_ = false;
}

}  // namespace rk
