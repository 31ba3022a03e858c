/*
 * Hosts an EditorModel in a child window: Windows messages become edits of the model, and the
 * laid-out result is painted back. WndProc finds the object and hands the message to Handle, which
 * routes keys, mouse, IME and scrolling to small helpers. An edit goes through the model and then
 * Changed, which lays out again, brings the caret into view and calls the owner; a bare caret move
 * skips the layout and the owner. layout_ works in document coordinates, and scrollY_ is the
 * offset subtracted for the screen and added back for the mouse. Painting also decides whether the
 * animation timer runs, since it sees which pictures are in view.
 */
#include "htmleditor/win/HtmlEditorWindow.h"

#include <algorithm>
#include <cstdio>
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>
#include <imm.h>
#include <windowsx.h>

#include "htmleditor/win/EditorClipboard.h"
#include "htmleditor/win/EditorDropTarget.h"

namespace rk::edit::win {

namespace {
// Pixels per scrolled line, shared by the scroll bar arrows, the wheel and the drag timer.
constexpr int kLineStep = 16;

// GetKeyState reports the state as of the message being handled, not the key's state right now;
// the top bit means held down.
bool KeyHeld(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }
bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
}  // namespace

HtmlEditorWindow::HtmlEditorWindow(std::u16string programFolder) : model_(std::move(programFolder)) {
  font_.family = u"宋体";
  font_.sizePx = (10 * 4 + 1) / 3;  // 10 pt at 96 dpi, as the view reads "10pt"
}

HtmlEditorWindow::~HtmlEditorWindow() {
  textFont_.reset();
  // Destroying the window sends messages that still reach Handle, so it happens while the members
  // are alive. WM_NCDESTROY clears hwnd_ on the way.
  if (hwnd_) {
    HWND h = hwnd_;
    DestroyWindow(h);  // WM_DESTROY revokes the drop target
  }
  if (drop_) {
    // OLE may still hold a reference to the target, so Release need not delete it. Detach first
    // drops the callback, which captured this object.
    drop_->Detach();
    drop_->Release();
  }
  ReleaseBack();
}

HWND HtmlEditorWindow::Create(HWND parent, int x, int y, int width, int height, int id) {
  HINSTANCE inst = GetModuleHandleW(nullptr);
  // Stays false when registration fails, so a later Create tries again. A class that already
  // exists counts as registered.
  static bool registered = false;
  if (!registered) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    // Without this style the second click of a pair would arrive as a plain button-down, and
    // WM_LBUTTONDBLCLK and WM_RBUTTONDBLCLK would not come at all.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &HtmlEditorWindow::WndProc;
    wc.hInstance = inst;
    wc.hCursor = LoadCursor(nullptr, IDC_IBEAM);
    wc.lpszClassName = kClassName;
    registered = RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  }
  // The last argument reaches WndProc with WM_NCCREATE. Messages such as WM_SIZE are handled
  // before this call returns, which is why hwnd_ is set there first.
  hwnd_ = CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP, x, y, width, height,
                          parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), inst, this);
  if (!hwnd_) return nullptr;
  ShowScrollBar(hwnd_, SB_VERT, FALSE);
  // Drops reach the target after OleInitialize; without it the window just takes none.
  if (!drop_)
    drop_ = new EditorDropTarget(EditorModel::kPasteUnits, [this](const std::u16string& text) {
      model_.PastePlain(text);
      Changed();
    });
  // Only a successful registration is remembered, so WM_DESTROY revokes exactly what was
  // registered.
  dropRegistered_ = RegisterDragDrop(hwnd_, drop_) == S_OK;
  Relayout();
  // Posted, not sent: it is handled once the message loop runs, after the caller has had the
  // chance to set onReady.
  PostMessageW(hwnd_, kReadyMessage, 0, 0);
  return hwnd_;
}

IDropTarget* HtmlEditorWindow::dropTarget() { return drop_; }

// Call this before TranslateMessage and DispatchMessage, and do not dispatch the message when it
// returns true. Key-down and right-button messages are the kinds offered to preFilter.
bool HtmlEditorWindow::PreDispatch(const MSG& msg) {
  if (!hwnd_ || msg.hwnd != hwnd_) return false;
  if (msg.message != WM_KEYDOWN && msg.message != WM_RBUTTONDOWN && msg.message != WM_RBUTTONDBLCLK) return false;
  // A record left by an earlier message must not survive into the time preFilter runs.
  filtered_.pending = false;
  const bool taken = preFilter && preFilter(msg);
  // Dispatched next: the window procedure does not ask again.
  if (!taken) filtered_ = {msg.message, msg.wParam, msg.lParam, true};
  return taken;
}

