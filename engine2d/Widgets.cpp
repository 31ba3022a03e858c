/*
 * Implements widgets that keep a small visual state and ask for a redraw when it changes. Mouse
 * events move the state, drawing uses it to pick an image frame, and clicks go to the parent as a
 * message carrying the keys and the packed point. Radios also clear the others of their group
 * under the same parent. Redraws, callbacks and messages can run outside code, so the toggles hold
 * a LayerRef to themselves and test it before touching members again.
 */
#include "engine2d/Widgets.h"

#include <cstring>

#include "engine2d/Scene.h"
#include "shared/GbkText.h"

namespace rk::e2d {

Point ClampDrag(const Rect& rect, Size delta, Point p, const Rect& back) {
  const std::int64_t w = rect.Width(), h = rect.Height();
  std::int64_t left = std::int64_t{rect.left} + delta.cx, top = std::int64_t{rect.top} + delta.cy;
  // The rectangle is relative to the parent, so p is added for the comparison and taken off the
  // result. With p.x 20, width 50 and back.right 150, a left of 110 would end at 180 and becomes
  // 80. The right and bottom tests come last and win when the layer is larger than back.
  if (p.x + left < back.left) left = std::int64_t{back.left} - p.x;
  if (p.x + left + w > back.right) left = std::int64_t{back.right} - w - p.x;
  if (p.y + top < back.top) top = std::int64_t{back.top} - p.y;
  if (p.y + top + h > back.bottom) top = std::int64_t{back.bottom} - h - p.y;
  return {Truncate(static_cast<double>(left)), Truncate(static_cast<double>(top))};
}

void MoveableLayer::OnTouchMov(std::uint32_t, Size delta) {
  if (!scene()) return;
  const Point base = parent() ? parent()->rootOffset() : Point{};
  SetPos(ClampDrag(rect(), delta, base, scene()->backRect()));
}

std::string CutCaption(std::string_view text) { return std::string(rk::GbkCut(text, 31)); }

Button::Button(Layer* parent, const Rect& rect, const ImageView* image, IWidgetCursor* cursor)
    : Layer(parent, rect), image_(image), cursor_(cursor) {
  UpdateLayer(nullptr);
}

Button::Button(Scene* scene, const Rect& rect, const ImageView* image, IWidgetCursor* cursor)
    : Layer(scene, rect, nullptr), image_(image), cursor_(cursor) {
  UpdateLayer(nullptr);
}

Button::~Button() = default;

bool Button::SetImage(const ImageView* image) {
  // A button built without an image has no size to compare with and refuses every replacement.
  if (!image || !image_ || image->grid.width != image_->grid.width || image->grid.height != image_->grid.height) {
    return false;
  }
  image_ = image;
  UpdateLayer(nullptr);
  return true;
}

void Button::SetText(std::string_view text) {
  caption_ = CutCaption(text);
  UpdateLayer(nullptr);
}

void Button::SetTextColor(std::uint32_t argb) {
  textColor_ = argb;
  UpdateLayer(nullptr);
}

void Button::EnableWindows(bool enable) {
  Enable(enable ? 1 : 0);
  // Enabling also drops a hover or pressed state back to normal.
  const ButtonState next = enable ? kBtNormal : kBtDisabled;
  if (next == state_) return;
  state_ = next;
  UpdateLayer(nullptr);
}

void Button::OnMouse(ButtonState state, std::uint32_t, Point) {
  // A disabled button ignores the mouse until EnableWindows(true), and repeated moves in the same
  // state cause no redraw.
  if (state_ == kBtDisabled || state_ == state) return;
  state_ = state;
  UpdateLayer(nullptr);
}

void Button::OnDraw(ICanvas& c) {
  // The state's value is the frame number, so the image's frames must follow the order of
  // ButtonState.
  DrawFrameAt(c, image_, static_cast<std::uint32_t>(state_), {0, 0}, nullptr, 255);
  if (!caption_.empty()) c.DrawGbkText(font_, caption_.c_str(), -1, {0, 0, Width(), Height()}, 0x25, textColor_);
}

void Button::OnLeftClick(std::uint32_t keys, Point p) {
  // The point (3, 5) is sent as 0x50003, x in the low half.
  if (parent() && IsEnable()) SendMessageTo(parent(), kMsgClicked, keys, PackPoints(p));
}

void Button::OnMouseMove(std::uint32_t keys, Point p) {
  if (cursor_) cursor_->Hand();
  OnMouse(kBtHover, keys, p);
}

void Button::OnMouseLeave(std::uint32_t keys, Point p) { OnMouse(kBtNormal, keys, p); }
void Button::OnLMouseDown(std::uint32_t keys, Point p) { OnMouse(kBtPressed, keys, p); }

void Button::OnLMouseUp(std::uint32_t keys, Point p) {
  if (cursor_) cursor_->Hand();
  OnMouse(kBtReleased, keys, p);
}

ToggleLayer::ToggleLayer(Layer* parent, const Rect& rect, const ImageView* on, const ImageView* off)
    : Layer(parent, rect), on_(on), off_(off) {}

ToggleLayer::ToggleLayer(Scene* scene, const Rect& rect, const ImageView* on, const ImageView* off, Layer* parent)
    : Layer(scene, rect, parent), on_(on), off_(off) {}

void ToggleLayer::SetImages(const ImageView* on, const ImageView* off) {
  if (!on || !off) return;
  on_ = on;
  off_ = off;
  UpdateLayer(nullptr);
}

void ToggleLayer::SetMouse(ButtonState s) {
  if (s == mouse_) return;
  mouse_ = s;
  UpdateLayer(nullptr);
}

void ToggleLayer::OnDraw(ICanvas& c) {
  const ImageView* img = checked_ ? on_ : off_;
  // Frame 4 depends on IsEnable alone, whatever mouse state is stored.
  DrawFrameAt(c, img, IsEnable() ? static_cast<std::uint32_t>(mouse_) : 4u, {0, 0}, nullptr, 255);
}

void CheckBox::SetCheck(int checked) {
  if (checked == checked_) return;
  checked_ = checked;
  UpdateLayer(nullptr);
}

void CheckBox::EnableWindow(bool enable) {
  Enable(enable ? 1 : 0);
  const ButtonState next = enable ? kBtNormal : kBtDisabled;
  if (next == mouse_) return;
  mouse_ = next;
  UpdateLayer(nullptr);
}

void CheckBox::OnLeftClick(std::uint32_t keys, Point p) {
  if (!IsEnable()) return;
  checked_ = checked_ == 0 ? 1 : 0;
  LayerRef self(this);
  UpdateLayer(nullptr);
  // The message goes out after the flip, so the parent already reads the new value from
  // GetChecked.
  if (self && parent()) SendMessageTo(parent(), kMsgClicked, keys, PackPoints(p));
}

void Radio::SetCheck(int checked) {
  if (checked == checked_) return;
  LayerRef self(this);
  if (checked != 0 && parent()) {
    // Walk a copy by index; a callback may delete radios of the group (or this one).
    const std::vector<Layer*> siblings = parent()->children();
    // The references are taken before the first callback can run, so a sibling deleted during the
    // walk reads as null instead of dangling.
    std::vector<LayerRef> refs(siblings.begin(), siblings.end());
    for (std::size_t i = 0; i < siblings.size(); ++i) {
      if (!self) return;
      Layer* l = refs[i].get();
      if (!l || l == this || std::strcmp(l->GetTypeName(), GetTypeName()) != 0) continue;
      auto* other = dynamic_cast<Radio*>(l);  // the type name alone does not make it a radio
      // Clearing goes through SetCheck(0), which skips the walk, so the recursion ends there. The
      // other radio's callback runs before this one is marked, and at that moment neither is
      // checked.
      if (other && other->group_ == group_) other->SetCheck(0);
    }
    if (!self) return;
  }
  checked_ = checked;
  if (callback_) callback_->OnRadioCheck(this);
  if (self) UpdateLayer(nullptr);
}

void Radio::OnLeftClick(std::uint32_t keys, Point p) {
  if (!IsEnable()) return;
  LayerRef self(this);
  SetCheck(1);
  // Clicking a radio that is already checked changes nothing in SetCheck, yet the parent is still
  // notified.
  if (self && parent()) SendMessageTo(parent(), kMsgClicked, keys, PackPoints(p));
}

}  // namespace rk::e2d
