/*
 * Ties each window to its C++ object through a window property and routes messages between them.
 * Both own and subclassed system windows enter through Dispatch, which calls the virtual Handle
 * and falls back to the default procedure when the message is not handled. Handle passes
 * notifications that a parent receives back to the child concerned, through Reflect. Docking works
 * from the design bounds that each child remembers, and Realign runs again when size, alignment or
 * visibility changes. A window has to be created or attached before most calls have an effect.
 */
#include "ui/win/Control.h"

#include <commctrl.h>

#include <algorithm>

#include "shared/TextCodec.h"
#include "ui/win/Application.h"
#include "ui/win/Form.h"

namespace rk::ui {
namespace {

constexpr wchar_t kProp[] = L"RkUiControl";
constexpr wchar_t kOwnClass[] = L"RkUiWindow";
int g_nextId = 1000;

// Serves only while CreateWindowExW runs: it stores the control pointer passed as the creation
// parameter, then CreateOwn switches the window to OwnProc. Creation messages thus get default
// handling and do not reach Handle.
LRESULT CALLBACK CreationProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_NCCREATE) SetPropW(h, kProp, reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams);
  return DefWindowProcW(h, m, w, l);
}

void RegisterOwnClass() {
  static bool done = false;
  if (done) return;
  WNDCLASSW wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = CreationProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
  wc.lpszClassName = kOwnClass;
  RegisterClassW(&wc);
  done = true;
}

}  // namespace

BOOL CALLBACK PostVisibility(HWND h, LPARAM) {
  // Posted rather than sent, so the children look at their visibility after the current change has
  // finished.
  PostMessageW(h, kVisibilityChanged, 0, 0);
  return TRUE;
}

void NotifyVisibility(HWND window) {
  if (window) EnumChildWindows(window, PostVisibility, 0);
}

Look& CurrentLook() {
  static Look look;
  return look;
}

std::wstring Wide(const std::string& gbk) {
  std::u16string u = GbkToUtf16(gbk);
  // Copying unit by unit is enough, as wchar_t is 16 bits wide on Windows and surrogate pairs stay
  // intact.
  return std::wstring(u.begin(), u.end());
}

std::string Narrow(const std::wstring& text) {
  return Utf16ToGbk(std::u16string(text.begin(), text.end()));
}

Control::Control(Control* parent) : parent_(parent) {
  // Doubles as the child window's control ID, which Handle uses to find the sender of
  // WM_MEASUREITEM, so it must differ between siblings.
  id_ = g_nextId++;
  if (parent) {
    form_ = parent->form_;
    parent->children_.push_back(this);
    if (form_) form_->Adopt(this);
  }
}

Control::~Control() {
  if (parent_) {
    auto& c = parent_->children_;
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
  }
  for (Control* child : children_) child->parent_ = nullptr;
  // Kept in a local because Detach clears hwnd_. Detaching comes before DestroyWindow so that the
  // messages sent during destruction do not reach a half-destroyed object.
  HWND h = hwnd_;
  Detach();
  if (h && IsWindow(h)) DestroyWindow(h);
  if (brush_) DeleteObject(brush_);
}

void Control::Detach() {
  // Makes a second call harmless, for example when the destructor runs after an earlier detach.
  if (!hwnd_) return;
  if (subclassed_) RemoveWindowSubclass(hwnd_, SubclassProc, 0);
  // The window may outlive its control, so it gets a procedure that needs no object.
  if (ownWindow_) SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DefWindowProcW));
  RemovePropW(hwnd_, kProp);
  subclassed_ = false;
  hwnd_ = nullptr;
}

Control* Control::FromHwnd(HWND hwnd) {
  // Gives null for a window that carries no property, such as one not made by these classes.
  return hwnd ? static_cast<Control*>(GetPropW(hwnd, kProp)) : nullptr;
}

HWND Control::parentHwnd() const { return parent_ ? parent_->hwnd_ : nullptr; }

void Control::CreateOwn(DWORD style, DWORD exStyle) {
  RegisterOwnClass();
  hwnd_ = CreateWindowExW(exStyle, kOwnClass, L"", style | WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 10, 10, parentHwnd(),
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(id_)), GetModuleHandleW(nullptr), this);
  ownWindow_ = true;
  SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(OwnProc));
  ApplyFont();
}

