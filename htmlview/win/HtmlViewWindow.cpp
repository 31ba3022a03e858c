/*
 * Shows an HTML document in a child window with scrolling, selection, links, tooltips, marquees
 * and animated pictures. Window messages reach Handle through WndProc; page operations change the
 * document, then bring scroll bar, timers and invalidation up to date. Painting goes through a
 * back buffer: backCurrent_ says it holds the page at backScroll_, and rows from backFresh_ down
 * still need painting, which lets an append repaint only its new rows. Any other change of what is
 * shown has to go through InvalidateAll. Document coordinates are view coordinates plus scrollY_.
 */
#include "htmlview/win/HtmlViewWindow.h"

#include <algorithm>
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <commctrl.h>
#include <gdiplus.h>
#include <windowsx.h>

#include "shared/TextCodec.h"

namespace rk::html::win {

namespace {
constexpr int kLineStep = 16;

// A COLORREF keeps red in the low byte, so 0xFF8000 becomes 0x0080FF.
COLORREF ToColorRef(std::uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// Edges are exclusive: a box that merely touches the rectangle does not count as intersecting.
bool Intersects(const Box& b, int dx, int dy, const RECT& r) {
  return b.x + dx < r.right && b.x + dx + b.w > r.left && b.y + dy < r.bottom && b.y + dy + b.h > r.top;
}

// The nearest element with a title wins, even when that title is empty, so an inner empty title
// hides an outer one.
const std::u16string* TitleOf(const Node* n) {
  for (; n; n = n->parent())
    if (n->IsElement())
      if (const auto* t = n->Attr(u"title")) return t;
  return nullptr;
}
}  // namespace

HtmlViewWindow::HtmlViewWindow(std::u16string programFolder)
    : doc_(measurer_, &pictures_, std::move(programFolder)) {}

HtmlViewWindow::~HtmlViewWindow() {
  if (tooltip_) DestroyWindow(tooltip_);
  if (hwnd_) {
    // Cut the link to this object first: the messages DestroyWindow sends then go to
    // DefWindowProcW and not into a half-destroyed view. If the window went away earlier,
    // WM_NCDESTROY has already cleared hwnd_ and tooltip_.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
}

HWND HtmlViewWindow::Create(HWND parent, int x, int y, int width, int height, int id) {
  HINSTANCE inst = GetModuleHandleW(nullptr);
  static bool registered = false;
  if (!registered) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &HtmlViewWindow::WndProc;
    wc.hInstance = inst;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kClassName;
    registered = RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  }
  // The last argument carries this object to WM_NCCREATE, where WndProc stores it, so hwnd_ is
  // already set for the messages sent during creation.
  hwnd_ = CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_CLIPCHILDREN | WS_TABSTOP, x, y,
                          width, height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), inst, this);
  if (!hwnd_) return nullptr;
  tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr, inst, nullptr);
  if (tooltip_) {
    TOOLINFOW ti{};
    ti.cbSize = sizeof(ti);
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = hwnd_;
    ti.uId = reinterpret_cast<UINT_PTR>(hwnd_);
    ti.lpszText = const_cast<wchar_t*>(L"");
    SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    // The tooltip starts inactive, and UpdateTooltip turns it on once the mouse is over something
    // with a title.
    SendMessageW(tooltip_, TTM_ACTIVATE, FALSE, 0);
  }
  RECT rc;
  GetClientRect(hwnd_, &rc);
  // The viewport is kept at 1 x 1 or larger, even for a window created with no client area.
  doc_.SetViewport(std::max<int>(1, rc.right), std::max<int>(1, rc.bottom));
  UpdateScrollBar();
  return hwnd_;
}

int HtmlViewWindow::ClientHeight() const {
  RECT rc{};
  if (hwnd_) GetClientRect(hwnd_, &rc);
  return rc.bottom;
}

// A page 1000 high in a view 300 high scrolls to 700 at most; a page shorter than the view gives
// 0.
int HtmlViewWindow::MaxScroll() { return std::max(0, doc_.ScrollHeight() - ClientHeight()); }

// Brings the scroll bar in line with the page and clamps scrollY_ to what the page allows. With
// redrawNow false the new values are set at once but the bar is drawn later by a timer, so a run
// of appends shares one redraw.
void HtmlViewWindow::UpdateScrollBar(bool redrawNow) {
  if (!hwnd_) return;
  // A page whose body hides its overflow (tip bar, room note) has no scroll bar and does not scroll.
  bool hidden = doc_.RootBox().clip;
  if (hidden != scrollBarHidden_) {
    scrollBarHidden_ = hidden;
    ShowScrollBar(hwnd_, SB_VERT, hidden ? FALSE : TRUE);  // may resize the client area
  }
  if (hidden) {
    scrollY_ = 0;
    return;
  }
  scrollY_ = std::clamp(scrollY_, 0, MaxScroll());
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
  si.nMin = 0;
  // The range is inclusive: for height 1000 and page size 300, Windows allows positions up to 999
  // - 300 + 1 = 700, the same as MaxScroll.
  si.nMax = std::max(0, doc_.ScrollHeight() - 1);
  si.nPage = static_cast<UINT>(ClientHeight());
  si.nPos = scrollY_;
  if (!redrawNow && !scrollBarPending_)
    scrollBarPending_ = SetTimer(hwnd_, kScrollBarTimer, kScrollBarDelayMs, nullptr) != 0;
  // If no timer could be started, nothing would draw the bar later, so it is drawn now.
  redrawNow = redrawNow || !scrollBarPending_;
  SetScrollInfo(hwnd_, SB_VERT, &si, redrawNow ? TRUE : FALSE);
  if (redrawNow && scrollBarPending_) {
    KillTimer(hwnd_, kScrollBarTimer);
    scrollBarPending_ = false;
  }
}

