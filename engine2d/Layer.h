// The core node of the layer tree: a rectangle in the parent's coordinates, ordered sub-layers
// (index 0 topmost: drawn last, hit first), an optional transform, visibility and enabling, and the
// virtual handlers that the scene's input dispatch calls. A layer does not own its sub-layers;
// destroying it detaches them (they stay alive for their owners) and makes the scene forget it.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine2d/Geometry.h"

namespace rk::e2d {

class Scene;
class Layer;
class ICanvas;

// Notification messages sent between layers.
enum LayerMessage : std::uint32_t {
  kMsgMouseMove = 0x200, kMsgLButtonDown = 0x201, kMsgLButtonUp = 0x202, kMsgRButtonDown = 0x204,
  kMsgRButtonUp = 0x205, kMsgClicked = 0x401, kMsgSizeChanged = 0x402, kMsgThumbDragEnd = 0x500,
  kMsgHScrolled = 0x501, kMsgVScrolled = 0x502, kMsgHThumbDrag = 0x503, kMsgVThumbDrag = 0x504,
  kMsgColumnResized = 0x505, kMsgColumnClicked = 0x506, kMsgRowDblClicked = 0x507, kMsgHitPressed = 0x509,
  kMsgMenuChosen = 0x50A, kMsgTextChanged = 0x50B, kMsgBoxAnswered = 0x50C, kMsgListRightClick = 0x1408,
  kMsgEditEnter = 0x141C, kMsgScrollTipMoved = 0x141F, kMsgEditorReturn = 0x1420, kMsgDropList = 0x1421,
  kMsgListLeftClick = 0x1422
};

// Weak reference that tells whether a layer still exists (handlers may destroy layers).
class LayerRef {
 public:
  LayerRef() = default;
  explicit LayerRef(Layer* layer);
  Layer* get() const { return token_.expired() ? nullptr : layer_; }
  explicit operator bool() const { return get() != nullptr; }

 private:
  Layer* layer_ = nullptr;
  std::weak_ptr<char> token_;
};

using PointCallback = std::function<void(Layer*, std::uint32_t keys, Point)>;
using SizeCallback = std::function<void(Layer*, std::uint32_t keys, Size)>;
using RawCallback = std::function<void(Layer*, std::uintptr_t, std::intptr_t)>;

struct MouseCallbacks {
  PointCallback leftClick, rightClick, leftDown, rightDown, leftUp, rightUp, move, leave, touchEnd;
  SizeCallback touchMove;
  RawCallback hover, leaveRaw;  // WM_MOUSEHOVER / WM_MOUSELEAVE carry the message's own parameters
};

class Layer {
 public:
  // A root layer of scene (scene may be null: a layer of no engine).
  Layer(Scene* scene, const Rect& rect, Layer* parent = nullptr);
  // A sub-layer of parent, on the parent's scene.
  Layer(Layer* parent, const Rect& rect);
  virtual ~Layer();
  Layer(const Layer&) = delete;
  Layer& operator=(const Layer&) = delete;

  Scene* scene() const { return scene_; }
  // The scene is going away while this (already detached) layer lives on: it belongs to none.
  void LeaveScene() { scene_ = nullptr; }
  Layer* parent() const { return parent_; }
  const std::vector<Layer*>& children() const { return children_; }
  const Rect& rect() const { return rect_; }
  std::int32_t Width() const { return rect_.Width(); }
  std::int32_t Height() const { return rect_.Height(); }
  Point rootOffset() const { return rootOffset_; }
  Point childOffset() const { return childOffset_; }
  void SetChildOffset(Point p);
  // The callbacks to set (made on first use); handlers() reads them without making them.
  MouseCallbacks& callbacks() {
    if (!callbacks_) callbacks_ = std::make_unique<MouseCallbacks>();
    return *callbacks_;
  }
  const MouseCallbacks& handlers() const;
  LayerRef Ref() { return LayerRef(this); }

  // Background colour (floats 0..1); a layer has a background only when alpha is above 0.0001.
  void SetBackgroundColor(float r, float g, float b, float a) { bg_[0] = r, bg_[1] = g, bg_[2] = b, bg_[3] = a; }
  bool HasBackground() const { return bg_[3] > 0.0001f; }
  std::uint32_t BackgroundArgb() const { return ColorToArgb(bg_[0], bg_[1], bg_[2], bg_[3]); }

  // Visibility: the own value, and the walk up the parents.
  int GetVisible() const { return visible_; }
  bool IsVisible() const;
  void SetVisible(int visible, int redraw);
  int IsEnable() const { return enable_; }
  void Enable(int enable);

  // Geometry.
  void SetRectNU(const Rect& r);
  void SetSizeNU(Size s) {
    rect_.right = rect_.left + s.cx;
    rect_.bottom = rect_.top + s.cy;
    Touched();
  }
  void SetPosNU(Point p) {
    rect_ = {p.x, p.y, p.x + Width(), p.y + Height()};
    Touched();
  }
  void SetPos(Point p);
  void OffsetRootOffset(Size d);
  void ReAdjustSize(int dw, int dh);
  // Own transform; a null or singular transform removes it. Redraws the old and new extents.
  void SetTransform(const Affine* m);
  const std::optional<Affine>& transform() const { return transform_; }
  // translation(left, top) preceded by the own transform.
  Affine LocalMatrix() const;
  // Every ancestor's local matrix, from the parent upward.
  Affine ParentMatrix() const;
  Affine FullMatrix() const { return LocalMatrix() * ParentMatrix(); }
  // The intersection of all ancestors' rectangles in root coordinates; the own rectangle for a root.
  Rect ParentClipRect() const;