void Control::CreateSystem(const wchar_t* cls, DWORD style, DWORD exStyle, const std::wstring& text) {
  hwnd_ = CreateWindowExW(exStyle, cls, text.c_str(), style | WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 10, 10, parentHwnd(),
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(id_)), GetModuleHandleW(nullptr), nullptr);
  // The property must be set before subclassing, because SubclassProc finds its control through it
  // and not through the reference data.
  SetPropW(hwnd_, kProp, this);
  subclassed_ = SetWindowSubclass(hwnd_, SubclassProc, 0, reinterpret_cast<DWORD_PTR>(this)) != 0;
  ApplyFont();
}

void Control::AttachTopLevel(HWND hwnd) {
  hwnd_ = hwnd;
  ownWindow_ = true;
  SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(OwnProc));
  ApplyFont();
}

LRESULT CALLBACK Control::OwnProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  Control* c = FromHwnd(h);
  if (!c) return DefWindowProcW(h, m, w, l);
  return c->Dispatch(m, w, l);
}

LRESULT CALLBACK Control::SubclassProc(HWND h, UINT m, WPARAM w, LPARAM l, UINT_PTR, DWORD_PTR) {
  Control* c = FromHwnd(h);
  if (!c) return DefSubclassProc(h, m, w, l);
  return c->Dispatch(m, w, l);
}

LRESULT Control::Dispatch(UINT msg, WPARAM wp, LPARAM lp) {
  // Taken first because a handler may detach the control; the default procedure still needs the
  // window that the message was for.
  HWND h = hwnd_;
  bool handled = false;
  LRESULT r = 0;
  try {
    r = Handle(msg, wp, lp, handled);
  } catch (...) {
    if (auto* app = Application::Instance()) app->ReportException("window procedure");
    // After an exception the message counts as unhandled, so the system still does its part.
    handled = false;
  }
  if (handled) return r;
  if (!h) return 0;
  return subclassed_ ? DefSubclassProc(h, msg, wp, lp) : DefWindowProcW(h, msg, wp, lp);
}

// Lets an override run the system's handling first and then act on the outcome, as Button does for
// WM_SETTEXT.
LRESULT Control::CallDefault(UINT msg, WPARAM wp, LPARAM lp) {
  if (!hwnd_) return 0;
  return subclassed_ ? DefSubclassProc(hwnd_, msg, wp, lp) : DefWindowProcW(hwnd_, msg, wp, lp);
}

HBRUSH Control::BackgroundBrush() {
  COLORREF c = color();
  // The resolved colour may come from a parent, so it is compared on each use instead of being
  // tracked by SetColor. The control keeps ownership of the brush; callers must not delete it.
  if (!brush_ || brushColor_ != c) {
    if (brush_) DeleteObject(brush_);
    brush_ = CreateSolidBrush(c);
    brushColor_ = c;
  }
  return brush_;
}

