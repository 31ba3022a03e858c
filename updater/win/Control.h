// The updater window's control base: a node of the window host's control tree. Children are not
// owned (they are members of their parent object); a control that goes away leaves its parent's
// list and is forgotten by its host.
#pragma once
#include <windows.h>
#include <gdiplus.h>

#include <vector>

namespace rk::updater {
class WindowHost;
}

namespace DUI {

class Control {
 public:
  Control() = default;
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  virtual void Paint(const RECT& local, Gdiplus::Graphics& graphics) {}
  virtual void OnNotify(Control* sender, int code, int a, int b) {}
  virtual void OnTimer(int key, unsigned fireCount) {}
  virtual void OnSetFocus(Control* previous) {}
  virtual void OnKillFocus(Control* next) {}
  virtual void OnLButtonDown(UINT keys, POINT local) {}
  virtual void OnLButtonUp(UINT keys, POINT local) {}
  virtual void OnLClick(UINT keys, POINT local) {}
  virtual void OnRButtonDown(UINT keys, POINT local) {}
  virtual void OnRButtonUp(UINT keys, POINT local) {}
  virtual void OnRClick(UINT keys, POINT local) {}
  virtual void OnLButtonDblClk(UINT keys, POINT local) {}
  virtual void OnMouseWheel(UINT keys, UINT delta) {}
  virtual void OnMouseMove(UINT keys, POINT local) {}
  virtual void OnMouseLeave(UINT keys, POINT relative) {}
  virtual void OnDrag(UINT keys, POINT moved, POINT relative, int button) {}
  virtual void OnDragEnd(UINT keys, POINT moved, POINT relative, int button) {}
  virtual void OnKeyDown(UINT key, UINT data) {}
  virtual void OnKeyUp(UINT key, UINT data) {}
  virtual void OnChar(UINT code, UINT data) {}

  // Joins a parent that has a host; fails when this control is attached already.
  bool Attach(Control* parent, int x, int y, int width, int height);
  // A top-level control on a host.
  bool AttachTop(rk::updater::WindowHost* host, int x, int y, int width, int height);
  static void AddChild(Control* parent, Control* child);
  static void RemoveChild(Control* parent, Control* child);

  bool IsVisible() const;  // this control and all its parents
  void SetVisible(bool visible) { visible_ = visible; }
  bool visible() const { return visible_; }
  void Invalidate();
  void InvalidateIfVisible();

  // point relative to the parent; the deepest visible control under it, with the point made local.
  Control* HitTest(POINT point, POINT& local);
  void Render(const RECT& clip, Gdiplus::Graphics& graphics);
  RECT BoundingBox() const { return {absX_, absY_, absX_ + width_, absY_ + height_}; }

  rk::updater::WindowHost* host() const { return host_; }
  Control* parent() const { return parent_; }
  int x() const { return x_; }
  int y() const { return y_; }
  int width() const { return width_; }
  int height() const { return height_; }
  int absX() const { return absX_; }
  int absY() const { return absY_; }
  const std::vector<Control*>& children() const { return children_; }

 protected:
  rk::updater::WindowHost* host_ = nullptr;
  Control* parent_ = nullptr;
  int x_ = 0, y_ = 0, width_ = 0, height_ = 0, absX_ = 0, absY_ = 0;
  bool visible_ = false;
  std::vector<Control*> children_;
};

}  // namespace DUI
