/*
 * Holds tab pages, track and scroll bars, a popup menu, a hint window and a timer, each
 * independent of the others. The bars take their parent's scroll messages through Reflect, while
 * PageControl handles its tab strip's notifications itself. HintWindow and Timer register a window
 * class on first use and find their object through the window's user data. Menu and timer handlers
 * are copied before they run, so a handler may change its source.
 */
#include "ui/win/Misc.h"

#include <commctrl.h>

#include <algorithm>

#include "ui/win/Application.h"
#include "ui/win/Form.h"

namespace rk::ui {

// PageControl

PageControl::PageControl(Control* parent) : Control(parent) {
  CreateOwn(WS_VISIBLE | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT);
  // The strip is a bare window and not a Control, so its notifications are handled in Handle
  // below. Pages are its siblings, which is why their stacking order matters.
  tabs_ = CreateWindowExW(0, WC_TABCONTROLW, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP, 0, 0, 10, 10,
                          hwnd_, nullptr, GetModuleHandleW(nullptr), nullptr);
  SendMessageW(tabs_, WM_SETFONT, reinterpret_cast<WPARAM>(fontHandle()), TRUE);
}

Panel* PageControl::AddPage(const std::string& caption) {
  std::wstring w = Wide(caption);
  TCITEMW it{};
  it.mask = TCIF_TEXT;
  it.pszText = w.data();
  SendMessageW(tabs_, TCM_INSERTITEMW, pages_.size(), reinterpret_cast<LPARAM>(&it));
  auto* p = new Panel(this);
  pages_.push_back(p);
  // The page gets its size first. Then SetActivePage either shows page 0, if none was active, or
  // keeps the current page and hides the new one.
  Layout();
  SetActivePage(active_ < 0 ? 0 : active_);
  return p;
}

// TCM_SETCURSEL sends no TCN_SELCHANGE, so a call from code does not raise OnChange. An index out
// of range changes nothing.
void PageControl::SetActivePage(int index) {
  if (index < 0 || index >= pageCount()) return;
  active_ = index;
  SendMessageW(tabs_, TCM_SETCURSEL, index, 0);
  for (int i = 0; i < pageCount(); ++i) pages_[static_cast<size_t>(i)]->SetVisible(i == index);
  // Raises the page above the tab strip, which covers the whole client area and would otherwise
  // paint over it.
  SetWindowPos(pages_[static_cast<size_t>(index)]->hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void PageControl::Layout() {
  RECT rc;
  GetClientRect(hwnd_, &rc);
  MoveWindow(tabs_, 0, 0, rc.right, rc.bottom, TRUE);
  RECT inner = rc;
  // FALSE turns the strip's full rectangle into the area left below the tabs, where all pages are
  // placed.
  SendMessageW(tabs_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&inner));
  for (Panel* p : pages_) MoveWindow(p->hwnd(), inner.left, inner.top, inner.right - inner.left, inner.bottom - inner.top, TRUE);
}

LRESULT PageControl::Handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
  if (msg == WM_SIZE) {
    Layout();
    handled = true;
    return 0;
  }
  if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lp)->hwndFrom == tabs_ && reinterpret_cast<NMHDR*>(lp)->code == TCN_SELCHANGE) {
    SetActivePage(static_cast<int>(SendMessageW(tabs_, TCM_GETCURSEL, 0, 0)));
    if (OnChange) OnChange();
    handled = true;
    return 0;
  }
  return Control::Handle(msg, wp, lp, handled);
}

// TrackBar

TrackBar::TrackBar(Control* parent, bool vertical) : Control(parent) {
  CreateSystem(TRACKBAR_CLASSW, WS_VISIBLE | WS_TABSTOP | (vertical ? TBS_VERT : TBS_HORZ) | TBS_NOTICKS);
}

void TrackBar::SetRange(int min, int max) {
  // Only the second message redraws, so the bar is painted once with both limits set.
  SendMessageW(hwnd_, TBM_SETRANGEMIN, FALSE, min);
  SendMessageW(hwnd_, TBM_SETRANGEMAX, TRUE, max);
}

void TrackBar::SetPosition(int pos) { SendMessageW(hwnd_, TBM_SETPOS, TRUE, pos); }
int TrackBar::position() const { return static_cast<int>(SendMessageW(hwnd_, TBM_GETPOS, 0, 0)); }

bool TrackBar::Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  if (msg != WM_HSCROLL && msg != WM_VSCROLL) return false;
  // TB_ENDTRACK marks the end of a movement already reported, so it raises no further OnChange.
  if (LOWORD(wp) != TB_ENDTRACK && OnChange) OnChange();
  return true;
}

// ScrollBar

