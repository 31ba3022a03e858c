/*
 * Runs the thread's message loop: HandleMessage takes one message and offers it to the hooks, the
 * hint tracking and the keyboard navigation before it is dispatched. Modal loops of the system
 * bypass that path, so FilterProc runs the same hooks there. Work from other threads goes into a
 * locked queue, and a message to a hidden window makes the loop's thread drain it. Forms register
 * here, and their addresses serve as tokens that let posts and hooks lapse with the form.
 */
#include "ui/win/Application.h"

#include <algorithm>
#include <exception>

#include "shared/Debug.h"
#include "shared/TextCodec.h"
#include "ui/FontText.h"
#include "ui/win/Form.h"
#include "ui/win/HintWindow.h"
#include "shared/win/WinUtils.h"

namespace rk::ui {
namespace {

Application* g_app = nullptr;
constexpr UINT kPostMessage = WM_APP + 1;
constexpr wchar_t kPostClass[] = L"RkUiPost";

}  // namespace

// Build this on the thread that runs the loop: both the post window and the filter hook belong to
// the creating thread.
Application::Application() {
  g_app = this;
  WNDCLASSW wc{};
  wc.lpfnWndProc = PostProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kPostClass;
  RegisterClassW(&wc);
  postWindow_ = CreateWindowExW(0, kPostClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
  filterHook_ = SetWindowsHookExW(WH_MSGFILTER, FilterProc, nullptr, GetCurrentThreadId());
}

// Forms go first, while the instance, hooks and fonts they may use still exist. The loop ends only
// because freeing a form takes it off forms_. The queue is cleared under the lock, since workers
// may be posting.
Application::~Application() {
  while (!forms_.empty()) Form::Free(forms_.back());
  if (filterHook_) UnhookWindowsHookEx(filterHook_);
  {
    std::lock_guard<std::mutex> hold(postLock_);
    posts_.clear();
  }
  if (postWindow_) DestroyWindow(postWindow_);
  for (auto& [k, f] : fonts_) DeleteObject(f);
  g_app = nullptr;
}

Application* Application::Instance() { return g_app; }

// Rethrows the current exception to learn its type. A std::exception adds its text, as in
// "exception in hook: text"; other types leave only the place. The outer catch keeps a failing
// OnException from ending the program through noexcept.
void Application::ReportException(const char* where) noexcept {
  try {
    std::string text = std::string("exception in ") + where;
    try {
      throw;
    } catch (const std::exception& e) {
      text += ": ";
      text += e.what();
    } catch (...) {
    }
    if (OnException) OnException(text);
    else WriteLog(text);
  } catch (...) {
  }
}

void Application::Register(Form* form) { forms_.push_back(form); }

// Hides a hint owned by the form or a window inside it, then drops the form's hooks. Its queued
// posts stay and are skipped in DrainPosts. Losing the main form ends the loop.
void Application::Unregister(Form* form) {
  if (hintOwner_ && form->hwnd() && (hintOwner_ == form->hwnd() || IsChild(form->hwnd(), hintOwner_))) HideHint();
  forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
  hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [&](auto& h) { return h.first == form; }), hooks_.end());
  if (mainForm_ == form) {
    mainForm_ = nullptr;
    Terminate();
  }
}

// Compares addresses without following the pointer, so a deleted form may be asked about.
bool Application::IsLive(const void* form) const {
  return std::find(forms_.begin(), forms_.end(), form) != forms_.end();
}

// One hook per token: adding again replaces the old one and moves it to the end of the chain.
void Application::AddHook(const void* token, Hook fn) {
  RemoveHook(token);
  hooks_.emplace_back(token, std::move(fn));
}

void Application::RemoveHook(const void* token) {
  hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [&](auto& h) { return h.first == token; }), hooks_.end());
}

bool Application::RunHooks(MSG& msg) {
  // The copy lets a hook add or remove hooks without upsetting this loop; added ones run from the
  // next message on.
  auto snapshot = hooks_;
  for (auto& [token, fn] : snapshot) {
    // A hook removed by an earlier one in this pass does not run.
    bool present = std::any_of(hooks_.begin(), hooks_.end(), [&](auto& h) { return h.first == token; });
    if (!present) continue;
    // A hook that throws counts as not having handled the message, so the chain goes on.
    if (Guarded("hook", [&] { return fn(msg); }, false)) return true;
  }
  return false;
}

