// Check boxes and radio buttons; radio buttons group by parent; OnClick on user clicks only.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

#include "ui/win/Control.h"

namespace rk::ui {

class CheckBox : public Control {
 public:
  explicit CheckBox(Control* parent, const std::string& caption = "");
  void SetChecked(bool on);
  bool checked() const;
  std::function<void()> OnClick;  // user clicks only

 protected:
  bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
  explicit CheckBox(Control* parent, const std::string& caption, DWORD style);
};

// Radio buttons group by parent: checking one unchecks the others of the same parent.
class RadioButton : public CheckBox {
 public:
  explicit RadioButton(Control* parent, const std::string& caption = "");
  void SetChecked(bool on);

 protected:
  bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
};

}  // namespace rk::ui