// Asks preFilter unless PreDispatch has just asked it about the same message. The record is used
// up by the first call, so a repeated key with equal parameters is asked about again.
bool HtmlEditorWindow::Filter(UINT msg, WPARAM wp, LPARAM lp) {
  if (filtered_.pending && filtered_.msg == msg && filtered_.wp == wp && filtered_.lp == lp) {
    filtered_.pending = false;
    return false;
  }
  filtered_.pending = false;
  if (!preFilter) return false;
  // The point is left at zero here, so a handler that needs the position must take it from lParam.
  MSG m{hwnd_, msg, wp, lp, static_cast<DWORD>(GetMessageTime()), {}};
  auto filter = preFilter;  // a copy: the owner may change it from its handler
  return filter(m);
}

// ---- content ---------------------------------------------------------------------------------

void HtmlEditorWindow::Changed() {
  // The order matters: the caret's place is read from layout_, so the layout must match the model
  // first. The owner is told last, when its handler can read a consistent state.
  Relayout();
  CaretIntoView();
  CaretMoved();
  if (onChange) {
    // A copy, so the handler may replace onChange while it is running.
    auto handler = onChange;
    handler();
  }
}

void HtmlEditorWindow::Clear() {
  model_.Clear();
  scrollY_ = 0;
  Changed();
}

void HtmlEditorWindow::SetText(std::u16string_view plain) {
  model_.SetText(plain);
  Changed();
}

void HtmlEditorWindow::SetHtml(std::string_view html) {
  model_.SetHtml(html);
  Changed();
}

void HtmlEditorWindow::InsertText(std::u16string_view plain) {
  model_.InsertText(plain);
  Changed();
}

bool HtmlEditorWindow::InsertPicture(std::u16string_view path) {
  if (!model_.InsertPicture(path)) return false;
  Changed();
  return true;
}

void HtmlEditorWindow::InsertHtml(std::string_view html) {
  model_.InsertHtml(html);
  Changed();
}

void HtmlEditorWindow::InsertMark() {
  model_.InsertMark();
  Changed();
}

// The content stays the same, so neither a new layout nor onChange is needed.
void HtmlEditorWindow::SelectAll() {
  model_.SelectAll();
  CaretIntoView();
  CaretMoved();
}

bool HtmlEditorWindow::Copy() {
  std::u16string text = model_.SelectedText();
  if (text.empty()) return false;
  return WriteClipboardText(hwnd_, text);
}

bool HtmlEditorWindow::Cut() {
  // Nothing is deleted until the clipboard has taken the text, so a failed write leaves the
  // selection in place.
  if (!Copy()) return false;
  model_.DeleteBackward();  // the selection
  Changed();
  return true;
}

bool HtmlEditorWindow::PastePlain() {
  std::u16string text = ReadClipboardText(hwnd_, EditorModel::kPasteUnits);
  const std::size_t before = model_.Size();
  model_.PastePlain(text);
  // Empty text is still passed to the model, and only when that leaves the size alone as well is
  // it reported as no paste. Replacing three units by three others keeps the size too, but then
  // the text is not empty.
  if (model_.Size() == before && text.empty()) return false;
  Changed();
  return true;
}

void HtmlEditorWindow::Focus() {
  if (hwnd_) ::SetFocus(hwnd_);
}

void HtmlEditorWindow::SetBodyFont(const std::u16string& family, int sizePt, COLORREF colour, bool bold, bool italic,
                                   bool underline) {
  font_.family = family.empty() ? std::u16string(u"宋体") : family;
  // Clamped to 1 to 200 points. The pixel size is points times 4/3 rounded to the nearest whole:
  // 10 gives 41 / 3 = 13, 11 gives 45 / 3 = 15, 12 gives 49 / 3 = 16.
  sizePt = std::clamp(sizePt, 1, 200);
  font_.sizePx = (sizePt * 4 + 1) / 3;
  font_.bold = bold;
  font_.italic = italic;
  font_.underline = underline;
  colour_ = colour & 0xFFFFFF;
  // The font changes widths and line heights, so the text is laid out anew. The GDI+ font is
  // remade by the next paint, which sees that textFontSpec_ differs. onChange is not called.
  Relayout();
  CaretIntoView();
  CaretMoved();
}

