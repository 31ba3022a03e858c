/*
 * Receives WM_TIMER on a message-only window per timer, while TimerRules decides whether the
 * native timer runs and whether a tick may start. Setters and the end of a tick yield an action
 * that Apply carries out. Ticks arrive through the message loop, so the creating thread has to
 * pump messages.
 */
#include "ui/win/Timer.h"

#include "ui/win/Application.h"

namespace rk::ui {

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
  hwnd_ = CreateWindowExW(0, L"RkUiTimer", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // The actions of these two calls are dropped; the native timer is set just once, from the final
  // SetEnabled.
  rules_.SetEnabled(false);
  rules_.SetInterval(intervalMs);
  SetEnabled(enabled);
}

Timer::~Timer() {
  *alive_ = false;
  if (hwnd_) {
    KillTimer(hwnd_, 1);
    // Cleared first, so messages sent during destruction find no object.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
}

void Timer::Apply(TimerRules::Action a) {
  if (!hwnd_) return;
  // Setting the same id again replaces the running timer, which restarts the count.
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

void Timer::Tick() {
  if (!rules_.BeginTick()) return;
  std::shared_ptr<bool> alive = alive_;  // the handler may delete the timer
  // The copy keeps the function alive if the handler replaces OnTimer or deletes the timer.
  // Afterwards the local alive flag must be read before any member is touched.
  std::function<void()> fn = OnTimer;
  if (fn) GuardedVoid("timer", fn);
  if (*alive) Apply(rules_.EndTick());
}

}  // namespace rk::ui