LRESULT Control::Handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
  LRESULT result = 0;
  Control* child = nullptr;
  switch (msg) {
    case WM_COMMAND:
      // lp is zero for menu and accelerator commands, which have no sending control.
      if (lp) child = FromHwnd(reinterpret_cast<HWND>(lp));
      break;
    case WM_NOTIFY:
      child = FromHwnd(reinterpret_cast<NMHDR*>(lp)->hwndFrom);
      break;
    case WM_DRAWITEM:
      child = FromHwnd(reinterpret_cast<DRAWITEMSTRUCT*>(lp)->hwndItem);
      break;
    case WM_MEASUREITEM:
      // WM_MEASUREITEM carries only the control ID, not a window handle.
      child = FromHwnd(GetDlgItem(hwnd_, static_cast<int>(reinterpret_cast<MEASUREITEMSTRUCT*>(lp)->CtlID)));
      break;
    case WM_HSCROLL: case WM_VSCROLL:
      // lp is zero when the window's own standard scroll bar sent the message.
      if (lp) child = FromHwnd(reinterpret_cast<HWND>(lp));
      break;
    case WM_CTLCOLOREDIT: case WM_CTLCOLORSTATIC: case WM_CTLCOLORBTN: case WM_CTLCOLORLISTBOX:
      child = FromHwnd(reinterpret_cast<HWND>(lp));
      // The child may answer with its own brush first; the colours below apply only if it
      // declines.
      if (child && child != this && child->Reflect(msg, wp, lp, result)) {
        handled = true;
        return result;
      }
      if (child && child != this) {
        HDC dc = reinterpret_cast<HDC>(wp);
        ::SetTextColor(dc, child->textColor());
        if (msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX) {
          // Tests the child's own setting, not the resolved colour, so an edit or list box on a
          // coloured panel keeps the system's window background.
          if (child->color_ == kNoColor) {  // the system's background, our text colour
            SetBkColor(dc, GetSysColor(COLOR_WINDOW));
            handled = true;
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
          }
          SetBkColor(dc, child->color());
          handled = true;
          return reinterpret_cast<LRESULT>(child->BackgroundBrush());
        }
        // Other controls take the resolved colour and so blend into the parent's background.
        SetBkColor(dc, child->color());
        handled = true;
        return reinterpret_cast<LRESULT>(child->BackgroundBrush());
      }
      return 0;
    case WM_SIZE:
      Realign();
      return 0;
    default:
      break;
  }
  if (child && child != this) {
    // A notification that the child declines stays unhandled and goes on to the default procedure.
    if (child->Reflect(msg, wp, lp, result)) handled = true;
    return result;
  }
  if (ownWindow_) {
    switch (msg) {
      case WM_ERASEBKGND:
        // Claims the erase without drawing anything, since WM_PAINT fills the whole client area
        // from the buffer.
        handled = true;
        return 1;
      case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd_, &ps);
        RECT rc;
        GetClientRect(hwnd_, &rc);
        // Double-buffered: no flicker, and the base fill stands in for transparency.
        HDC mem = CreateCompatibleDC(dc);
        // At least 1 by 1, so that an empty client area still yields a bitmap to draw on.
        HBITMAP bmp = CreateCompatibleBitmap(dc, std::max<LONG>(rc.right, 1), std::max<LONG>(rc.bottom, 1));
        HGDIOBJ old = SelectObject(mem, bmp);
        if (FillsBackground()) FillRect(mem, &rc, BackgroundBrush());
        HGDIOBJ oldFont = SelectObject(mem, fontHandle());
        // Caught here and not left to Dispatch, so that the buffer is released and EndPaint runs.
        try {
          Paint(mem, rc);
        } catch (...) {
          if (auto* app = Application::Instance()) app->ReportException("paint");
        }
        SelectObject(mem, oldFont);
        BitBlt(dc, 0, 0, rc.right, rc.bottom, mem, 0, 0, SRCCOPY);
        // The bitmap must be out of the device context before it can be deleted.
        SelectObject(mem, old);
        DeleteObject(bmp);
        DeleteDC(mem);
        EndPaint(hwnd_, &ps);
        handled = true;
        return 0;
      }
      case WM_LBUTTONDOWN: case WM_RBUTTONDOWN:
        // The coordinates are signed: with the mouse captured, 0xFFFB means -5, left of the
        // window. handled stays false, so default processing follows.
        if (OnMouseDown) OnMouseDown(static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp)), msg == WM_LBUTTONDOWN ? 1 : 2);
        break;
      case WM_LBUTTONUP: case WM_RBUTTONUP:
        if (OnMouseUp) OnMouseUp(static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp)), msg == WM_LBUTTONUP ? 1 : 2);
        break;
      case WM_MOUSEMOVE:
        if (OnMouseMove) OnMouseMove(static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp)));
        break;
      default:
        break;
    }
  }
  return 0;
}

void Control::SetBounds(int x, int y, int w, int h) {
  // Remembered separately from the real position, because docking moves the window but needs the
  // requested size each time.
  designBounds_ = {x, y, w, h};
  if (hwnd_) MoveWindow(hwnd_, x, y, w, h, TRUE);
  if (parent_ && align_ != Align::None) parent_->Realign();
}

