// Track and scroll bars with 32-bit ranges; OnChange for each change the user makes.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

#include "ui/win/Control.h"

namespace rk::ui {

// A track bar with a 32-bit range; OnChange on each change the user makes.
class TrackBar : public Control {
 public:
  explicit TrackBar(Control* parent, bool vertical = false);
  void SetRange(int min, int max);
  void SetPosition(int pos);
  int position() const;
  std::function<void()> OnChange;

 protected:
  bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

 private:
  int last_ = 0;  // the position OnChange last reported (or code set)
};

class ScrollBar : public Control {
 public:
  explicit ScrollBar(Control* parent, bool vertical = true);
  void SetRange(int min, int max, int page = 1);
  void SetPosition(int pos);
  int position() const;
  std::function<void()> OnChange;

 protected:
  bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

 private:
  bool vertical_;
  int min_ = 0, max_ = 100, page_ = 1;
};

}  // namespace rk::ui