std::string HtmlEditorWindow::BodyColourText() const {
  // Room for the hash sign, six digits and the terminating zero. COLORREF keeps red in the low
  // byte, so 0x0000FF becomes "#ff0000".
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", GetRValue(colour_), GetGValue(colour_), GetBValue(colour_));
  return text;
}

// ---- layout, caret and scrolling --------------------------------------------------------------

int HtmlEditorWindow::ClientHeight() const {
  RECT rc{};
  if (hwnd_) GetClientRect(hwnd_, &rc);
  return rc.bottom;
}

// The largest valid scrollY_: a layout 500 high in a window 200 high gives 300, and one that fits
// gives 0.
int HtmlEditorWindow::MaxScroll() const { return std::max(0, layout_.Height() - ClientHeight()); }

// SetScrollInfo may show or hide the bar, which sends WM_SIZE and so calls this method again from
// inside UpdateScrollBar. The inner call just leaves a note in layoutAgain_, and the outer loop
// builds again with the new width.
void HtmlEditorWindow::Relayout() {
  if (!hwnd_) return;
  if (inLayout_) {
    layoutAgain_ = true;  // the scroll bar came or went: the width changed
    return;
  }
  inLayout_ = true;
  // Three passes at most: the narrower text may need the bar while the wider text does not, and
  // the two could otherwise alternate forever.
  for (int pass = 0; pass < 3; ++pass) {
    layoutAgain_ = false;
    RECT rc{};
    GetClientRect(hwnd_, &rc);
    // A client area of zero width is laid out as one pixel wide.
    layout_.Build(model_, measurer_, &pictures_, font_, std::max<int>(1, rc.right));
    UpdateScrollBar();
    if (!layoutAgain_) break;
  }
  inLayout_ = false;
  InvalidateRect(hwnd_, nullptr, FALSE);
}

void HtmlEditorWindow::UpdateScrollBar() {
  // The layout may have become shorter since the last scroll, so the offset is brought back into
  // range before it is shown.
  scrollY_ = std::clamp(scrollY_, 0, MaxScroll());
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  // nMax is inclusive, hence the minus one. With height 500 and page 200 the bar's last position
  // is 499 - 200 + 1 = 300, the same as MaxScroll.
  si.nMax = std::max(0, layout_.Height() - 1);
  si.nPage = static_cast<UINT>(std::max(0, ClientHeight()));
  si.nPos = scrollY_;
  SetScrollInfo(hwnd_, SB_VERT, &si, TRUE);  // hides the bar when everything fits
}

void HtmlEditorWindow::ScrollTo(int y) {
  if (!hwnd_) return;
  // Callers may pass values out of range, such as a page beyond the end; they are clamped here. A
  // scroll that changes nothing causes no repaint.
  const int to = std::clamp(y, 0, MaxScroll());
  if (to == scrollY_) return;
  scrollY_ = to;
  UpdateScrollBar();
  InvalidateRect(hwnd_, nullptr, FALSE);
  UpdateImeWindow();
}

void HtmlEditorWindow::CaretIntoView() {
  if (!hwnd_) return;
  const EditorLayout::Caret c = layout_.CaretAt(model_.Caret());
  const int h = ClientHeight();
  // Scrolls just far enough. With scrollY_ 0 and a window 200 high, a caret at y 400 and 16 high
  // ends at 416, so the new offset is 216 plus the margin. A caret already in view moves nothing.
  if (c.y < scrollY_) ScrollTo(c.y - EditorLayout::kMargin);
  else if (c.y + c.height > scrollY_ + h) ScrollTo(c.y + c.height + EditorLayout::kMargin - h);
}

void HtmlEditorWindow::CaretMoved() {
  if (!hwnd_) return;
  blinkOn_ = true;
  // Setting a timer with the same id restarts its period, so the caret stays solid while the user
  // types. The floor of 100 ms also covers GetCaretBlinkTime returning 0 on failure.
  if (focused_) SetTimer(hwnd_, kBlinkTimer, std::max<UINT>(100, GetCaretBlinkTime()), nullptr);
  InvalidateRect(hwnd_, nullptr, FALSE);
  UpdateImeWindow();
}

