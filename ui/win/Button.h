// The owner-drawn push button in the look's faces, latched Down, OnClick and OnKeyPress.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

#include "ui/win/Control.h"

namespace rk::ui {

class Button : public Control {
 public:
  explicit Button(Control* parent, const std::string& caption = "");
  std::function<void()> OnClick;
  std::function<void(char16_t& key)> OnKeyPress;
  // Latched: drawn pressed while Down.
  void SetDown(bool on) { down_ = on; Invalidate(); }
  bool down() const { return down_; }
  // Raises OnClick as a user click does.
  void Click();
  bool WantsEnterAndEscape() const override { return static_cast<bool>(OnKeyPress); }

 protected:
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;
  bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

 private:
  void Draw(const DRAWITEMSTRUCT& d);
  bool down_ = false, hot_ = false;
};

}  // namespace rk::ui