LRESULT CALLBACK Application::FilterProc(int code, WPARAM wp, LPARAM lp) {
  Application* app = g_app;
  const MSG* m = reinterpret_cast<const MSG*>(lp);
  const MSG* n = app ? app->navigating_ : nullptr;
  // Compared by content as well as by address, because the filter may be handed a copy of the
  // message.
  const bool same = n && (m == n || (m->hwnd == n->hwnd && m->message == n->message && m->wParam == n->wParam &&
                                     m->lParam == n->lParam && m->time == n->time));
  // A negative code must be passed on untouched. The depth test keeps a modal loop opened by a
  // hook called from here from entering the chain again.
  if (code >= 0 && app && app->filterDepth_ == 0 && !same) {
    ++app->filterDepth_;
    bool handled = app->RunHooks(*reinterpret_cast<MSG*>(lp));
    --app->filterDepth_;
    if (handled) return 1;
  }
  return CallNextHookEx(nullptr, code, wp, lp);
}

void Application::Post(const void* token, std::function<void()> fn) {
  std::lock_guard<std::mutex> hold(postLock_);
  posts_.emplace_back(token, std::move(fn));
  // One announcement covers all waiting posts. If it cannot be sent, the flag stays false and the
  // next Post tries again.
  if (!postPending_ && postWindow_) postPending_ = PostMessageW(postWindow_, kPostMessage, 0, 0) != 0;
}

void Application::LeaveBox() {
  // Only the outermost box releases the waiting work: going from 2 to 1 does nothing, from 1 to 0
  // queues it for the message loop instead of running it here.
  if (boxDepth_ > 0 && --boxDepth_ == 0) {
    std::vector<std::pair<const void*, std::function<void()>>> waiting;
    waiting.swap(afterBoxes_);
    for (auto& [token, fn] : waiting) Post(token, std::move(fn));
  }
}

void Application::PostAfterBoxes(const void* token, std::function<void()> fn) {
  if (boxDepth_ > 0) afterBoxes_.emplace_back(token, std::move(fn));
  else Post(token, std::move(fn));
}

void Application::DrainPosts() {
  // The posts waiting now, taken one at a time; posts made meanwhile wait for the next pass. While
  // one runs, the rest stay announced, so that a post that pumps messages itself (waiting for
  // something with a ceiling) lets the later ones run.
  std::size_t count;
  {
    std::lock_guard<std::mutex> hold(postLock_);
    postPending_ = false;
    count = posts_.size();
  }
  for (; count > 0; --count) {
    std::pair<const void*, std::function<void()>> post;
    {
      std::lock_guard<std::mutex> hold(postLock_);
      // A post that pumped messages may have let a nested drain empty the queue, leaving count too
      // high.
      if (posts_.empty()) return;
      post = std::move(posts_.front());
      posts_.pop_front();
      if (!posts_.empty() && !postPending_ && postWindow_)
        postPending_ = PostMessageW(postWindow_, kPostMessage, 0, 0) != 0;
    }
    // Checked when the post is due, not when it was made. The lock is free by now, so the function
    // may call Post itself.
    if (post.first && !IsLive(post.first)) continue;
    GuardedVoid("post", post.second);
  }
}

LRESULT CALLBACK Application::PostProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == kPostMessage && g_app) {
    g_app->DrainPosts();
    return 0;
  }
  return DefWindowProcW(h, m, wp, lp);
}

