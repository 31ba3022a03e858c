// A progress gauge from 0 to 100, painted by the control.
#pragma once
#include <windows.h>

#include "ui/win/Control.h"

namespace rk::ui {

class Gauge : public Control {
 public:
  explicit Gauge(Control* parent);
  void SetPosition(int percent);  // clamped to 0..100
  int position() const { return position_; }

 protected:
  void Paint(HDC dc, const RECT& rc) override;

 private:
  int position_ = 0;
};

}  // namespace rk::ui
