// A picture button: five frames down one column, frame i shown in state i (0 normal, 1 hover,
// 2 pressed). Reports to its parent: 0 entered, 1 left, 2 pressed, 3 released, 4 clicked.
#pragma once
#include "updater/win/Control.h"
#include "updater/win/SpriteImage.h"

namespace DUI {

class Button : public Control {
 public:
  enum Event { kEntered = 0, kLeft = 1, kPressed = 2, kReleased = 3, kClicked = 4 };
  enum State { kNormal = 0, kHover = 1, kDown = 2 };

  static bool Create(Control* parent, Button& button, POINT position, const char* resourceName);

  void Paint(const RECT& local, Gdiplus::Graphics& g) override;
  void OnLButtonDown(UINT keys, POINT local) override;
  void OnLButtonUp(UINT keys, POINT local) override;
  void OnMouseMove(UINT keys, POINT local) override;
  void OnMouseLeave(UINT keys, POINT relative) override;

  int state() const { return state_; }

 private:
  void Notify(int event);
  int state_ = kNormal;
  rk::updater::SpriteImage sprite_;
};

}  // namespace DUI