// Starts or stops the marquee and animation timers only when the need has changed. The flags
// mirror the running timers; calling SetTimer each time would restart the interval and could keep
// it from ever elapsing.
void HtmlViewWindow::UpdateTimers() {
  if (!hwnd_) return;
  bool visible = IsWindowVisible(hwnd_) != FALSE;
  bool marquees = visible && !doc_.layout().marquees().empty();
  if (marquees != marqueeTimerOn_) {
    if (marquees) SetTimer(hwnd_, kMarqueeTimer, 60, nullptr);
    else KillTimer(hwnd_, kMarqueeTimer);
    marqueeTimerOn_ = marquees;
  }
  bool animation = visible && animatedVisible_;
  if (animation != animationTimerOn_) {
    if (animation) SetTimer(hwnd_, kAnimationTimer, 50, nullptr);
    else KillTimer(hwnd_, kAnimationTimer);
    animationTimerOn_ = animation;
  }
}

void HtmlViewWindow::StopTimers() {
  if (hwnd_) {
    KillTimer(hwnd_, kMarqueeTimer);
    KillTimer(hwnd_, kAnimationTimer);
    KillTimer(hwnd_, kScrollBarTimer);
  }
  marqueeTimerOn_ = animationTimerOn_ = scrollBarPending_ = false;
  // Zero means no previous tick, so the first marquee step after a pause counts as 60 ms and not
  // as the whole pause.
  lastTick_ = 0;
}

void HtmlViewWindow::Refresh() {
  if (!hwnd_) return;
  UpdateScrollBar();
  UpdateTimers();
  InvalidateAll();
  if (onRefresh) onRefresh();
}

// The page operations keep their failures (out of memory on a monstrous page) to themselves: the
// page keeps what it could take and the caller carries on.
void HtmlViewWindow::LoadPage(std::string_view bytes) {
  try {
    doc_.LoadPage(bytes);
    scrollY_ = 0;
    Refresh();
  } catch (...) {
  }
}

// Records what is on screen before an append, for InvalidateAppended to compare with. It has to be
// taken before the document changes, and it needs a window.
HtmlViewWindow::Shown HtmlViewWindow::Showing() {
  Shown s;
  const Box& root = doc_.RootBox();
  s.scrollY = scrollY_;
  s.generation = doc_.layout().generation();
  // The body's last line is laid out again when an append continues it.
  s.stableBottom = root.children.empty() ? 0 : root.children.back()->y;
  GetClientRect(hwnd_, &s.client);
  return s;
}

void HtmlViewWindow::InvalidateAll() {
  backCurrent_ = false;
  if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
}

// Decides whether the back buffer can be reused after an append. It can if the view is unchanged
// apart from a downward scroll smaller than its height; otherwise everything is painted again.
void HtmlViewWindow::InvalidateAppended(const Shown& before) {
  RECT rc{};
  GetClientRect(hwnd_, &rc);
  const Box& root = doc_.RootBox();
  const int delta = scrollY_ - before.scrollY;
  TextPosition a, b;
  const bool selected = doc_.Selection(a, b);
  // Anything that moves with the view or by itself, a page laid out anew or a back buffer that does
  // not show the page as it was: painted in full.
  bool moved = !backCurrent_ || backScroll_ != before.scrollY || !back_.Fits(rc.right, rc.bottom) ||
               before.generation != doc_.layout().generation() || !EqualRect(&rc, &before.client) ||
               !root.backgroundImage.empty() || !doc_.layout().marquees().empty() || delta < 0 ||
               delta >= rc.bottom || selected != hasSel_ || (selected && (a != selStart_ || b != selEnd_));
  if (moved) {
    InvalidateAll();
    return;
  }
  // The back buffer moves up with the page; what the append laid out and what came into view are
  // painted at the next paint, which shows the whole buffer.
  if (delta > 0) BitBlt(back_.dc(), 0, 0, rc.right, rc.bottom - delta, back_.dc(), 0, delta, SRCCOPY);
  backScroll_ = scrollY_;
  // The first stale row is the smallest of three: rows still unpainted from earlier appends, rows
  // uncovered by the scroll, and the old last child, which may have been laid out again. In a
  // fully painted view 300 high, scrolling by 16 gives 284; if that child now starts at row 250,
  // painting starts at 250.
  backFresh_ = std::min({backFresh_ - delta, rc.bottom - delta, static_cast<LONG>(before.stableBottom - scrollY_)});
  backFresh_ = std::max<LONG>(backFresh_, 0);
  InvalidateRect(hwnd_, nullptr, FALSE);
}

