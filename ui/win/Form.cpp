/*
 * Runs top-level windows from creation through showing, closing and modal loops to deletion. Close
 * asks the handlers and then minimises, hides or calls Release, which hides the form at once and
 * leaves the deletion for later; during ShowModal it waits until the loop is over, because the
 * loop still uses the object. Free and the destructor share Teardown, which does its work once.
 * Controls are held in owned_ and owned forms in ownedForms_, while the Win32 owner window is a
 * separate link that plays no part in deletion.
 */
#include "ui/win/Form.h"

#include <algorithm>

#include "ui/win/Application.h"
#include "ui/win/Controls.h"

namespace rk::ui {
namespace {

constexpr wchar_t kFormClass[] = L"RkUiForm";

// ShowModal disables the windows gathered here and later enables the same ones. One that was
// already disabled, as by an outer modal form, is left out and so stays disabled.
BOOL CALLBACK CollectEnabled(HWND h, LPARAM lp) {
  auto* list = reinterpret_cast<std::vector<HWND>*>(lp);
  if (IsWindowVisible(h) && IsWindowEnabled(h)) list->push_back(h);
  return TRUE;
}

void RegisterFormClass() {
  static bool done = false;
  if (done) return;
  WNDCLASSW wc{};
  wc.style = CS_DBLCLKS;
  // Messages sent while CreateWindowExW runs get default handling and do not reach Form::Handle.
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
  wc.hIcon = LoadIconW(nullptr, MAKEINTRESOURCEW(32512));
  wc.lpszClassName = kFormClass;
  RegisterClassW(&wc);
  done = true;
}

}  // namespace

Form::Form(Form* owner, HWND ownerWindow) : Control(nullptr), owner_(owner), ownerWindow_(ownerWindow) {
  form_ = this;
  RegisterFormClass();
  DWORD ex = WS_EX_CONTROLPARENT | (ownerWindow ? 0 : WS_EX_APPWINDOW);
  HWND h = CreateWindowExW(ex, kFormClass, L"", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                           400, 300, ownerWindow, nullptr, GetModuleHandleW(nullptr), nullptr);
  SetPropW(h, L"RkUiControl", static_cast<Control*>(this));
  AttachTopLevel(h);
  // The owner's list holds plain pointers, so Teardown has to take this form out again.
  if (owner_) owner_->ownedForms_.push_back(this);
  if (auto* app = Application::Instance()) app->Register(this);
}

Form::~Form() { Teardown(); }

// Teardown runs before delete so that OnDestroy still sees the complete object; inside ~Form the
// members of a derived class are already gone.
void Form::Free(Form* form) {
  if (!form) return;
  form->Teardown();
  delete form;
}

void Form::Teardown() {
  // After Free, the destructor calls this a second time and must find nothing to do.
  if (tornDown_) return;
  tornDown_ = true;
  if (OnDestroy) GuardedVoid("OnDestroy", OnDestroy);
  while (!ownedForms_.empty()) Free(ownedForms_.back());
  if (owner_) {
    auto& o = owner_->ownedForms_;
    // This removal also ends the owner's own teardown loop, which frees the last owned form until
    // the list is empty.
    o.erase(std::remove(o.begin(), o.end(), this), o.end());
  }
  if (auto* app = Application::Instance()) app->Unregister(this);
  // The handle is kept here because it is needed after Detach.
  HWND h = hwnd_;
  if (h) ShowWindow(h, SW_HIDE);
  while (!owned_.empty()) owned_.pop_back();  // newest first: children before their parents
  Detach();
  if (h && IsWindow(h)) DestroyWindow(h);
}

// owned_ is a flat list, so erasing a parent there would leave its children behind; they go first.
// The loop relies on a deleted child leaving its parent's children().
void Form::DeleteControl(Control* c) {
  if (!c) return;
  while (!c->children().empty()) DeleteControl(c->children().back());
  auto it = std::find_if(owned_.begin(), owned_.end(), [&](const auto& p) { return p.get() == c; });
  if (it != owned_.end()) owned_.erase(it);
}

void Form::Disown(Control* c) {
  auto it = std::find_if(owned_.begin(), owned_.end(), [&](const auto& p) { return p.get() == c; });
  if (it == owned_.end()) return;
  // The language frees an object whose constructor threw, so the pointer is let go before the
  // erase; otherwise it would be deleted twice.
  it->release();
  owned_.erase(it);
}

// The climb stops at the first window without WS_CHILD. GetParent on a popup returns its owner, so
// going on would find a different form.
Form* Form::FromHwnd(HWND hwnd) {
  for (HWND h = hwnd; h; h = GetParent(h)) {
    if (!(GetWindowLongW(h, GWL_STYLE) & WS_CHILD)) return dynamic_cast<Form*>(Control::FromHwnd(h));
  }
  return nullptr;
}

void Form::UpdateExStyle() {
  LONG ex = GetWindowLongW(hwnd_, GWL_EXSTYLE);
  ex = ownerWindow_ ? (ex & ~WS_EX_APPWINDOW) : (ex | WS_EX_APPWINDOW);
  SetWindowLongW(hwnd_, GWL_EXSTYLE, ex);
}

void Form::SetOwnerWindow(HWND ownerWindow) {
  ownerWindow_ = ownerWindow;
  // On a top-level window this index sets the owner, not a parent. UpdateExStyle reads
  // ownerWindow_, which is therefore stored first.
  SetWindowLongPtrW(hwnd_, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(ownerWindow));
  UpdateExStyle();
}

void Form::SetClientSize(int w, int h) {
  RECT r{0, 0, w, h};
  // The rectangle grows outward, so left and top turn negative: 400 by 300 with a frame of 8 and a
  // top of 31 becomes -8, -31, 408, 308, a window of 416 by 339.
  AdjustWindowRectEx(&r, GetWindowLongW(hwnd_, GWL_STYLE), FALSE, GetWindowLongW(hwnd_, GWL_EXSTYLE));
  SetWindowPos(hwnd_, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form::Centre() {
  RECT r, work;
  GetWindowRect(hwnd_, &r);
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  int w = r.right - r.left, h = r.bottom - r.top;
  // A 400 by 300 form in a work area of 1920 by 1040 at 0, 0 goes to 760, 370.
  SetWindowPos(hwnd_, nullptr, work.left + (work.right - work.left - w) / 2, work.top + (work.bottom - work.top - h) / 2,
               0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form::SetWindowState(WindowState s) {
  ShowWindow(hwnd_, s == WindowState::Minimised ? SW_MINIMIZE : s == WindowState::Maximised ? SW_MAXIMIZE : SW_RESTORE);
}

WindowState Form::windowState() const {
  if (IsIconic(hwnd_)) return WindowState::Minimised;
  if (IsZoomed(hwnd_)) return WindowState::Maximised;
  return WindowState::Normal;
}

void Form::SetBorderIcons(bool minimiseBox, bool systemMenu) {
  LONG st = GetWindowLongW(hwnd_, GWL_STYLE);
  st = minimiseBox ? (st | WS_MINIMIZEBOX) : (st & ~WS_MINIMIZEBOX);
  st = systemMenu ? (st | WS_SYSMENU) : (st & ~WS_SYSMENU);
  SetWindowLongW(hwnd_, GWL_STYLE, st);
  // Windows caches the frame, so changed style bits take effect on it only with SWP_FRAMECHANGED.
  SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void Form::Show() {
  if (!created_) {
    // Set before the call, so a Show from within OnCreate does not raise it again.
    created_ = true;
    if (OnCreate) GuardedVoid("OnCreate", OnCreate);
  }
  released_ = false;
  ShowWindow(hwnd_, SW_SHOW);
  SetForegroundWindow(hwnd_);
}

void Form::Hide() { ShowWindow(hwnd_, SW_HIDE); }

void Form::Close() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(canClose);
  if (!canClose) return;
  CloseAction action = CloseAction::Hide;
  if (OnClose) OnClose(action);
  CloseOutcome o = DecideClose(modal_, ModalResult, action);
  ModalResult = o.modalResult;
  if (o.minimise) SetWindowState(WindowState::Minimised);
  auto* app = Application::Instance();
  // Hiding or releasing the main form ends the program; minimising it does not.
  if (app && app->mainForm() == this && (o.hide || o.release)) app->Terminate();
  if (o.release) Release();
  else if (o.hide) Hide();
}

// The caller may be one of the form's own handlers, which would return into a deleted object, so
// the deletion is queued.
void Form::Release() {
  if (released_) return;
  released_ = true;
  Hide();
  if (modal_) {
    releaseAfterModal_ = true;
    return;
  }
  if (auto* app = Application::Instance()) app->PostAfterBoxes(this, [this] { Free(this); });
}

void Form::BeginMoveDrag() {
  // A mouse capture left from the button press would keep the mouse from the system's move loop.
  ReleaseCapture();
  SendMessageW(hwnd_, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, 0);
}

int Form::ShowModal() {
  auto* app = Application::Instance();
  HWND previous = GetActiveWindow();
  std::vector<HWND> disabled;
  EnumThreadWindows(GetCurrentThreadId(), CollectEnabled, reinterpret_cast<LPARAM>(&disabled));
  // The form may already be visible and so be in the list; it must stay enabled.
  disabled.erase(std::remove(disabled.begin(), disabled.end(), hwnd_), disabled.end());
  for (HWND h : disabled) EnableWindow(h, FALSE);
  modal_ = true;
  // A result left from an earlier run would end the loop at once.
  ModalResult = mrNone;
  released_ = false;
  Show();
  bool quit = false;
  while (!ModalLoopEnds(ModalResult, IsWindowVisible(hwnd_) != FALSE)) {
    if (!app || !app->HandleMessage(true)) {
      quit = true;
      break;
    }
  }
  // The other windows are enabled before this form hides; with none of them enabled, Windows could
  // activate another program's window.
  for (HWND h : disabled)
    if (IsWindow(h)) EnableWindow(h, TRUE);
  modal_ = false;
  Hide();
  if (previous && IsWindow(previous)) SetActiveWindow(previous);
  // The quit ended this inner loop, so it is posted again for the loop outside.
  if (quit) PostQuitMessage(0);
  const int result = ModalReturn(ModalResult);
  if (releaseAfterModal_) {
    releaseAfterModal_ = false;
    if (app) app->PostAfterBoxes(this, [this] { Free(this); });
  }
  return result;
}

LRESULT Form::Handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
  switch (msg) {
    case WM_CLOSE:
      handled = true;
      Close();
      return 0;
    case WM_SHOWWINDOW:
      NotifyVisibility(hwnd_);
      if (wp) {
        bool first = !shownOnce_;
        shownOnce_ = true;
        if (OnShow) OnShow(first);
      } else if (OnHide) {
        OnHide();
      }
      break;
    case WM_ACTIVATE: {
      bool active = LOWORD(wp) != WA_INACTIVE;
      if (!active) {
        HWND f = GetFocus();
        if (f && IsChild(hwnd_, f)) lastFocus_ = f;
      } else if (lastFocus_ && IsWindow(lastFocus_) && IsChild(hwnd_, lastFocus_)) {
        ::SetFocus(lastFocus_);
        // Default handling of WM_ACTIVATE would move the focus to the form itself, away from the
        // control just restored.
        handled = true;
      }
      if (OnActivate) OnActivate(active);
      if (handled) return 0;
      break;
    }
    case WM_GETMINMAXINFO: {
      auto* mm = reinterpret_cast<MINMAXINFO*>(lp);
      if (minW_ > 0) mm->ptMinTrackSize.x = minW_;
      if (minH_ > 0) mm->ptMinTrackSize.y = minH_;
      handled = true;
      return 0;
    }
    case DM_GETDEFID:
      handled = true;
      return default_ && default_->hwnd() ? MAKELONG(default_->id(), DC_HASDEFID) : 0;
    case WM_COMMAND:
      // Dialog navigation sends IDCANCEL for Esc and IDOK for Enter. A notice from a real control
      // carries its window in lp and goes on to Control::Handle.
      if (lp == 0 && LOWORD(wp) == IDCANCEL) {
        handled = true;
        if (cancel_ && cancel_->enabled()) cancel_->Click();
        return 0;
      }
      if (lp == 0 && LOWORD(wp) == IDOK) {
        handled = true;
        if (default_ && default_->enabled()) default_->Click();
        return 0;
      }
      break;
    default:
      break;
  }
  return Control::Handle(msg, wp, lp, handled);
}

}  // namespace rk::ui