  // Sub-layer order.
  bool IsSubLayer(const Layer* layer) const;
  int GetSubLayerIndex(const Layer* layer) const;
  Layer* GetSpecSublayer(std::uint32_t index) const;
  int MoveSubLayerTo(Layer* layer, std::uint32_t index);
  int MoveSubLayerToTop(Layer* layer) { return MoveSubLayerTo(layer, 0); }
  void SwapSubLayer(Layer* a, Layer* b);

  // Hit test with pt in the parent's coordinates.
  bool PointIn(Point pt, Layer*& hit, Point* local);

  // Redraw of an area in layer coordinates (null: the whole layer).
  void UpdateLayer(const Rect* area);
  void SendMessageTo(Layer* target, std::uint32_t msg, std::uintptr_t w, std::intptr_t l);

  // Focus, locks and timers through the scene.
  bool SetFocus();
  bool IsFocusLayer() const;
  void SetTopLock();
  void CancelTopLock();
  std::int32_t SetTimer(std::uint32_t id, int count, std::uint32_t elapse);
  std::int32_t KillTimer(std::uint32_t id);

  // Handlers (empty unless noted).
  virtual const char* GetTypeName() const { return "iLumoLayer"; }
  virtual void OnDraw(ICanvas&) {}
  virtual void OnMessage(Layer* sender, std::uint32_t msg, std::uintptr_t w, std::intptr_t l) {}
  virtual void OnLostFocus(Layer* taker) {}
  virtual void OnFocus() {}
  virtual void OnLeftClick(std::uint32_t keys, Point local) {}
  virtual void OnRightClick(std::uint32_t keys, Point local) {}
  virtual void OnLMouseDblClick(std::uint32_t keys, Point local) {}
  virtual void OnWheel(std::uint32_t keys, std::int16_t delta, Point client);   // to the parent
  virtual void OnHWheel(std::uint32_t keys, std::int16_t delta, Point client);  // to the parent
  virtual void OnMouseMove(std::uint32_t keys, Point local) {}
  virtual void OnMouseLeave(std::uint32_t keys, Point local) {}
  virtual void OnLMouseDown(std::uint32_t keys, Point local) {}
  virtual void OnRMouseDown(std::uint32_t keys, Point local) {}
  virtual void OnLMouseUp(std::uint32_t keys, Point local) {}
  virtual void OnRMouseUP(std::uint32_t keys, Point local) {}
  virtual void OnChar(std::uintptr_t w, std::intptr_t l) {}
  virtual void OnKeyDown(std::uintptr_t w, std::intptr_t l) {}
  virtual void OnKeyUP(std::uintptr_t w, std::intptr_t l) {}
  virtual void OnTouchMov(std::uint32_t keys, Size delta) {}
  virtual void OnTouchEnd(std::uint32_t keys, Size delta) {}
  virtual void OnCopyData(std::uintptr_t w, std::intptr_t l) {}
  virtual void OnHotKey(int id) {}
  virtual void OnTimer(std::uint32_t id, std::uint32_t count) {}
  virtual void OnSetVisible(int visible, int redraw);      // to every sub-layer
  virtual void OnLostLock() {}
  virtual void OnSizeChangedNU(int oldW, int oldH, int newW, int newH);  // 0x402 to every sub-layer
  virtual void OnSizeChanged(int dw, int dh) {}
  // Background: whether the layer has one (colour alpha above 0.0001) is the owner's business; these
  // tell it when to re-create it.
  virtual void OnBackgroundReset() {}
  virtual void ReleaseBackground() {}

 protected:
  // Detaches every sub-layer and leaves the parent; run by the destructor, callable earlier by a
  // derived class that must detach before its own members go.
  void Detach();

 private:
  void AttachTo(Layer* parent);
  void DetachChild(Layer* child);
  // The parent's hit cache no longer matches this layer's rectangle, visibility or children.
  void Touched();
  void ChildrenChanged() {
    hitDirty_ = true;
    Touched();
  }
  void RebuildHitCache();

  // The sub-layers' rectangles in one array, in index order, rebuilt after a change: the hit test
  // scans it instead of visiting every sub-layer object.
  std::vector<Rect> hitRects_;
  std::vector<Layer*> hitLayers_;
  std::vector<char> hitLeaf_;
  bool hitAllLeaves_ = true;
  // Place in the scene's hit index and the first place of its subtree there, valid while
  // indexGeneration_ is the scene's current one.
  std::int32_t indexPos_ = -1, indexStart_ = -1;
  std::uint64_t indexGeneration_ = 0;
  bool hitDirty_ = true;

  Scene* scene_ = nullptr;
  Layer* parent_ = nullptr;
  std::vector<Layer*> children_;
  Rect rect_;
  Point rootOffset_;
  Point childOffset_;
  int visible_ = 1;
  int enable_ = 1;
  float bg_[4] = {0, 0, 0, 0};
  std::optional<Affine> transform_;
  std::unique_ptr<MouseCallbacks> callbacks_;
  std::shared_ptr<char> token_ = std::make_shared<char>(0);
  bool detached_ = false;
  friend class LayerRef;
  friend class Scene;
};

// Composition of the subtree of root into the dirty rectangle clip (target coordinates): every
// visible layer whose transformed extent meets clip gets the scissor, its transform and OnDraw,
// sub-layers from the last index to 0. Layers destroyed by a handler are skipped.
class ICompositionCanvas;
void Compose(Layer& root, const Rect& clip, ICompositionCanvas& canvas);

class ICompositionCanvas {
 public:
  virtual ~ICompositionCanvas() = default;
  virtual void BeginLayer(Layer& layer, const Rect& scissor, const Affine& m) = 0;  // scissor, transform, background
  virtual ICanvas& Canvas() = 0;
  virtual void EndLayer(Layer& layer) = 0;  // blend states, flush, restore
};

}  // namespace rk::e2d