void HtmlViewWindow::AppendFragment(std::string_view gbk) {
  try {
    // Without a window only the document and the scroll position are updated, and there is nothing
    // to compare or invalidate.
    std::optional<Shown> before;
    if (hwnd_) before = Showing();
    doc_.AppendFragment(gbk);
    // The append has to come first, because MaxScroll depends on the new page height.
    if (autoScroll_) scrollY_ = MaxScroll();
    if (!before) return;
    UpdateScrollBar(false);
    UpdateTimers();
    InvalidateAppended(*before);
    if (onRefresh) onRefresh();
  } catch (...) {
  }
}

void HtmlViewWindow::ClearBody() {
  try {
    doc_.ClearBody();
    scrollY_ = 0;
    if (!hwnd_) return;
    UpdateScrollBar(false);
    UpdateTimers();
    InvalidateAll();
    if (onRefresh) onRefresh();
  } catch (...) {
  }
}

void HtmlViewWindow::SetBodyInnerHtml(std::string_view gbk) {
  try {
    doc_.SetBodyInnerHtml(gbk);
    Refresh();
  } catch (...) {
  }
}

void HtmlViewWindow::ScrollTo(int y) {
  // A page with its scroll bar hidden stays at the top, whatever position is asked for.
  scrollY_ = scrollBarHidden_ ? 0 : std::clamp(y, 0, MaxScroll());
  Refresh();
}

void HtmlViewWindow::SelectAll() {
  doc_.SelectAll();
  InvalidateAll();
}

// Puts the text on the clipboard as UTF-16 and again as GBK bytes, each with its terminator.
// Opening is tried ten times, 20 ms apart, so the caller can be held up for about 200 ms. False
// means that the clipboard stayed closed to us or refused a format.
bool SetClipboardText(HWND owner, const std::u16string& text) {
  // Another program may hold the clipboard for a moment.
  bool open = false;
  for (int attempt = 0; attempt < 10 && !(open = OpenClipboard(owner) != FALSE); ++attempt) Sleep(20);
  if (!open) return false;
  EmptyClipboard();
  bool ok = true;
  size_t bytes = (text.size() + 1) * sizeof(char16_t);
  if (HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
    void* p = GlobalLock(h);
    memcpy(p, text.c_str(), bytes);
    GlobalUnlock(h);
    // Once SetClipboardData succeeds the memory belongs to the system; it is ours to free only
    // after a failure.
    if (!SetClipboardData(CF_UNICODETEXT, h)) {
      GlobalFree(h);
      ok = false;
    }
  }
  std::string gbk = Utf16ToGbk(text);
  if (HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, gbk.size() + 1)) {
    void* p = GlobalLock(h);
    memcpy(p, gbk.c_str(), gbk.size() + 1);
    GlobalUnlock(h);
    if (!SetClipboardData(CF_TEXT, h)) {
      GlobalFree(h);
      ok = false;
    }
  }
  CloseClipboard();
  return ok;
}

bool HtmlViewWindow::CopySelection() {
  std::u16string text = doc_.SelectedText16();
  // An empty selection leaves the clipboard's present contents alone.
  if (text.empty()) return false;
  return SetClipboardText(hwnd_, text);
}

Node* HtmlViewWindow::HitTest(int x, int y) { return doc_.HitTest(x, y + scrollY_); }

bool HtmlViewWindow::HandleMessage(const MSG& msg) {
  return HandleMessage(msg, (GetKeyState(VK_CONTROL) & 0x8000) != 0);
}