void HtmlEditorWindow::SetCaret(std::size_t pos, bool extend) { MoveCaret(pos, extend); }

void HtmlEditorWindow::MoveCaret(std::size_t pos, bool extend) {
  model_.SetCaret(pos, extend);
  CaretIntoView();
  CaretMoved();
}

// The caret in client coordinates; it may lie outside the client area when the user has scrolled
// away from it.
EditorLayout::Caret HtmlEditorWindow::CaretRect() const {
  EditorLayout::Caret c = layout_.CaretAt(model_.Caret());
  c.y -= scrollY_;
  return c;
}

POINT HtmlEditorWindow::PointOf(std::size_t pos) const {
  EditorLayout::Caret c = layout_.CaretAt(pos);
  return {c.x, c.y - scrollY_ + c.height / 2};
}

void HtmlEditorWindow::UpdateImeWindow() {
  // Only the focused window may place the composition window. Scrolling and caret moves both end
  // here, so the window stays beside the caret.
  if (!hwnd_ || !focused_) return;
  HIMC imc = ImmGetContext(hwnd_);
  if (!imc) return;
  const EditorLayout::Caret c = CaretRect();
  COMPOSITIONFORM cf{};
  cf.dwStyle = CFS_POINT;
  cf.ptCurrentPos = {c.x, c.y};
  ImmSetCompositionWindow(imc, &cf);
  ImmReleaseContext(hwnd_, imc);
}

// Starts or stops the timer when the wanted state differs from animationTimerOn_, so it can be
// called after each paint. The timer invalidates, the paint sets animatedVisible_ again, and once
// no animated picture is in view the cycle ends.
void HtmlEditorWindow::UpdateAnimation() {
  const bool on = hwnd_ && IsWindowVisible(hwnd_) && animatedVisible_;
  if (on == animationTimerOn_) return;
  if (on) SetTimer(hwnd_, kAnimationTimer, 50, nullptr);
  else KillTimer(hwnd_, kAnimationTimer);
  animationTimerOn_ = on;
}

// ---- input ------------------------------------------------------------------------------------

void HtmlEditorWindow::Char(char16_t c) {
  std::u16string text;
  // A character outside the basic plane comes as two messages: U+1F600 is D83D, kept here, then
  // DE00, which completes the pair. They are inserted together, so the model does not get half a
  // character.
  if (IsHigh(c)) {
    pendingHigh_ = c;
    return;
  }
  if (IsLow(c)) {
    if (pendingHigh_) text = {pendingHigh_, c};
  } else if (c >= 0x20 && c != 0x7F) {  // control characters, CR and LF insert nothing
    text = {c};
  }
  // Whatever follows a high half uses it up, so a lone one is dropped. Backspace and Enter also
  // send characters (0x08, 0x0D); those leave text empty, and their keys are dealt with as
  // WM_KEYDOWN.
  pendingHigh_ = 0;
  if (text.empty()) return;
  model_.InsertText(text);
  Changed();
}

void HtmlEditorWindow::KeyDown(WPARAM key) {
  const bool shift = KeyHeld(VK_SHIFT), ctrl = KeyHeld(VK_CONTROL);
  const std::size_t caret = model_.Caret(), anchor = model_.Anchor();
  // The selection runs from lo up to but not including hi; the caret may be at either end.
  const std::size_t lo = std::min(caret, anchor), hi = std::max(caret, anchor);
  switch (key) {
    case VK_LEFT:
      // Without Shift the arrows first collapse a selection: with units 3 to 7 selected, Left goes
      // to 3 and Right to 7, wherever the caret was. Otherwise they move by one unit.
      if (!shift && lo != hi) MoveCaret(lo, false);
      else MoveCaret(caret > 0 ? caret - 1 : 0, shift);
      return;
    case VK_RIGHT:
      if (!shift && lo != hi) MoveCaret(hi, false);
      else MoveCaret(caret + 1, shift);
      return;
    case VK_UP: MoveCaret(layout_.LineUp(caret), shift); return;
    case VK_DOWN: MoveCaret(layout_.LineDown(caret), shift); return;
    case VK_HOME: MoveCaret(ctrl ? 0 : layout_.LineHome(caret), shift); return;
    case VK_END: MoveCaret(ctrl ? model_.Size() : layout_.LineEnd(caret), shift); return;
    // Page Up and Page Down scroll the view and leave the caret where it is.
    case VK_PRIOR: ScrollTo(scrollY_ - ClientHeight()); return;
    case VK_NEXT: ScrollTo(scrollY_ + ClientHeight()); return;
    case VK_BACK:
      model_.DeleteBackward();
      Changed();
      return;
    case VK_DELETE:
      model_.DeleteForward();
      Changed();
      return;
    default: break;
  }
  // Without an owner's filter, the usual clipboard keys.
  if (!preFilter && ctrl) {
    // The key codes of letters equal their upper-case ASCII codes. The control character that Ctrl
    // with a letter also produces is discarded by Char.
    switch (key) {
      case 'A': SelectAll(); return;
      case 'C': Copy(); return;
      case 'X': Cut(); return;
      case 'V': PastePlain(); return;
      default: return;
    }
  }
}

