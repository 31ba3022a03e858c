#include "ui/TimerRules.h"

namespace rk::ui {

TimerRules::Action TimerRules::Update() {
  const bool want = enabled_ && interval_ > 0;
  if (!want) {
    if (!armed_) return Action::None;
    armed_ = false;
    return Action::Disarm;
  }
  armed_ = true;
  return Action::Arm;  // a restart even when armed already
}

TimerRules::Action TimerRules::SetInterval(std::uint32_t ms) {
  if (ms == interval_) return Action::None;
  interval_ = ms;
  if (inHandler_) changedInHandler_ = true;
  return Update();
}

TimerRules::Action TimerRules::SetEnabled(bool on) {
  if (on == enabled_) return Action::None;
  enabled_ = on;
  if (inHandler_) changedInHandler_ = true;
  return Update();
}

bool TimerRules::BeginTick() {
  if (inHandler_ || !enabled_ || interval_ == 0) return false;
  inHandler_ = true;
  changedInHandler_ = false;
  return true;
}

TimerRules::Action TimerRules::EndTick() {
  inHandler_ = false;
  // A change inside the handler already armed or disarmed the timer; nothing more to do. Otherwise
  // the periodic timer keeps running.
  changedInHandler_ = false;
  return Action::None;
}

}  // namespace rk::ui