// Returns true when the message is used up here and must not be processed further. F5 and Ctrl+F
// are swallowed without effect, Ctrl+A selects all, and Ctrl+C is used up even when there is
// nothing to copy. The letter keys without Ctrl are passed on.
bool HtmlViewWindow::HandleMessage(const MSG& msg, bool ctrl) {
  if (msg.message == WM_RBUTTONDBLCLK) return true;
  if (msg.message == WM_RBUTTONDOWN) {
    POINT pt{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
    // The message may have been sent to another window; the handler gets the point in this view's
    // client coordinates.
    if (msg.hwnd != hwnd_) MapWindowPoints(msg.hwnd, hwnd_, &pt, 1);
    // A copy runs: the owner may close the view from its menu.
    if (onRightButton) {
      auto handler = onRightButton;
      handler(pt);
    }
    return true;
  }
  if (msg.message != WM_KEYDOWN) return false;
  switch (msg.wParam) {
    case VK_F5: return true;
    case 'A':
      if (!ctrl) return false;
      SelectAll();
      return true;
    case 'C':
      if (!ctrl) return false;
      if (doc_.CanCopy()) CopySelection();
      return true;
    case 'F': return ctrl;
    default: return false;
  }
}

void HtmlViewWindow::UpdateTooltip(const Node* element) {
  if (!tooltip_) return;
  const std::u16string* title = TitleOf(element);
  std::u16string text = title ? *title : std::u16string();
  // Mouse moves come in quick succession, so the tooltip is touched only when its text changes.
  if (text == tooltipText_) return;
  tooltipText_ = text;
  TOOLINFOW ti{};
  ti.cbSize = sizeof(ti);
  ti.hwnd = hwnd_;
  ti.uId = reinterpret_cast<UINT_PTR>(hwnd_);
  ti.lpszText = reinterpret_cast<wchar_t*>(tooltipText_.data());
  SendMessageW(tooltip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
  SendMessageW(tooltip_, TTM_ACTIVATE, text.empty() ? FALSE : TRUE, 0);
}

void HtmlViewWindow::OnMouseMove(int x, int y, bool dragging) {
  if (!tracking_) {
    // A leave request is good for one WM_MOUSELEAVE, which clears tracking_ so that the next move
    // asks again.
    TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE, hwnd_, 0};
    tracking_ = TrackMouseEvent(&tme) != FALSE;
  }
  int docY = y + scrollY_;
  auto& mq = doc_.layout().marquees();
  int over = doc_.layout().MarqueeAt(x, docY);
  // Only the marquee under the mouse can be paused, and only if it stops on hover; the others run
  // on.
  for (size_t i = 0; i < mq.size(); ++i) mq[i]->marquee->paused = static_cast<int>(i) == over && mq[i]->marquee->stopOnHover;
  Node* hit = doc_.HitTest(x, docY);
  UpdateTooltip(hit);
  if (dragging && selecting_) {
    // Horizontal and vertical distance are added: a move of (1, 1) still counts as a click, (2, 1)
    // makes 3 and is a drag, which keeps the button release from opening a link.
    if (std::abs(x - down_.x) + std::abs(y - down_.y) > 2) dragged_ = true;
    doc_.SetSelection(doc_.PositionAt(down_.x, down_.y + scrollY_), doc_.PositionAt(x, docY));
    // Mouse capture delivers moves outside the window too; each one above or below the view
    // scrolls by one line step.
    if (y < 0) ScrollTo(scrollY_ - kLineStep);
    else if (y > ClientHeight()) ScrollTo(scrollY_ + kLineStep);
    InvalidateAll();
  }
}

LRESULT CALLBACK HtmlViewWindow::WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    static_cast<HtmlViewWindow*>(cs->lpCreateParams)->hwnd_ = hwnd;
  }
  // Messages that arrive before WM_NCCREATE or after WM_NCDESTROY find no object and get the
  // default handling.
  auto* self = reinterpret_cast<HtmlViewWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
  // Exceptions must not leave a window procedure, since the caller is the system. The fallback
  // uses the hwnd parameter and touches no member.
  try {
    return self->Handle(msg, wp, lp);
  } catch (...) {
    return DefWindowProcW(hwnd, msg, wp, lp);
  }
}

