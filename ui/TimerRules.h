// The rules of ui::Timer apart from the system timer: Interval 0 never fires; changing Interval or
// Enabled restarts the count; a tick that arrives while the handler runs is dropped, never nested;
// disabling inside the handler stops it at once. The window side arms and disarms as told.
#pragma once
#include <cstdint>

namespace rk::ui {

class TimerRules {
 public:
  enum class Action { None, Arm, Disarm };

  // Each returns what the system timer must do now (Arm: (re)start with interval()).
  Action SetInterval(std::uint32_t ms);
  Action SetEnabled(bool on);
  // A system tick: true when the handler is to run now (then call EndTick when it returns).
  bool BeginTick();
  // After the handler: what the system timer must do (a change inside the handler re-arms).
  Action EndTick();

  std::uint32_t interval() const { return interval_; }
  bool enabled() const { return enabled_; }
  bool inHandler() const { return inHandler_; }
  bool armed() const { return armed_; }

 private:
  Action Update();
  std::uint32_t interval_ = 1000;
  bool enabled_ = true;
  bool inHandler_ = false;
  bool armed_ = false;
  bool changedInHandler_ = false;
};

}  // namespace rk::ui
