// A button drawn from a skin element's picture (SkinElement) with its caption over it: lighter
// while the mouse is over it, darker while pressed or latched down, greyed when disabled. A toggle
// button latches: each click flips Down before OnClick. Without the element it draws a plain face.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

#include "ui/win/Control.h"
#include "ui/win/Picture.h"

namespace rk {

class TSkinButton : public ui::Control {
 public:
  TSkinButton(ui::Control* parent, std::string element, const std::string& caption = "", bool toggle = false);

  std::function<void()> OnClick;
  // Gives the button another element and re-applies the skin.
  void SetSkinElement(const std::string& element);
  const std::string& skinElement() const { return element_; }
  bool hasPicture() const { return !picture_.empty(); }
  void SetDown(bool on);
  bool down() const { return down_; }
  // As a user click: a toggle flips, then OnClick (nothing while disabled).
  void Click();

 protected:
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;
  void Paint(HDC dc, const RECT& rc) override;

 private:
  std::string element_;
  ui::Picture picture_;
  bool toggle_, down_ = false, pressed_ = false, hot_ = false;
};

}  // namespace rk