LRESULT HtmlViewWindow::Handle(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    // Claiming the background as erased avoids flicker; the back buffer covers the area in one
    // copy.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd_, &ps);
      PaintArea(dc, ps.rcPaint);
      EndPaint(hwnd_, &ps);
      ++paints_;
      // Only painting finds out whether an animated picture is in view, so the animation timer is
      // settled afterwards.
      UpdateTimers();
      return 0;
    }
    case WM_PRINTCLIENT: Paint(reinterpret_cast<HDC>(wp)); return 0;
    case WM_SIZE:
      doc_.SetViewport(std::max<int>(1, LOWORD(lp)), std::max<int>(1, HIWORD(lp)));
      // This follows SetViewport, because a new width can change the page height and with it the
      // bottom position.
      if (autoScroll_) scrollY_ = MaxScroll();
      Refresh();
      return 0;
    case WM_SHOWWINDOW:
      if (!wp) {
        StopTimers();
      } else {
        // The message is posted because the window is not yet visible while WM_SHOWWINDOW is
        // handled, and the timer branch would stop everything.
        PostMessageW(hwnd_, WM_TIMER, kAnimationTimer, 0);  // repaints, which starts what is needed
      }
      break;
    case WM_TIMER: {
      // A child window gets no WM_SHOWWINDOW when its parent is hidden, so the ticks check for
      // themselves. The next paint starts the timers again.
      if (!IsWindowVisible(hwnd_)) {
        StopTimers();
        return 0;
      }
      if (wp == kScrollBarTimer) {
        UpdateScrollBar();
        return 0;
      }
      if (wp == kMarqueeTimer) {
        DWORD now = GetTickCount();
        // Unsigned subtraction stays right when the tick count wraps. The step is then held to one
        // second, so a long stall does not make the marquees jump.
        int elapsed = lastTick_ ? static_cast<int>(now - lastTick_) : 60;
        lastTick_ = now;
        if (doc_.StepMarquees(std::clamp(elapsed, 0, 1000))) InvalidateAll();
      } else if (wp == kAnimationTimer) {
        InvalidateAll();
      }
      return 0;
    }
    case WM_VSCROLL: {
      SCROLLINFO si{};
      si.cbSize = sizeof(si);
      si.fMask = SIF_ALL;
      GetScrollInfo(hwnd_, SB_VERT, &si);
      int y = scrollY_;
      switch (LOWORD(wp)) {
        case SB_LINEUP: y -= kLineStep; break;
        case SB_LINEDOWN: y += kLineStep; break;
        case SB_PAGEUP: y -= ClientHeight(); break;
        case SB_PAGEDOWN: y += ClientHeight(); break;
        // nTrackPos has 32 bits, while the position in wp has only 16 and would wrap on long
        // pages.
        case SB_THUMBTRACK: case SB_THUMBPOSITION: y = si.nTrackPos; break;
        case SB_TOP: y = 0; break;
        case SB_BOTTOM: y = MaxScroll(); break;
        default: break;
      }
      ScrollTo(y);
      return 0;
    }
    case WM_MOUSEWHEEL: {
      int delta = GET_WHEEL_DELTA_WPARAM(wp);
      // One wheel notch is 120 and scrolls 3 * 16 = 48 pixels; a fine wheel sending 40 scrolls 16.
      // A positive delta moves towards the top.
      ScrollTo(scrollY_ - delta * 3 * kLineStep / WHEEL_DELTA);
      return 0;
    }
    case WM_SETCURSOR:
      if (LOWORD(lp) == HTCLIENT) {
        POINT pt;
        GetCursorPos(&pt);
        ScreenToClient(hwnd_, &pt);
        bool link = HtmlDocument::LinkOf(HitTest(pt.x, pt.y)) != nullptr;
        SetCursor(LoadCursor(nullptr, link ? IDC_HAND : IDC_ARROW));
        return TRUE;
      }
      break;
    case WM_LBUTTONDOWN: {
      SetFocus(hwnd_);
      SetCapture(hwnd_);
      selecting_ = true;
      dragged_ = false;
      down_ = {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      const Node* link = HtmlDocument::LinkOf(HitTest(down_.x, down_.y));
      // The link's address is kept and not its node, since the page may change before the button
      // comes up.
      downHref_ = link ? HtmlDocument::Attribute(*link, "href") : std::nullopt;
      doc_.ClearSelection();
      InvalidateAll();
      return 0;
    }
    case WM_MOUSEMOVE: OnMouseMove(GET_X_LPARAM(lp), GET_Y_LPARAM(lp), (wp & MK_LBUTTON) != 0); return 0;
    case WM_MOUSELEAVE:
      tracking_ = false;
      for (Box* b : doc_.layout().marquees()) b->marquee->paused = false;
      return 0;
    case WM_LBUTTONUP: {
      // A release without a press here, or after the capture was lost, is no click.
      if (!selecting_) return 0;
      selecting_ = false;
      ReleaseCapture();
      const Node* link = HtmlDocument::LinkOf(HitTest(GET_X_LPARAM(lp), GET_Y_LPARAM(lp)));
      std::optional<std::string> href = link ? HtmlDocument::Attribute(*link, "href") : std::nullopt;
      std::optional<std::string> down = std::move(downHref_);
      downHref_.reset();
      // Last: the owner may change the page or destroy the view from its handler.
      if (!dragged_ && href && href == down && onLinkClick) {
        auto handler = onLinkClick;
        handler(*href);
      }
      return 0;
    }
    // Another window took the mouse: the drag ends and the later button release is ignored.
    case WM_CAPTURECHANGED: selecting_ = false; return 0;
    case WM_KEYDOWN: case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK: {
      MSG m{hwnd_, msg, wp, lp, 0, {}};
      if (HandleMessage(m)) return 0;
      break;
    }
    // Inside a dialog this asks for arrow keys and characters, which the dialog would otherwise
    // use for navigation.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_DESTROY:
      StopTimers();
      break;
    case WM_NCDESTROY: {
      back_.Release();
      backCurrent_ = false;
      // The handle is kept in a local because the default handling still needs it after hwnd_ is
      // cleared. The tooltip is owned by this window and has been destroyed with it.
      HWND h = hwnd_;
      SetWindowLongPtrW(h, GWLP_USERDATA, 0);
      hwnd_ = nullptr;
      tooltip_ = nullptr;
      return DefWindowProcW(h, msg, wp, lp);
    }
    default: break;
  }
  return DefWindowProcW(hwnd_, msg, wp, lp);
}

// Returns a DC whose bitmap has exactly this size, or null on failure. A change of size discards
// the old picture, so callers must find out beforehand whether the contents were still good.
HDC HtmlViewWindow::BackBuffer::Fit(HDC target, int width, int height) {
  if (dc_ && w_ == width && h_ == height) return dc_;
  Release();
  dc_ = CreateCompatibleDC(target);
  if (!dc_) return nullptr;
  // A DIB section: text and pictures are drawn by the system's own renderer, the same everywhere.
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = width;
  // A negative height makes the rows run from top to bottom.
  bi.bmiHeader.biHeight = -height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  bmp_ = CreateDIBSection(target, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bmp_) bmp_ = CreateCompatibleBitmap(target, width, height);
  if (!bmp_) {
    Release();
    return nullptr;
  }
  old_ = SelectObject(dc_, bmp_);
  w_ = width;
  h_ = height;
  return dc_;
}

