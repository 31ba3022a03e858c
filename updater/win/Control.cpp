/*
 * Keeps the tree of controls and carries painting and hit testing through it. Attaching takes the
 * host from the parent and fixes the absolute position; painting then goes from parent to child,
 * hit testing from the last child back to the parent. Links are plain pointers, so the destructor
 * has to undo them on both sides.
 */
#include "updater/win/Control.h"

#include <algorithm>

#include "updater/win/WindowHost.h"

namespace DUI {

Control::~Control() {
  if (parent_) RemoveChild(parent_, this);
  // A child may outlive its parent; without this its own destructor would reach into a destroyed
  // object.
  for (Control* c : children_) c->parent_ = nullptr;
  if (host_) host_->ForgetControl(this);
}

bool Control::Attach(Control* parent, int x, int y, int width, int height) {
  if (host_ || !parent || !parent->host_) return false;
  host_ = parent->host_;
  parent_ = parent;
  x_ = x, y_ = y, width_ = width, height_ = height;
  absX_ = parent->absX_ + x;
  absY_ = parent->absY_ + y;
  AddChild(parent, this);
  return true;
}

bool Control::AttachTop(rk::updater::WindowHost* host, int x, int y, int width, int height) {
  if (host_ || !host) return false;
  host_ = host;
  x_ = absX_ = x;
  y_ = absY_ = y;
  width_ = width, height_ = height;
  host->AddControl(this);
  return true;
}

void Control::AddChild(Control* parent, Control* child) {
  if (parent && child && child->parent_ == parent) parent->children_.push_back(child);
}

void Control::RemoveChild(Control* parent, Control* child) {
  if (!parent) return;
  auto& c = parent->children_;
  c.erase(std::remove(c.begin(), c.end(), child), c.end());
}

bool Control::IsVisible() const {
  for (const Control* c = this; c; c = c->parent_)
    if (!c->visible_) return false;
  return true;
}

void Control::Invalidate() {
  if (!host_) return;
  // Visibility is not checked here, so a control that was just hidden can still have its area
  // repainted.
  const RECT box = BoundingBox();
  host_->Render(&box);
}

void Control::InvalidateIfVisible() {
  if (IsVisible()) Invalidate();
}

Control* Control::HitTest(POINT point, POINT& local) {
  if (!visible_) return nullptr;
  const POINT mine{point.x - x_, point.y - y_};
  // Later children are painted over earlier ones, so they are asked first. A child at (410, 330)
  // gets the parent's point (415, 335) as (5, 5), even where it extends beyond the parent's box.
  for (auto it = children_.rbegin(); it != children_.rend(); ++it)
    if (Control* hit = (*it)->HitTest(mine, local)) return hit;
  if (mine.x >= 0 && mine.y >= 0 && mine.x < width_ && mine.y < height_) {
    local = mine;
    return this;
  }
  return nullptr;
}

void Control::Render(const RECT& clip, Gdiplus::Graphics& g) {
  if (!visible_) return;
  RECT box = BoundingBox(), both;
  if (IntersectRect(&both, &box, &clip)) {
    const Gdiplus::GraphicsState state = g.Save();
    g.TranslateTransform(static_cast<Gdiplus::REAL>(absX_), static_cast<Gdiplus::REAL>(absY_));
    Paint(RECT{0, 0, width_, height_}, g);
    g.Restore(state);
  }
  // Children are visited even when this control lies outside the clip.
  for (Control* c : children_) c->Render(clip, g);
}

}  // namespace DUI
