// A plain container: colour or a stretched picture, mouse events, optionally moving its form.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

#include "ui/win/Control.h"
#include "ui/win/Picture.h"

namespace rk::ui {

class Panel : public Control {
 public:
  explicit Panel(Control* parent);
  // A picture drawn stretched over the panel (empty bytes: none).
  void SetPicture(const std::string& bytes);
  // Mouse down on the panel moves the form (a caption bar of a borderless look).
  void SetDragsForm(bool on) { dragsForm_ = on; }

 protected:
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;
  void Paint(HDC dc, const RECT& rc) override;

 private:
  Picture picture_;
  bool dragsForm_ = false;
};

}  // namespace rk::ui