void HtmlViewWindow::BackBuffer::Release() noexcept {
  // GDI does not delete a bitmap that is selected into a DC, so the original one goes back in
  // first. Each step tolerates a missing object, which lets Fit call this when it is half built.
  if (dc_ && old_) SelectObject(dc_, old_);
  if (bmp_) DeleteObject(bmp_);
  if (dc_) DeleteDC(dc_);
  dc_ = nullptr;
  bmp_ = nullptr;
  old_ = nullptr;
  w_ = h_ = 0;
}

void HtmlViewWindow::Paint(HDC target) {
  RECT rc{};
  if (!hwnd_ || !GetClientRect(hwnd_, &rc)) return;
  backCurrent_ = false;  // all of it painted anew
  PaintArea(target, rc);
}

void HtmlViewWindow::PaintArea(HDC target, const RECT& area) {
  RECT rc{}, clip{};
  if (!hwnd_ || !GetClientRect(hwnd_, &rc) || rc.right <= 0 || rc.bottom <= 0) return;
  RECT shown{};
  if (!IntersectRect(&shown, &area, &rc)) return;
  // A back buffer that holds the page as shown needs only its fresh rows painted.
  const bool current = backCurrent_ && backScroll_ == scrollY_ && back_.Fits(rc.right, rc.bottom);
  // Fit may replace the bitmap with one of matching size and no contents, so whether the buffer is
  // current had to be settled before this call.
  HDC dc = back_.Fit(target, rc.right, rc.bottom);
  if (!dc) return;
  if (current) {
    // All the stale rows are painted, even if the requested area is smaller, because backFresh_ is
    // then set to mean that nothing is left. With no stale rows the clip is empty and only the
    // copy remains.
    clip = {0, backFresh_, rc.right, rc.bottom};
  } else {
    clip = shown;
    // A partial paint leaves the rest of the buffer out of date, so only a full one makes it
    // current.
    backCurrent_ = EqualRect(&shown, &rc) != FALSE;
    backScroll_ = scrollY_;
    animatedVisible_ = false;  // pictures kept from earlier paints keep it set
  }
  backFresh_ = rc.bottom;
  if (clip.top < clip.bottom) PaintInto(dc, clip);
  BitBlt(target, shown.left, shown.top, shown.right - shown.left, shown.bottom - shown.top, dc, shown.left, shown.top,
         SRCCOPY);
}

void HtmlViewWindow::PaintInto(HDC dc, const RECT& clip) {
  RECT rc{};
  GetClientRect(hwnd_, &rc);
  // The buffer's DC lives on between paints, so the clip region and text settings made here have
  // to be undone.
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
  const Box& root = doc_.RootBox();
  HBRUSH bg = CreateSolidBrush(root.hasBackground ? ToColorRef(root.background) : RGB(255, 255, 255));
  FillRect(dc, &clip, bg);
  DeleteObject(bg);
  // Kept for PaintBox, and also as a record of the selection now in the buffer, which
  // InvalidateAppended compares with the new one.
  hasSel_ = doc_.Selection(selStart_, selEnd_);
  {
    if (!root.backgroundImage.empty()) {
      // The page's picture: fixed to the view, centred, repeated (the room note's background).
      int w = 0, h = 0;
      if (pictures_.PictureSize(root.backgroundImage, w, h) && w > 0 && h > 0) {
        Gdiplus::Graphics g(dc);
        // The tiles start from a centred picture: a view 500 wide and a picture 200 wide put one
        // tile at x = 150.
        pictures_.FillTiled(g, root.backgroundImage, clip, (rc.right - w) / 2, (rc.bottom - h) / 2);
      }
    }
    SetBkMode(dc, TRANSPARENT);
    // Negative scrollY_ as the offset turns document rows into view rows.
    PaintBox(dc, root, 0, -scrollY_, clip);
  }
  RestoreDC(dc, saved);
}

Gdiplus::Font* HtmlViewWindow::TextFont(HDC dc, HFONT gdiFont) {
  // By the GDI font's definition: past its bound the measurer gives a spec the default face.
  LOGFONTW lf{};
  if (GetObjectW(gdiFont, sizeof lf, &lf) != sizeof lf) return nullptr;
  std::u16string key(reinterpret_cast<const char16_t*>(&lf), sizeof lf / sizeof(char16_t));
  auto it = textFonts_.find(key);
  if (it != textFonts_.end()) return it->second.get();
  // The whole map is dropped at its bound, so a returned pointer must not be kept beyond the next
  // call.
  if (textFonts_.size() >= kMaxTextFonts) textFonts_.clear();
  auto font = std::make_unique<Gdiplus::Font>(dc, gdiFont);
  // A font GDI+ cannot take is stored as null, so it is not tried again for each run and DrawRun
  // goes on using GDI for it.
  if (font->GetLastStatus() != Gdiplus::Ok) font.reset();
  return textFonts_.emplace(std::move(key), std::move(font)).first->second.get();
}

