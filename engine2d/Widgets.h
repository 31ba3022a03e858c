// Layers of the widget library whose behaviour is portable: the draggable layer, the image button,
// the check box and the radio button. Images and fonts are the Win32 side's, seen here as views.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine2d/DrawPlan.h"
#include "engine2d/Layer.h"

namespace rk::e2d {

// A layer the user drags; it stops at the engine rectangle's edges.
class MoveableLayer : public Layer {
 public:
  using Layer::Layer;
  void OnTouchMov(std::uint32_t keys, Size delta) override;
  void OnTouchEnd(std::uint32_t keys, Size delta) override {}
};

// The new left/top of a layer of size w x h at (left, top) dragged by delta, kept inside back
// (engine rectangle) with the parent's root offset p.
Point ClampDrag(const Rect& rect, Size delta, Point parentRootOffset, const Rect& back);

enum ButtonState : std::int32_t { kBtNormal = 0, kBtPressed = 1, kBtHover = 2, kBtReleased = 3, kBtDisabled = 4 };

// At most 31 bytes of the caption, never splitting a GBK character.
std::string CutCaption(std::string_view text);

class IWidgetCursor {
 public:
  virtual ~IWidgetCursor() = default;
  virtual void Hand() {}
  virtual void Arrow() {}
};

class Button : public Layer {
 public:
  Button(Layer* parent, const Rect& rect, const ImageView* image, IWidgetCursor* cursor = nullptr);
  // A button of scene without parent.
  Button(Scene* scene, const Rect& rect, const ImageView* image, IWidgetCursor* cursor);
  ~Button() override;

  const ImageView* image() const { return image_; }
  // Replaces the image when the new one has the same total size; false otherwise (also for null).
  bool SetImage(const ImageView* image);
  void SetText(std::string_view text);
  const std::string& caption() const { return caption_; }
  void SetTextColor(std::uint32_t argb);
  void SetFont(const void* font) { font_ = font; }
  ButtonState state() const { return state_; }
  virtual void EnableWindows(bool enable);
  virtual bool IsWindowEnabled() const { return state_ != kBtDisabled; }

  void OnDraw(ICanvas& c) override;
  void OnLeftClick(std::uint32_t keys, Point p) override;
  void OnMouseMove(std::uint32_t keys, Point p) override;
  void OnMouseLeave(std::uint32_t keys, Point p) override;
  void OnLMouseDown(std::uint32_t keys, Point p) override;
  void OnLMouseUp(std::uint32_t keys, Point p) override;

 protected:
  virtual void OnMouse(ButtonState state, std::uint32_t keys, Point p);

 private:
  const ImageView* image_;
  IWidgetCursor* cursor_;
  ButtonState state_ = kBtNormal;
  std::string caption_;
  const void* font_ = nullptr;
  std::uint32_t textColor_ = 0x00FF0000;  // red with alpha 0: invisible until set
};

// The 0x401 click notification's parameters: keys, and the point as POINTS.
inline std::intptr_t PackPoints(Point p) {
  return static_cast<std::intptr_t>(static_cast<std::uint32_t>(static_cast<std::uint16_t>(p.x)) |
                                    static_cast<std::uint32_t>(static_cast<std::uint16_t>(p.y)) << 16);
}

// The common part of the check box and the radio: checked value, mouse state and the two images.
class ToggleLayer : public Layer {
 public:
  ToggleLayer(Layer* parent, const Rect& rect, const ImageView* on, const ImageView* off);
  ToggleLayer(Scene* scene, const Rect& rect, const ImageView* on, const ImageView* off, Layer* parent);
  virtual int GetChecked() const { return checked_; }
  ButtonState mouseState() const { return mouse_; }
  void SetImages(const ImageView* on, const ImageView* off);
  void OnDraw(ICanvas& c) override;
  void OnMouseMove(std::uint32_t, Point) override { SetMouse(kBtHover); }
  void OnMouseLeave(std::uint32_t, Point) override { SetMouse(kBtNormal); }
  void OnLMouseDown(std::uint32_t, Point) override { SetMouse(kBtPressed); }
  void OnLMouseUp(std::uint32_t, Point) override { SetMouse(kBtReleased); }

 protected:
  void SetMouse(ButtonState s);
  int checked_ = 0;
  ButtonState mouse_ = kBtNormal;
  const ImageView* on_;
  const ImageView* off_;
};

class CheckBox : public ToggleLayer {
 public:
  CheckBox(Layer* parent, const Rect& rect, const ImageView* checked, const ImageView* unchecked)
      : ToggleLayer(parent, rect, checked, unchecked) {}
  const char* GetTypeName() const override { return "LumoCheckBox"; }
  virtual void SetCheck(int checked);
  virtual void EnableWindow(bool enable);
  void OnLeftClick(std::uint32_t keys, Point p) override;
};

class Radio;
class IRadioCallback {
 public:
  virtual ~IRadioCallback() = default;
  virtual void OnRadioCheck(Radio* radio) = 0;
};

class Radio : public ToggleLayer {
 public:
  Radio(Scene* scene, const Rect& rect, std::uint32_t group, Layer* parent, const ImageView* selected,
        const ImageView* unselected)
      : ToggleLayer(scene, rect, selected, unselected, parent), group_(group) {}
  const char* GetTypeName() const override { return "LumoRadio"; }
  std::uint32_t group() const { return group_; }
  void RegistCheckCallbacker(IRadioCallback* cb) { callback_ = cb; }
  virtual void SetCheck(int checked);
  void OnLeftClick(std::uint32_t keys, Point p) override;

 private:
  IRadioCallback* callback_ = nullptr;
  std::uint32_t group_;
};

}  // namespace rk::e2d