void HtmlEditorWindow::MouseAt(int x, int y, bool extend) {
  // y may be negative or below the window while the mouse is captured; adding scrollY_ turns it
  // into a document position for the layout.
  model_.SetCaret(layout_.PositionAt(x, y + scrollY_), extend);
  CaretIntoView();
  CaretMoved();
}

LRESULT CALLBACK HtmlEditorWindow::WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // The first message that carries the creation parameter. Messages before it, and after
  // WM_NCDESTROY has reset the pointer, find no object and get the default handling.
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    static_cast<HtmlEditorWindow*>(cs->lpCreateParams)->hwnd_ = hwnd;
  }
  auto* self = reinterpret_cast<HtmlEditorWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
  // A C++ exception must not pass through the system code that called this procedure. The fallback
  // uses the hwnd parameter, because hwnd_ may already be null.
  try {
    return self->Handle(msg, wp, lp);
  } catch (...) {
    return DefWindowProcW(hwnd, msg, wp, lp);
  }
}

// A case that breaks also gets the default processing at the end; one that returns has dealt with
// the message completely.
LRESULT HtmlEditorWindow::Handle(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case kReadyMessage:
      if (!readyFired_) {
        readyFired_ = true;
        if (onReady) {
          auto handler = onReady;
          handler();
        }
      }
      return 0;
    // Claims the background as erased: Paint fills the whole client area itself, and a separate
    // erase would flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd_, &ps);
      Paint(dc);
      EndPaint(hwnd_, &ps);
      // After the paint, because PaintInto has just found out whether an animated picture is in
      // view.
      UpdateAnimation();
      return 0;
    }
    case WM_PRINTCLIENT: Paint(reinterpret_cast<HDC>(wp)); return 0;
    case WM_SIZE:
      Relayout();
      CaretIntoView();
      return 0;
    case WM_SHOWWINDOW:
      if (!wp) {
        // A hidden window is not painted, so the flag would keep its old value and the timer would
        // go on.
        animatedVisible_ = false;
        UpdateAnimation();
      }
      break;
    case WM_SETFOCUS:
      focused_ = true;
      CaretMoved();
      return 0;
    case WM_KILLFOCUS:
      focused_ = false;
      blinkOn_ = false;
      KillTimer(hwnd_, kBlinkTimer);
      InvalidateRect(hwnd_, nullptr, FALSE);
      return 0;
    case WM_TIMER:
      if (wp == kBlinkTimer) {
        blinkOn_ = !blinkOn_;
        InvalidateRect(hwnd_, nullptr, FALSE);
      } else if (wp == kAnimationTimer) {
        // IsWindowVisible is also false when a parent is hidden, so the timer stops then too. The
        // next paint with an animated picture starts it again.
        if (!IsWindowVisible(hwnd_)) {
          animatedVisible_ = false;
          UpdateAnimation();
        } else {
          InvalidateRect(hwnd_, nullptr, FALSE);
        }
      } else if (wp == kDragScrollTimer) {
        // Losing the capture only clears selecting_, so the timer ends itself here on its next
        // tick.
        if (!selecting_) {
          KillTimer(hwnd_, kDragScrollTimer);
        } else if (dragAt_.y < 0 || dragAt_.y > ClientHeight()) {
          // A mouse held still outside the window sends no moves, so the timer keeps the selection
          // growing by 16 pixels a tick. It scrolls first, as MouseAt adds the new scrollY_ to
          // find the unit.
          ScrollTo(scrollY_ + (dragAt_.y < 0 ? -kLineStep : kLineStep));
          MouseAt(dragAt_.x, dragAt_.y, true);
        }
      }
      return 0;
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
        // The position packed into wParam has just 16 bits, while nTrackPos has the full range a
        // long text needs.
        case SB_THUMBTRACK: case SB_THUMBPOSITION: y = si.nTrackPos; break;
        case SB_TOP: y = 0; break;
        case SB_BOTTOM: y = MaxScroll(); break;
        default: break;
      }
      ScrollTo(y);
      return 0;
    }
    case WM_MOUSEWHEEL:
      // One notch of 120 gives 120 * 3 * 16 / 120 = 48 pixels. Multiplying before dividing keeps
      // the small steps of fine wheels: 40 still gives 16.
      ScrollTo(scrollY_ - GET_WHEEL_DELTA_WPARAM(wp) * 3 * kLineStep / WHEEL_DELTA);
      return 0;
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK:
      ::SetFocus(hwnd_);
      // With the capture, moves and the button release arrive even when the pointer has left the
      // window.
      SetCapture(hwnd_);
      selecting_ = true;
      MouseAt(GET_X_LPARAM(lp), GET_Y_LPARAM(lp), (wp & MK_SHIFT) != 0);
      SetTimer(hwnd_, kDragScrollTimer, 50, nullptr);
      return 0;
    case WM_MOUSEMOVE:
      if (selecting_ && (wp & MK_LBUTTON)) {
        dragAt_ = {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        MouseAt(dragAt_.x, dragAt_.y, true);
      }
      return 0;
    case WM_LBUTTONUP:
      if (selecting_) {
        selecting_ = false;
        KillTimer(hwnd_, kDragScrollTimer);
        ReleaseCapture();
      }
      return 0;
    case WM_CAPTURECHANGED:
      selecting_ = false;
      return 0;
    case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK:
      // The answer is not needed: taken or not, the editor does nothing more, so caret and
      // selection stay as they were.
      Filter(msg, wp, lp);
      return 0;
    case WM_KEYDOWN:
      if (wp == VK_PROCESSKEY) return 0;  // the IME's: never Enter
      // The owner comes before the editing, so it can keep a key such as Enter for itself.
      if (Filter(msg, wp, lp)) return 0;
      KeyDown(wp);
      return 0;
    case WM_CHAR:
      Char(static_cast<char16_t>(wp));
      return 0;
    case WM_IME_CHAR:
      Char(static_cast<char16_t>(wp));
      return 0;
    case WM_IME_STARTCOMPOSITION:
      // Placed before the default processing opens the composition window.
      UpdateImeWindow();
      break;
    case WM_IME_COMPOSITION:
      if (lp & GCS_RESULTSTR) {
        if (HIMC imc = ImmGetContext(hwnd_)) {
          // The first call returns the length in bytes, not characters: two Chinese characters
          // give 4, so text gets two units before the second call fills it.
          LONG bytes = ImmGetCompositionStringW(imc, GCS_RESULTSTR, nullptr, 0);
          if (bytes > 0) {
            std::u16string text(static_cast<std::size_t>(bytes) / sizeof(char16_t), u'\0');
            ImmGetCompositionStringW(imc, GCS_RESULTSTR, text.data(), static_cast<DWORD>(bytes));
            model_.InsertText(text);
            Changed();
          }
          ImmReleaseContext(hwnd_, imc);
        }
        return 0;  // inserted once: no WM_IME_CHAR follows
      }
      break;
    case WM_GETDLGCODE: {
      // Enter comes here (the owner's filter decides what it does); Tab and Esc stay the form's.
      const auto* m = reinterpret_cast<const MSG*>(lp);
      // lp is null when the question is not about a particular key; then the window claims all
      // keys.
      const bool formKey = m && m->message == WM_KEYDOWN && (m->wParam == VK_TAB || m->wParam == VK_ESCAPE);
      return DLGC_WANTARROWS | DLGC_WANTCHARS | (formKey ? 0 : DLGC_WANTALLKEYS);
    }
    case WM_DESTROY:
      // Revoking needs a window that still exists, so it is done here and not in WM_NCDESTROY.
      if (dropRegistered_) RevokeDragDrop(hwnd_);
      dropRegistered_ = false;
      KillTimer(hwnd_, kBlinkTimer);
      KillTimer(hwnd_, kAnimationTimer);
      KillTimer(hwnd_, kDragScrollTimer);
      animationTimerOn_ = false;
      break;
    case WM_NCDESTROY: {
      // The last message of the window. The handle is kept for the default call, because hwnd_ is
      // cleared before it.
      HWND h = hwnd_;
      SetWindowLongPtrW(h, GWLP_USERDATA, 0);
      hwnd_ = nullptr;
      focused_ = false;
      return DefWindowProcW(h, msg, wp, lp);
    }
    default: break;
  }
  return DefWindowProcW(hwnd_, msg, wp, lp);
}