// Text through GDI+ at the laid-out advances: smoothed glyphs from the outlines at every size.
void HtmlViewWindow::DrawRun(HDC dc, const Box& b, size_t from, size_t to, int x, int baseline, std::uint32_t rgb) {
  // Only the characters inside the clip box: a run can be as long as its text.
  RECT clip{};
  // With advances of 8, x = 0 and a clip from 100 to 300, twelve characters are skipped and
  // drawing starts at 96 with the one that crosses the left edge; it ends after index 37, the
  // first to pass 300. Runs of 64 characters or fewer are drawn whole.
  if (GetClipBox(dc, &clip) != ERROR && to - from > 64) {
    int cx = x;
    size_t first = from;
    while (first < to && cx + b.advances[first] < clip.left) cx += b.advances[first++];
    size_t last = first;
    int ex = cx;
    while (last < to && ex <= clip.right) ex += b.advances[last++];
    x = cx;
    from = first;
    to = last;
  }
  if (to <= from) return;
  Gdiplus::Font* font = TextFont(dc, measurer_.Font(doc_.layout().font(b.font)));
  if (!font) {
    SetTextColor(dc, ToColorRef(rgb));
    std::vector<INT> dxs(b.advances.begin() + static_cast<long>(from), b.advances.begin() + static_cast<long>(to));
    // ExtTextOutW takes the top of the text here, so the box's own distance from top to baseline
    // is subtracted.
    ExtTextOutW(dc, x, baseline - (b.baseline - b.y), 0, nullptr, reinterpret_cast<LPCWSTR>(b.text.data() + from),
                static_cast<UINT>(to - from), dxs.data());
    return;
  }
  Gdiplus::Graphics g(dc);
  g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAliasGridFit);
  Gdiplus::SolidBrush brush(Gdiplus::Color(255, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
  std::vector<Gdiplus::PointF> at(to - from);
  float cx = static_cast<float>(x);
  // Each glyph is placed from the sum of the layout's advances, so the text lines up with the
  // selection rectangle and hit testing, whatever widths GDI+ would use.
  for (size_t i = from; i < to; ++i) {
    at[i - from] = Gdiplus::PointF(cx, static_cast<float>(baseline));
    cx += static_cast<float>(b.advances[i]);
  }
  g.DrawDriverString(reinterpret_cast<const UINT16*>(b.text.data() + from), static_cast<INT>(to - from), font, &brush,
                     at.data(), Gdiplus::DriverStringOptionsCmapLookup, nullptr);
  if (doc_.layout().font(b.font).underline) {
    Gdiplus::Pen pen(Gdiplus::Color(255, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
    g.DrawLine(&pen, static_cast<float>(x), static_cast<float>(baseline + 1), cx - 1, static_cast<float>(baseline + 1));
  }
}

// Paints a box and then its children, so children lie on top. dx and dy turn the box's coordinates
// into view coordinates, and clip is the visible part in view coordinates. Lines are entered
// without a test of their own, and their children are tested one by one.
void HtmlViewWindow::PaintBox(HDC dc, const Box& b, int dx, int dy, const RECT& clip) {
  if (b.kind != Box::Line && !Intersects(b, dx, dy, clip) && !b.marquee) return;
  switch (b.kind) {
    case Box::Text: {
      HGDIOBJ old = SelectObject(dc, measurer_.Font(doc_.layout().font(b.font)));
      int x = b.x + dx, y = b.y + dy;
      size_t selA = 0, selB = 0;
      // Boxes are compared by seq. A selection from box 3, offset 2, to box 5, offset 4, covers
      // box 3 from 2 on, all of box 4 and the first 4 characters of box 5.
      if (hasSel_ && b.seq >= selStart_.seq && b.seq <= selEnd_.seq) {
        selA = b.seq == selStart_.seq ? std::min(selStart_.offset, b.text.size()) : 0;
        selB = b.seq == selEnd_.seq ? std::min(selEnd_.offset, b.text.size()) : b.text.size();
      }
      if (b.hasBackground) {
        RECT r{x, y, x + b.w, y + b.h};
        HBRUSH fill = CreateSolidBrush(ToColorRef(b.background));
        FillRect(dc, &r, fill);
        DeleteObject(fill);
      }
      if (selB > selA) {
        int sx = x, ex = x;
        // With advances 7, 8, 5 and characters 1 to 3 selected, the highlight runs from x + 7 to x
        // + 20.
        for (size_t i = 0; i < selB; ++i) {
          if (i < selA) sx += b.advances[i];
          ex += b.advances[i];
        }
        RECT r{sx, y, ex, y + b.h};
        FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
      }
      DrawRun(dc, b, 0, b.text.size(), x, b.baseline + dy, b.color);
      // The selected part is drawn a second time in the highlight colour, over the run drawn
      // above.
      if (selB > selA) {
        int sx = x;
        for (size_t i = 0; i < selA; ++i) sx += b.advances[i];
        COLORREF c = GetSysColor(COLOR_HIGHLIGHTTEXT);
        DrawRun(dc, b, selA, selB, sx, b.baseline + dy,
                static_cast<std::uint32_t>(GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c)));
      }
      SelectObject(dc, old);
      return;
    }
    case Box::Image: {
      if (b.src.empty() || b.w <= 0 || b.h <= 0) return;
      // A Graphics per picture: GDI+ and GDI do not share one DC at the same time.
      Gdiplus::Graphics g(dc);
      // A true result sets the flag that keeps the animation timer running after this paint.
      if (pictures_.Draw(g, b.src, b.x + dx, b.y + dy, b.w, b.h, GetTickCount())) animatedVisible_ = true;
      return;
    }
    case Box::Placeholder: {
      RECT r{b.x + dx, b.y + dy, b.x + dx + b.w, b.y + dy + b.h};
      HBRUSH fill = CreateSolidBrush(RGB(0xF4, 0xF4, 0xF4));
      FillRect(dc, &r, fill);
      DeleteObject(fill);
      FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
      if (!b.text.empty()) {
        FontSpec f = doc_.layout().font(b.font);
        f.sizePx = std::max(f.sizePx, 16);
        f.bold = true;
        HGDIOBJ old = SelectObject(dc, measurer_.Font(f));
        SetTextColor(dc, RGB(0x40, 0x40, 0x40));
        DrawTextW(dc, reinterpret_cast<LPCWSTR>(b.text.c_str()), static_cast<int>(b.text.size()), &r,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, old);
      }
      return;
    }
    default: break;
  }
  RECT inner = clip;
  int saved = 0;
  if (b.kind == Box::Block) {
    // PaintInto has already filled the root's background over the whole view, and painting it
    // again here would cover the fixed picture.
    bool root = b.node == doc_.RootBox().node;
    if (b.hasBackground && !root) {
      RECT r{b.x + dx, b.y + dy, b.x + dx + b.w, b.y + dy + b.h};
      HBRUSH fill = CreateSolidBrush(ToColorRef(b.background));
      FillRect(dc, &r, fill);
      DeleteObject(fill);
    }
    if (!b.backgroundImage.empty() && !root) {
      RECT r{b.x + dx, b.y + dy, b.x + dx + b.w, b.y + dy + b.h}, visible;
      if (IntersectRect(&visible, &r, &clip)) {
        Gdiplus::Graphics g(dc);
        pictures_.FillTiled(g, b.backgroundImage, visible, r.left, r.top);
      }
    }
    if (b.border > 0) {
      // The thickness is limited to just over half the box: a border of 10 on a box 8 wide and 30
      // high is drawn 5 thick.
      int x = b.x + dx, y = b.y + dy, e = std::min({b.border, b.w / 2 + 1, b.h / 2 + 1});
      RECT sides[] = {{x, y, x + b.w, y + e}, {x, y + b.h - e, x + b.w, y + b.h}, {x, y, x + e, y + b.h},
                      {x + b.w - e, y, x + b.w, y + b.h}};
      HBRUSH fill = CreateSolidBrush(ToColorRef(b.borderColor));
      for (const RECT& r : sides) FillRect(dc, &r, fill);
      DeleteObject(fill);
    }
    if (b.clip || b.marquee) {
      RECT r{b.x + dx, b.y + dy, b.x + dx + b.w, b.y + dy + b.h};
      IntersectRect(&inner, &clip, &r);
      // Leaving before SaveDC keeps saves and restores paired.
      if (IsRectEmpty(&inner)) return;
      saved = SaveDC(dc);
      IntersectClipRect(dc, inner.left, inner.top, inner.right, inner.bottom);
    }
    if (b.marquee) {
      const Marquee& m = *b.marquee;
      // The offset is added after background and border are painted, so the frame stands still
      // while the contents move.
      if (m.direction == Marquee::Left || m.direction == Marquee::Right) dx += m.offset;
      else dy += m.offset;
    }
  }
  const auto& kids = b.children;
  size_t from = 0;
  bool stacked = b.kind == Box::Block && b.stacked && kids.size() > 16;
  if (stacked) {
    // Stacked children: start at the first one that reaches the visible area.
    auto it = std::lower_bound(kids.begin(), kids.end(), inner.top - dy,
                               [](const std::unique_ptr<Box>& c, int top) { return c->y + c->h <= top; });
    from = static_cast<size_t>(it - kids.begin());
    // One child further back is included as a margin before the first one that reaches the area.
    if (from > 0) --from;
  }
  for (size_t i = from; i < kids.size(); ++i) {
    const Box& c = *kids[i];
    // Stacked children follow each other downwards, so nothing after this one can be visible.
    if (stacked && !b.marquee && c.y + dy > inner.bottom) break;
    PaintBox(dc, c, dx, dy, inner);
  }
  if (saved) RestoreDC(dc, saved);
}

}  // namespace rk::html::win