Rect Control::bounds() const {
  if (!hwnd_) return designBounds_;
  RECT r;
  GetWindowRect(hwnd_, &r);
  HWND p = GetParent(hwnd_);
  // A child's rectangle is converted from screen to parent coordinates; a top-level window keeps
  // screen coordinates.
  if (p && (GetWindowLongW(hwnd_, GWL_STYLE) & WS_CHILD)) MapWindowPoints(nullptr, p, reinterpret_cast<POINT*>(&r), 2);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

void Control::SetAlign(Align a) {
  align_ = a;
  // The present position becomes the docking size, so call SetBounds before SetAlign.
  designBounds_ = bounds();
  if (parent_) parent_->Realign();
}

void Control::Realign() {
  if (!hwnd_) return;
  std::vector<DockItem> items;
  std::vector<Control*> docked;
  for (Control* c : children_) {
    // items, docked and out share one index, so a skipped child must be left out of both lists.
    if (c->align_ == Align::None || !c->hwnd_) continue;
    items.push_back({c->align_, c->designBounds_, c->visible()});
    docked.push_back(c);
  }
  if (docked.empty()) return;
  RECT rc;
  GetClientRect(hwnd_, &rc);
  auto out = DockLayout(rc.right, rc.bottom, items);
  for (size_t i = 0; i < docked.size(); ++i) {
    // Hidden children take part in the layout marked as invisible, but their windows are not
    // moved.
    if (!items[i].visible) continue;
    const Rect& r = out[i];
    MoveWindow(docked[i]->hwnd_, r.x, r.y, r.w, r.h, TRUE);
  }
}

void Control::SetVisible(bool on) {
  if (!hwnd_) return;
  // Shows without activating. The style must change before Realign, which reads it through
  // visible().
  ShowWindow(hwnd_, on ? SW_SHOWNA : SW_HIDE);
  NotifyVisibility(hwnd_);
  if (parent_ && align_ != Align::None) parent_->Realign();
}

// Reads the control's own style bit, so the answer stays true while a parent is hidden;
// IsWindowVisible would say false.
bool Control::visible() const { return hwnd_ && (GetWindowLongW(hwnd_, GWL_STYLE) & WS_VISIBLE); }

void Control::SetEnabled(bool on) {
  if (hwnd_) EnableWindow(hwnd_, on);
}

bool Control::enabled() const { return hwnd_ && IsWindowEnabled(hwnd_); }

HFONT Control::fontHandle() const {
  auto* app = Application::Instance();
  return app ? app->Font(font_) : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

void Control::ApplyFont() {
  if (hwnd_) SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(fontHandle()), TRUE);
}

void Control::SetFont(const std::string& fontText) {
  font_ = fontText;
  ApplyFont();
  Invalidate();
}

void Control::SetColor(COLORREF c) {
  color_ = c;
  Invalidate();
}

COLORREF Control::color() const {
  // The nearest ancestor with a colour wins: an unset label on an unset panel of a red form gets
  // red.
  for (const Control* c = this; c; c = c->parent_)
    if (c->color_ != kNoColor) return c->color_;
  return CurrentLook().Color(LookColor::Face);
}

void Control::SetTextColor(COLORREF c) {
  textColor_ = c;
  Invalidate();
}

void Control::SetText(const std::string& gbk) {
  if (hwnd_) SetWindowTextW(hwnd_, Wide(gbk).c_str());
  Invalidate();
}

std::string Control::Text() const {
  if (!hwnd_) return {};
  int n = GetWindowTextLengthW(hwnd_);
  // One extra unit for the terminating null; the text is then cut to the count really copied.
  std::wstring w(static_cast<size_t>(n) + 1, L'\0');
  n = GetWindowTextW(hwnd_, w.data(), n + 1);
  w.resize(static_cast<size_t>(std::max(n, 0)));
  return Narrow(w);
}

void Control::SetFocus() {
  if (hwnd_) ::SetFocus(hwnd_);
}

bool Control::focused() const { return hwnd_ && GetFocus() == hwnd_; }

void Control::Invalidate() {
  if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
}

}  // namespace rk::ui