ScrollBar::ScrollBar(Control* parent, bool vertical) : Control(parent), vertical_(vertical) {
  CreateSystem(L"SCROLLBAR", WS_VISIBLE | (vertical ? SBS_VERT : SBS_HORZ));
}

// Raising max to min keeps the std::clamp in SetPosition valid, which needs min_ <= max_.
void ScrollBar::SetRange(int min, int max, int page) {
  min_ = min;
  max_ = std::max(min, max);
  page_ = std::max(page, 1);
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE, min_, max_, static_cast<UINT>(page_), 0, 0};
  SetScrollInfo(hwnd_, SB_CTL, &si, TRUE);
}

void ScrollBar::SetPosition(int pos) {
  SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, std::clamp(pos, min_, max_), 0};
  SetScrollInfo(hwnd_, SB_CTL, &si, TRUE);
}

int ScrollBar::position() const {
  SCROLLINFO si{sizeof si, SIF_POS};
  GetScrollInfo(hwnd_, SB_CTL, &si);
  return si.nPos;
}

// A scroll bar control does not move its own thumb: the new position is worked out here, limited,
// and set. OnChange is raised only if it differs from the old one.
bool ScrollBar::Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  if (msg != WM_HSCROLL && msg != WM_VSCROLL) return false;
  SCROLLINFO si{sizeof si, SIF_ALL};
  GetScrollInfo(hwnd_, SB_CTL, &si);
  // The wider type keeps a page step near the int limits from overflowing before the clamp.
  long long pos = si.nPos;
  switch (LOWORD(wp)) {
    case SB_LINEUP: pos -= 1; break;
    case SB_LINEDOWN: pos += 1; break;
    case SB_PAGEUP: pos -= page_; break;
    case SB_PAGEDOWN: pos += page_; break;
    case SB_THUMBTRACK: case SB_THUMBPOSITION: pos = si.nTrackPos; break;  // 32-bit, unlike the message's
    case SB_TOP: pos = min_; break;
    case SB_BOTTOM: pos = max_; break;
    // Other codes, such as the end of scrolling, move nothing.
    default: return true;
  }
  // The last position still shows a full page: range 0 to 99 with page 10 stops at 90, so a page
  // down from 85 gives 90, not 95. If the page exceeds the range, the limit is min_.
  const long long top = std::max<long long>(min_, static_cast<long long>(max_) - page_ + 1);
  pos = std::clamp<long long>(pos, min_, top);
  if (pos != si.nPos) {
    SetPosition(static_cast<int>(pos));
    if (OnChange) OnChange();
  }
  return true;
}

// PopupMenu

