// The engine's input state over its layer tree: hit test from the root, the pressed layer that gets
// drag steps and the release, the hover layer, the focus layer, the lock stack that confines input
// to one subtree, the hot-key table and the layer timers. Handlers may re-enter the scene and
// destroy any layer: every outgoing call is followed by a liveness check.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine2d/Geometry.h"
#include "engine2d/Layer.h"
#include "engine2d/LayerTimers.h"

namespace rk::e2d {

class IWidgetResources;

// The window side the scene needs: mouse capture, keyboard focus, hot keys, atoms and redraws.
class ISceneHost {
 public:
  virtual ~ISceneHost() = default;
  virtual void CaptureMouse() {}
  virtual void ReleaseMouse() {}
  virtual void TakeKeyboardFocus() {}
  // Adds a global atom; 0 on failure.
  virtual std::uint16_t AddAtom(const std::string& name) { return 0; }
  virtual void DeleteAtom(std::uint16_t atom) {}
  virtual bool RegisterHotKey(std::uint16_t systemId, std::uint32_t modifiers, std::uint32_t vk) { return false; }
  virtual void UnregisterHotKey(std::uint16_t systemId) {}
  // Composes the dirty rectangle (target coordinates) now; false when it cannot draw (no device).
  virtual bool ComposeArea(const Rect& dirty) { return false; }
};

class Scene {
 public:
  Scene(ISceneHost& host, IMonotonicClock& clock);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  void SetRoot(Layer* root) { root_ = root; }
  // The engine rectangle in the host window's client coordinates.
  void SetBackRect(const Rect& r) { backRect_ = r; }
  const Rect& backRect() const { return backRect_; }
  void SetResources(IWidgetResources* r) { resources_ = r; }
  IWidgetResources* resources() const { return resources_; }
  Layer* root() const { return root_; }
  Layer* hover() const { return hover_; }
  Layer* pressed() const { return pressed_; }
  Layer* focus() const { return focus_; }
  Layer* lock() const { return lock_; }
  const std::vector<Layer*>& lockStack() const { return lockStack_; }
  Point lastPoint() const { return last_; }

  // Input, points in child-window client coordinates. Without a root everything is ignored.
  void LButtonDown(std::uint32_t keys, Point p);
  void LButtonUp(std::uint32_t keys, Point p);
  void LButtonDblClk(std::uint32_t keys, Point p);
  void RButtonDown(std::uint32_t keys, Point p);
  void RButtonUp(std::uint32_t keys, Point p);
  void MouseMove(std::uint32_t keys, Point p);
  void Wheel(std::uint32_t keys, std::int16_t delta, Point client);
  void MouseHover(std::uintptr_t w, std::intptr_t l, Point p);
  void MouseLeave(std::uintptr_t w, std::intptr_t l);
  // False when there is no focus layer (the window's default handling applies).
  bool KeyDown(std::uintptr_t w, std::intptr_t l);
  bool KeyUp(std::uintptr_t w, std::intptr_t l);
  void Char(std::uintptr_t w, std::intptr_t l);
  void CopyData(std::uintptr_t w, std::intptr_t l);
  void HotKey(std::uint16_t systemId);

  bool Allowed(const Layer* layer) const;
  void SetFocusLayer(Layer* layer);
  void SetLockLayer(Layer* layer);
  void CancelLockLayer(Layer* layer);

  bool RegistHotKey(Layer* layer, int id, std::uint16_t key);
  bool UnRegistHotKey(Layer* layer, int id);
  std::size_t HotKeyCount() const { return hotKeys_.size(); }

  LayerTimers& timers() { return timers_; }

  // Redraw of area (layer coordinates) of layer: the dirty rectangle in target coordinates, composed
  // now; a redraw asked while composing is composed right after. Dropped while drawing is disabled.
  void Redraw(Layer& layer, const Rect& area);
  void SetDrawingEnabled(bool on) { drawingEnabled_ = on; }
  bool drawingEnabled() const { return drawingEnabled_; }
  // The dirty rectangle of area of layer in target coordinates.
  Rect DirtyRect(const Layer& layer, const Rect& area) const;

  // A layer being destroyed.
  void Forget(Layer* layer);

  // The hit test from the root through the scene's index: the same result as the root's PointIn.
  Layer* HitTest(Point p, Point* local);
  void InvalidateHitIndex() { hitIndexDirty_ = true; }

 private:
  struct HotKeyEntry {
    std::uint16_t systemId;
    std::uint16_t atom;
    Layer* layer;
    int id;
  };
  bool Hit(Point p, LayerRef& hit, Point& local);
  void ReleaseButton(std::uint32_t keys, Point p, PointCallback MouseCallbacks::*up, PointCallback MouseCallbacks::*click,
                     void (Layer::*onUp)(std::uint32_t, Point), void (Layer::*onClick)(std::uint32_t, Point));
  void RebuildHitIndex();
  void IndexSubtree(Layer* layer, Point shift);

  // Every visible layer of the root's tree in the order the hit test visits them (sub-layers by
  // index before their parent, hidden subtrees left out), each with its rectangle in client
  // coordinates: the first that holds the point is the hit.
  std::vector<Rect> hitRects_;
  std::vector<Layer*> hitLayers_;
  bool hitIndexDirty_ = true;
  Layer* indexedRoot_ = nullptr;
  std::uint64_t indexGeneration_ = 1;
  ISceneHost& host_;
  LayerTimers timers_;
  Layer* root_ = nullptr;
  Rect backRect_;
  IWidgetResources* resources_ = nullptr;
  Layer* hover_ = nullptr;
  Layer* pressed_ = nullptr;
  Layer* focus_ = nullptr;
  Layer* lock_ = nullptr;
  std::vector<Layer*> lockStack_;
  Point last_;
  std::vector<HotKeyEntry> hotKeys_;
  bool drawingEnabled_ = true;
  bool composing_ = false;
  Rect pending_;
};

}  // namespace rk::e2d
