// A timer on a hidden window of its own, following TimerRules.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "ui/TimerRules.h"

namespace rk::ui {

// A timer on a hidden window of its own (see TimerRules): Interval 0 never fires, a change restarts
// the count, ticks come inside modal loops, a tick due while OnTimer runs is dropped.
class Timer {
 public:
  explicit Timer(std::uint32_t intervalMs = 1000, bool enabled = true);
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;
  void SetInterval(std::uint32_t ms) { Apply(rules_.SetInterval(ms)); }
  void SetEnabled(bool on) { Apply(rules_.SetEnabled(on)); }
  std::uint32_t interval() const { return rules_.interval(); }
  bool enabled() const { return rules_.enabled(); }
  std::function<void()> OnTimer;

 private:
  static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);
  void Apply(TimerRules::Action a);
  void Tick();
  TimerRules rules_;
  HWND hwnd_ = nullptr;
  std::shared_ptr<bool> alive_;
};

}  // namespace rk::ui