// ---- painting ---------------------------------------------------------------------------------

void HtmlEditorWindow::ReleaseBack() noexcept {
  // A bitmap cannot be deleted while it is selected into a DC, so the original one goes back
  // first. Each handle is tested, since Paint also calls this with a half-made buffer.
  if (backDc_ && backOld_) SelectObject(backDc_, backOld_);
  if (backBmp_) DeleteObject(backBmp_);
  if (backDc_) DeleteDC(backDc_);
  backDc_ = nullptr;
  backBmp_ = nullptr;
  backOld_ = nullptr;
  backW_ = backH_ = 0;
}

void HtmlEditorWindow::Paint(HDC target) {
  RECT rc{};
  if (!hwnd_ || !GetClientRect(hwnd_, &rc) || rc.right <= 0 || rc.bottom <= 0) return;
  // The buffer is kept between paints and remade when the client size changes.
  if (!backDc_ || backW_ != rc.right || backH_ != rc.bottom) {
    ReleaseBack();
    backDc_ = CreateCompatibleDC(target);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = rc.right;
    bi.bmiHeader.biHeight = -rc.bottom;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    if (backDc_) backBmp_ = CreateDIBSection(target, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!backBmp_) {
      ReleaseBack();
      PaintInto(target, rc);  // without a buffer, straight onto the target
      return;
    }
    // The size is stored only after success, so a failed attempt is repeated at the next paint.
    backOld_ = SelectObject(backDc_, backBmp_);
    backW_ = rc.right;
    backH_ = rc.bottom;
  }
  PaintInto(backDc_, rc);
  BitBlt(target, 0, 0, rc.right, rc.bottom, backDc_, 0, 0, SRCCOPY);
}