bool Application::Navigate(MSG& msg) {
  // Keys go to the form that holds the window they are for (normally the active form).
  if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST || !msg.hwnd) return false;
  Form* form = Form::FromHwnd(msg.hwnd);
  if (!form || !form->hwnd()) return false;
  HWND active = form->hwnd();
  // A control with a key handler sees Enter and Esc first.
  if ((msg.message == WM_KEYDOWN || msg.message == WM_CHAR) &&
      (msg.wParam == VK_RETURN || msg.wParam == VK_ESCAPE)) {
    Control* c = Control::FromHwnd(msg.hwnd);
    if (!c) c = Control::FromHwnd(GetParent(msg.hwnd));  // the edit part of a combo box
    if (c && c->WantsEnterAndEscape()) return false;
  }
  // IsDialogMessage calls the message filter with this message, which the chain has seen already
  // (modal loops its handlers open still get the chain).
  const MSG* outer = navigating_;
  // Saved and restored because a handler run by IsDialogMessageW can pump messages and come back
  // here.
  navigating_ = &msg;
  const bool handled = IsDialogMessageW(active, &msg) != 0;
  navigating_ = outer;
  return handled;
}

bool Application::HandleMessage(bool wait) {
  MSG msg;
  if (wait) {
    // GetMessageW gives 0 for WM_QUIT and -1 for an error; both end the loop.
    if (GetMessageW(&msg, nullptr, 0, 0) <= 0) {
      terminated_ = true;
      return false;
    }
  } else if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // An empty queue is not an end, so this returns true as well.
    return true;
  }
  if (msg.message == WM_QUIT) {
    terminated_ = true;
    return false;
  }
  if (RunHooks(msg)) return true;
  TrackHint(msg);
  if (Navigate(msg)) return true;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
  return true;
}

// The nearest control with a hint, going up from the one under the mouse, owns it. Moves within
// the same owner change nothing; a click or key clears the owner, so the next move shows the hint
// again.
void Application::TrackHint(const MSG& msg) {
  if (msg.message == WM_MOUSEMOVE) {
    Control* c = Control::FromHwnd(msg.hwnd);
    while (c && c->hint().empty()) c = c->parent();
    if ((c ? c->hwnd() : nullptr) == hintOwner_) return;
    hintOwner_ = c ? c->hwnd() : nullptr;
    if (!c) {
      HideHint();
      return;
    }
    if (!hint_) hint_ = std::make_unique<HintWindow>();
    POINT p;
    GetCursorPos(&p);
    hint_->ShowAt(p.x, p.y + rk::win::CursorHeight(), c->hint());
  } else if (msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN || msg.message == WM_KEYDOWN ||
             msg.message == WM_MOUSELEAVE || msg.message == WM_NCMOUSEMOVE) {
    HideHint();
  }
}

void Application::HideHint() {
  hintOwner_ = nullptr;
  if (hint_) hint_->Hide();
}

void Application::ProcessMessages() {
  MSG peek;
  // Only peeks, so WM_QUIT stays in the queue for the outer loop.
  while (PeekMessageW(&peek, nullptr, 0, 0, PM_NOREMOVE)) {
    if (peek.message == WM_QUIT) {
      terminated_ = true;
      return;
    }
    HandleMessage(false);
  }
}

void Application::Terminate() { terminated_ = true; }

void Application::Run(Form& mainForm, const std::function<void()>& afterForms) {
  mainForm_ = &mainForm;
  terminated_ = false;
  mainForm.Show();
  // Tested before each wait, since GetMessageW would block once the main form is gone.
  while (!terminated_ && mainForm_ && HandleMessage(true)) {
  }
  while (!forms_.empty()) Form::Free(forms_.back());
  if (afterForms) GuardedVoid("shutdown", afterForms);
}

HFONT Application::Font(const std::string& fontText) {
  // The exact text is the key, and the cache owns the handle: callers must not delete it.
  auto it = fonts_.find(fontText);
  if (it != fonts_.end()) return it->second;
  FontText f = ParseFontText(fontText);
  HDC dc = GetDC(nullptr);
  int height = -MulDiv(f.size, GetDeviceCaps(dc, LOGPIXELSY), 72);
  ReleaseDC(nullptr, dc);
  HFONT h = CreateFontW(height, 0, 0, 0, f.bold ? FW_BOLD : FW_NORMAL, f.italic, f.underline, FALSE, GB2312_CHARSET,
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, Wide(f.name).c_str());
  fonts_.emplace(fontText, h);
  return h;
}

}  // namespace rk::ui