HMENU PopupMenu::Build(const std::vector<Item>& list, std::vector<const Item*>& byId) {
  HMENU m = CreatePopupMenu();
  for (const Item& it : list) {
    if (it.caption == "-") {
      AppendMenuW(m, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    std::wstring w = Wide(it.caption);
    MENUITEMINFOW mi{sizeof mi};
    mi.fMask = MIIM_STRING | MIIM_STATE | MIIM_FTYPE | MIIM_ID;
    mi.fType = MFT_STRING | (it.radio ? MFT_RADIOCHECK : 0);
    mi.fState = (it.checked ? MFS_CHECKED : 0) | (it.enabled ? 0 : MFS_DISABLED);
    mi.dwTypeData = w.data();
    byId.push_back(&it);
    mi.wID = static_cast<UINT>(byId.size());
    if (!it.children.empty()) {
      mi.fMask |= MIIM_SUBMENU;
      mi.hSubMenu = Build(it.children, byId);
    }
    InsertMenuItemW(m, GetMenuItemCount(m), TRUE, &mi);
  }
  return m;
}

bool PopupMenu::Popup(HWND owner, int x, int y) {
  std::vector<const Item*> byId;
  HMENU m = Build(items, byId);
  // Bringing the owner to the front and posting an empty message afterwards is the usual way to
  // make the menu close when the user clicks elsewhere.
  SetForegroundWindow(owner);
  UINT id = static_cast<UINT>(TrackPopupMenuEx(m, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, x, y, owner, nullptr));
  PostMessageW(owner, WM_NULL, 0, 0);
  bool chosen = false;
  // Id 0 means the menu was dismissed. An entry without a handler still counts as chosen.
  if (id > 0 && id <= byId.size()) {
    std::function<void()> fn = byId[id - 1]->OnClick;  // a handler may change the items
    chosen = true;
    if (fn) GuardedVoid("menu command", fn);
  }
  // Destroys the submenus too, as they are attached to their entries.
  DestroyMenu(m);
  return chosen;
}

// HintWindow

HintWindow::HintWindow() {
  static bool registered = false;
  if (!registered) {
    WNDCLASSW wc{};
    wc.style = CS_DROPSHADOW;
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    wc.lpszClassName = L"RkUiHint";
    RegisterClassW(&wc);
    registered = true;
  }
  hwnd_ = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, L"RkUiHint", L"", WS_POPUP | WS_BORDER,
                          0, 0, 10, 10, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  // Messages sent during creation come before this, so Proc must cope with a null object.
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

HintWindow::~HintWindow() {
  if (hwnd_) DestroyWindow(hwnd_);
}

LRESULT CALLBACK HintWindow::Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto* self = reinterpret_cast<HintWindow*>(GetWindowLongPtrW(h, GWLP_USERDATA));
  // Clicking the hint must not take the activation away from the window in use.
  if (m == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
  if (m == WM_PAINT && self) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT rc;
    GetClientRect(h, &rc);
    FillRect(dc, &rc, GetSysColorBrush(COLOR_INFOBK));
    SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
    HGDIOBJ old = SelectObject(dc, Application::Instance() ? Application::Instance()->Font("宋体,9,0,0,0,0") : GetStockObject(DEFAULT_GUI_FONT));
    InflateRect(&rc, -3, -2);
    DrawTextW(dc, self->text_.c_str(), -1, &rc, DT_NOPREFIX);
    SelectObject(dc, old);
    EndPaint(h, &ps);
    return 0;
  }
  return DefWindowProcW(h, m, w, l);
}

void HintWindow::ShowAt(int x, int y, const std::string& gbk) {
  text_ = Wide(gbk);
  HDC dc = GetDC(hwnd_);
  // Must be the font Proc paints with, or the measured size would not fit the text.
  HGDIOBJ old = SelectObject(dc, Application::Instance() ? Application::Instance()->Font("宋体,9,0,0,0,0") : GetStockObject(DEFAULT_GUI_FONT));
  RECT r{0, 0, 400, 0};
  DrawTextW(dc, text_.c_str(), -1, &r, DT_CALCRECT | DT_NOPREFIX);
  SelectObject(dc, old);
  ReleaseDC(hwnd_, dc);
  // The extra 8 and 6 pixels cover Proc's margins of 3 and 2 on each side plus a 1-pixel border:
  // text of 100 x 12 gives a window of 108 x 18, with 100 x 12 left for drawing.
  SetWindowPos(hwnd_, HWND_TOPMOST, x, y, r.right + 8, r.bottom + 6, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  InvalidateRect(hwnd_, nullptr, TRUE);
}

void HintWindow::Hide() { ShowWindow(hwnd_, SW_HIDE); }

// Timer

Timer::Timer(std::uint32_t intervalMs, bool enabled) : alive_(std::make_shared<bool>(true)) {
  static bool registered = false;
  if (!registered) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"RkUiTimer";
    RegisterClassW(&wc);
    registered = true;
  }
  // A message-only window is never shown and serves just to receive WM_TIMER.
  hwnd_ = CreateWindowExW(0, L"RkUiTimer", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // The interval is stored while the rules are off, and the wanted state is set last.
  rules_.SetEnabled(false);
  rules_.SetInterval(intervalMs);
  SetEnabled(enabled);
}

// Clearing the shared flag tells a Tick still running on this object not to touch it again. The
// user data is cleared before the window goes, so Proc finds no object.
Timer::~Timer() {
  *alive_ = false;
  if (hwnd_) {
    KillTimer(hwnd_, 1);
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
}

// Arming a running timer restarts it, as SetTimer with the same id replaces the old one.
void Timer::Apply(TimerRules::Action a) {
  if (!hwnd_) return;
  if (a == TimerRules::Action::Arm) SetTimer(hwnd_, 1, rules_.interval(), nullptr);
  else if (a == TimerRules::Action::Disarm) KillTimer(hwnd_, 1);
}

LRESULT CALLBACK Timer::Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_TIMER) {
    if (auto* self = reinterpret_cast<Timer*>(GetWindowLongPtrW(h, GWLP_USERDATA))) self->Tick();
    return 0;
  }
  return DefWindowProcW(h, m, w, l);
}

// rules_ decides whether this tick may run and, after the handler, what happens to the system
// timer. The local copy of the flag outlives the object, so it is checked before any member is
// used again.
void Timer::Tick() {
  if (!rules_.BeginTick()) return;
  std::shared_ptr<bool> alive = alive_;  // the handler may delete the timer
  std::function<void()> fn = OnTimer;
  if (fn) GuardedVoid("timer", fn);
  if (*alive) Apply(rules_.EndTick());
}

}  // namespace rk::ui