// Draws characters of one colour with the advances the layout computed, so the glyphs stand where
// caret and mouse expect them. dx must have one entry per UTF-16 unit of run.
void HtmlEditorWindow::DrawRun(HDC dc, const std::wstring& run, const std::vector<INT>& dx, int x, int baseline,
                               COLORREF colour) {
  if (run.empty()) return;
  if (!textFont_) {
    SetTextColor(dc, colour);
    ExtTextOutW(dc, x, baseline, 0, nullptr, run.c_str(), static_cast<UINT>(run.size()), dx.data());
    return;
  }
  Gdiplus::Graphics g(dc);
  g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAliasGridFit);
  const Gdiplus::Color c(255, GetRValue(colour), GetGValue(colour), GetBValue(colour));
  Gdiplus::SolidBrush brush(c);
  std::vector<Gdiplus::PointF> at(run.size());
  // GDI+ wants a position per unit, not a width: x 10 with advances 8, 16, 8 gives 10, 18, 34, and
  // cx ends at 42.
  float cx = static_cast<float>(x);
  for (std::size_t i = 0; i < run.size(); ++i) {
    at[i] = Gdiplus::PointF(cx, static_cast<float>(baseline));
    cx += static_cast<float>(dx[i]);
  }
  g.DrawDriverString(reinterpret_cast<const UINT16*>(run.c_str()), static_cast<INT>(run.size()), textFont_.get(), &brush,
                     at.data(), Gdiplus::DriverStringOptionsCmapLookup, nullptr);
  // The GDI+ path rules the underline itself, one pixel below the baseline and ending one pixel
  // short of cx.
  if (font_.underline) {
    Gdiplus::Pen pen(c);
    g.DrawLine(&pen, static_cast<float>(x), static_cast<float>(baseline + 1), cx - 1, static_cast<float>(baseline + 1));
  }
}

// Paints back to front: white ground, selection, then text and pictures line by line, and the
// caret last. dc may be the buffer or the caller's own target.
void HtmlEditorWindow::PaintInto(HDC dc, const RECT& rc) {
  FillRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  const std::vector<Unit>& units = model_.Units();
  const std::size_t a = std::min(model_.Caret(), model_.Anchor()), b = std::max(model_.Caret(), model_.Anchor());
  // Restored before the caret is drawn, so the measurer's font does not stay selected in a DC that
  // outlives this call.
  const int saved = SaveDC(dc);
  SetBkMode(dc, TRANSPARENT);
  SetTextAlign(dc, TA_BASELINE | TA_LEFT);
  SelectObject(dc, measurer_.Font(font_));
  // textFontMade_ tells "failed" from "not tried": after a failure textFont_ stays null, GDI
  // draws, and no new attempt is made until font_ changes.
  if (!textFontMade_ || textFontSpec_ != font_) {
    textFontMade_ = true;
    // GDI+ draws from the outlines: the small bitmap strikes of some CJK fonts lose whole strokes.
    textFont_ = std::make_unique<Gdiplus::Font>(dc, measurer_.Font(font_));
    if (textFont_->GetLastStatus() != Gdiplus::Ok) textFont_.reset();
    textFontSpec_ = font_;
  }
  const COLORREF selText = GetSysColor(COLOR_HIGHLIGHTTEXT);
  const DWORD now = GetTickCount();
  bool animated = false;
  std::wstring run;
  std::vector<INT> dx;
  for (const EditorLayout::Line& line : layout_.lines()) {
    const int top = line.y - scrollY_;
    // Lines run from top to bottom, so the first one below the window ends the loop; those above
    // it are skipped.
    if (top >= rc.bottom) break;
    if (top + line.height <= 0) continue;
    const int baseline = line.baseline - scrollY_;
    // xs has one entry more than the line has units, so xOf(line.end) is the right edge of the
    // last one.
    auto xOf = [&](std::size_t k) { return line.xs[k - line.first]; };
    // Selection behind the units (a selected mark shows as a small block).
    for (std::size_t k = line.first; k < line.end; ++k) {
      if (k < a || k >= b) continue;
      int l = xOf(k), r = xOf(k + 1);
      if (units[k].kind == Unit::Mark) r = l + 4;
      RECT sel{l, top, r, top + line.height};
      FillRect(dc, &sel, GetSysColorBrush(COLOR_HIGHLIGHT));
    }
    for (std::size_t k = line.first; k < line.end;) {
      const Unit& u = units[k];
      if (u.kind == Unit::Mark) {
        ++k;
        continue;
      }
      if (u.kind == Unit::Picture) {
        const EditorLayout::PictureBox& p = layout_.picture(k);
        // A picture stands with its bottom edge on the baseline.
        const int x = xOf(k), y = baseline - p.height;
        if (p.missing) {
          RECT frame{x + 1, y + 1, x + p.width - 1, y + p.height - 1};
          FrameRect(dc, &frame, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
        } else {
          Gdiplus::Graphics g(dc);
          // Only lines in view get this far, so scrolling an animated picture away lets the timer
          // stop.
          if (pictures_.Draw(g, model_.PicturePath(u), x, y, p.width, p.height, now)) animated = true;
        }
        ++k;
        continue;
      }
      // A run of characters with one selection state.
      const bool selected = k >= a && k < b;
      const int x = xOf(k);
      run.clear();
      dx.clear();
      std::size_t e = k;
      // Stops at a picture, a mark or an edge of the selection. With ten characters and 3 to 6
      // selected, the runs are 0 to 2, 3 to 5 and 6 to 9.
      for (; e < line.end && units[e].kind == Unit::Char && (e >= a && e < b) == selected; ++e) {
        run += static_cast<wchar_t>(units[e].c1);
        if (units[e].c2) {
          run += static_cast<wchar_t>(units[e].c2);
          // The first half of a pair carries the whole advance and the second gets 0, which keeps
          // dx as long as run.
          dx.push_back(layout_.advances()[e]);
          dx.push_back(0);
        } else {
          dx.push_back(layout_.advances()[e]);
        }
      }
      DrawRun(dc, run, dx, x, baseline, selected ? selText : colour_);
      k = e;
    }
  }
  RestoreDC(dc, saved);
  if (caretShown()) {
    const EditorLayout::Caret c = CaretRect();
    RECT caret{c.x, c.y, c.x + 1, c.y + c.height};
    HBRUSH brush = CreateSolidBrush(colour_);
    FillRect(dc, &caret, brush);
    DeleteObject(brush);
  }
  animatedVisible_ = animated;
}

}  // namespace rk::edit::win
