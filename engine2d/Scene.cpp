/*
 * Routes window input to layers and keeps the state that lasts between events. A mouse event is
 * resolved by Hit to a layer and a local point, checked against the lock by Allowed, and then
 * handed to the layer's callbacks and virtual methods. Those calls may destroy layers, so a
 * LayerRef is read again after them, and Forget clears the scene's own pointers to a layer that
 * goes. Redraw requests are turned into target rectangles and composed at once, or merged when a
 * composition is already running.
 */
#include "engine2d/Scene.h"

#include <algorithm>

#include "engine2d/EngineRules.h"

namespace rk::e2d {

Scene::Scene(ISceneHost& host, IMonotonicClock& clock) : host_(host), timers_(clock) {}

Scene::~Scene() {
  // The host's hot keys and atoms outlive this table unless they are given back here.
  for (const HotKeyEntry& e : hotKeys_) {
    host_.UnregisterHotKey(e.systemId);
    host_.DeleteAtom(e.atom);
  }
}

// Without a lock even a null layer is allowed, so callers test for a missing hit separately. With
// a lock, null is refused, because the walk up finds nothing.
bool Scene::Allowed(const Layer* layer) const {
  if (!lock_) return true;
  // A layer in a hidden subtree is left out of the index and keeps an older generation, so it
  // takes the walk up through its parents instead.
  if (layer && !hitIndexDirty_ && indexedRoot_ == root_ && layer->indexGeneration_ == indexGeneration_ &&
      lock_->indexGeneration_ == indexGeneration_) {
    // Both in the fresh index: a subtree is one run of it, ending at its own layer.
    return layer->indexPos_ >= lock_->indexStart_ && layer->indexPos_ <= lock_->indexPos_;
  }
  // A sub-layer at any depth of the lock: the lock is one of its ancestors (the walk up is as long
  // as the hit test's walk down, where a search of the lock's subtree would visit all of it).
  for (const Layer* l = layer; l; l = l->parent()) {
    if (l == lock_) return true;
  }
  return false;
}

// Children are recorded before their parent, so a layer's subtree fills the places from
// indexStart_ to indexPos_. For a root with A (holding A1) and B, the order is A1 0, A 1, B 2,
// root 3; a lock on A then covers 0 to 1 and refuses B at 2. A root at left 10 with a child at
// left 5 and no child offset gives the child an inner shift of -10 and a client left of 15.
void Scene::IndexSubtree(Layer* layer, Point shift) {
  // shift: what turns a client point into the point in this layer's parent's coordinates.
  const Point inner{shift.x - layer->rect_.left + layer->childOffset_.x,
                    shift.y - layer->rect_.top + layer->childOffset_.y};
  layer->indexStart_ = static_cast<std::int32_t>(hitLayers_.size());
  for (Layer* child : layer->children_) {
    if (child->visible_ != 0) IndexSubtree(child, inner);
  }
  layer->indexPos_ = static_cast<std::int32_t>(hitLayers_.size());
  layer->indexGeneration_ = indexGeneration_;
  hitRects_.push_back(layer->rect_.Offset(-shift.x, -shift.y));
  hitLayers_.push_back(layer);
}

void Scene::RebuildHitIndex() {
  ++indexGeneration_;  // the places of the old index (some of its layers may be gone) expire
  hitRects_.clear();
  hitLayers_.clear();
  if (root_ && root_->visible_ != 0) IndexSubtree(root_, {0, 0});
  indexedRoot_ = root_;
  hitIndexDirty_ = false;
}

Layer* Scene::HitTest(Point p, Point* local) {
  // SetRoot does not mark the index dirty; comparing the roots catches that change.
  if (hitIndexDirty_ || indexedRoot_ != root_) RebuildHitIndex();
  const Rect* rects = hitRects_.data();
  const std::size_t n = hitRects_.size();
  for (std::size_t k = 0; k < n; ++k) {
    if (!rects[k].Contains(p)) continue;
    if (local) *local = {p.x - rects[k].left, p.y - rects[k].top};
    return hitLayers_[k];
  }
  return nullptr;
}

bool Scene::Hit(Point p, LayerRef& hit, Point& local) {
  // HitTest leaves local untouched on a miss, so it is zeroed first.
  local = {};
  Layer* h = HitTest(p, &local);
  hit = LayerRef(h);
  return h != nullptr;
}

void Scene::LButtonDown(std::uint32_t keys, Point p) {
  if (!root_) return;
  LayerRef hit;
  Point local;
  Hit(p, hit, local);
  if (!Allowed(hit.get())) return;
  host_.TakeKeyboardFocus();
  SetFocusLayer(hit.get());
  // Taking focus runs layer code that may destroy the hit layer, so it is read from the reference
  // again before use.
  Layer* h = hit.get();
  if (!h) return;
  pressed_ = h;
  last_ = p;
  if (h->handlers().leftDown) {
    // The callback is copied because the layer that owns it may be destroyed while it runs. When
    // set, it replaces both OnLMouseDown and the mouse capture.
    auto cb = h->handlers().leftDown;
    cb(h, keys, local);
  } else {
    h->OnLMouseDown(keys, local);
    host_.CaptureMouse();
  }
}

void Scene::RButtonDown(std::uint32_t keys, Point p) {
  if (!root_) return;
  LayerRef hit;
  Point local;
  Hit(p, hit, local);
  if (!Allowed(hit.get())) return;
  host_.TakeKeyboardFocus();
  SetFocusLayer(hit.get());
  Layer* h = hit.get();
  if (!h) return;
  pressed_ = h;
  last_ = p;
  if (h->handlers().rightDown) {
    auto cb = h->handlers().rightDown;
    cb(h, keys, local);
  } else {
    h->OnRMouseDown(keys, local);
  }
}

void Scene::LButtonDblClk(std::uint32_t keys, Point p) {
  if (!root_) return;
  LayerRef hit;
  Point local;
  Hit(p, hit, local);
  if (!Allowed(hit.get())) return;
  host_.TakeKeyboardFocus();
  SetFocusLayer(hit.get());
  Layer* h = hit.get();
  if (!h) return;
  pressed_ = h;
  h->OnLMouseDblClick(keys, local);
}

void Scene::MouseMove(std::uint32_t keys, Point p) {
  if (!root_) return;
  if (pressed_ && Allowed(pressed_)) {
    LayerRef pr(pressed_);
    // The step since the last point, not since the press: pressed at x 10, moves to 14 and 20 give
    // 4 and then 6.
    const Size delta{p.x - last_.x, p.y - last_.y};
    if (pr.get()->handlers().touchMove) {
      auto cb = pr.get()->handlers().touchMove;
      cb(pr.get(), keys, delta);
    }
    if (pr) pr.get()->OnTouchMov(keys, delta);
    last_ = p;
  }
  // The drag handlers may have destroyed the root, which makes Forget clear root_.
  if (!root_) return;
  LayerRef hit;
  Point local;
  Hit(p, hit, local);
  if (!Allowed(hit.get())) return;
  if (!hit) {
    if (hover_) hover_->OnMouseLeave(keys, p);
    return;
  }
  if (hover_ && hover_ != hit.get()) {
    LayerRef old(hover_);
    if (old.get()->handlers().leave) {
      auto cb = old.get()->handlers().leave;
      cb(old.get(), keys, local);
    }
    if (old) old.get()->OnMouseLeave(keys, local);
  }
  // The leave handlers of the old layer may have destroyed the new one; hover_ must not be set to
  // a layer that is gone.
  Layer* h = hit.get();
  if (!h) return;
  hover_ = h;
  // The pressed layer already got this move as a drag step, so it gets no plain move as well.
  if (h->IsEnable() && h != pressed_) h->OnMouseMove(keys, local);
  h = hit.get();
  if (h && h->handlers().move && h != pressed_) {
    auto cb = h->handlers().move;
    cb(h, keys, local);
  }
}

void Scene::LButtonUp(std::uint32_t keys, Point p) {
  if (!root_) return;
  host_.ReleaseMouse();
  if (pressed_ && Allowed(pressed_)) {
    LayerRef pr(pressed_);
    if (pr.get()->handlers().touchEnd) {
      auto cb = pr.get()->handlers().touchEnd;
      cb(pr.get(), keys, p);
    }
    // The callback above gets the client point, while OnTouchEnd gets the distance left since the
    // last drag step.
    if (pr) pr.get()->OnTouchEnd(keys, {p.x - last_.x, p.y - last_.y});
  }
  ReleaseButton(keys, p, &MouseCallbacks::leftUp, &MouseCallbacks::leftClick, &Layer::OnLMouseUp, &Layer::OnLeftClick);
}

void Scene::RButtonUp(std::uint32_t keys, Point p) {
  if (!root_) return;
  host_.ReleaseMouse();
  ReleaseButton(keys, p, &MouseCallbacks::rightUp, &MouseCallbacks::rightClick, &Layer::OnRMouseUP, &Layer::OnRightClick);
}

// A button released over the layer under p: its up handler and event, then, when it is the layer the
// press went to, its click handler and event; liveness is checked after every call out.
void Scene::ReleaseButton(std::uint32_t keys, Point p, PointCallback MouseCallbacks::*up,
                          PointCallback MouseCallbacks::*click, void (Layer::*onUp)(std::uint32_t, Point),
                          void (Layer::*onClick)(std::uint32_t, Point)) {
  // The touchEnd handling in LButtonUp may have removed the root since the caller checked it.
  if (!root_) return;
  LayerRef hit;
  Point local;
  Hit(p, hit, local);
  if (!Allowed(hit.get())) {
    pressed_ = nullptr;
    return;
  }
  if (Layer* h = hit.get()) {
    if (h->handlers().*up) {
      auto cb = h->handlers().*up;
      cb(h, keys, local);
    }
    if (hit) (hit.get()->*onUp)(keys, local);
    h = hit.get();
    // If the up handlers destroyed the pressed layer, Forget has cleared pressed_ and no click
    // follows.
    if (h && h == pressed_) {
      if (h->handlers().*click) {
        auto cb = h->handlers().*click;
        cb(h, keys, local);
      }
      if (hit) (hit.get()->*onClick)(keys, local);
    }
  }
  pressed_ = nullptr;
}

void Scene::Wheel(std::uint32_t keys, std::int16_t delta, Point client) {
  if (!root_) return;
  LayerRef hit;
  Point local;
  Hit(client, hit, local);
  if (!Allowed(hit.get()) || !hit) return;
  hit.get()->OnWheel(keys & 0xFFFF, delta, client);
}

void Scene::MouseHover(std::uintptr_t w, std::intptr_t l, Point p) {
  if (!root_) return;
  LayerRef hit;
  Point local;
  Hit(p, hit, local);
  if (!Allowed(hit.get()) || !hit) return;
  if (hit.get()->handlers().hover) {
    auto cb = hit.get()->handlers().hover;
    cb(hit.get(), w, l);
  }
}

void Scene::MouseLeave(std::uintptr_t w, std::intptr_t l) {
  if (!root_) return;
  if (!Allowed(hover_)) return;
  if (hover_ && hover_->handlers().leaveRaw) {
    auto cb = hover_->handlers().leaveRaw;
    cb(hover_, w, l);
  }
  hover_ = nullptr;
  pressed_ = nullptr;
}

bool Scene::KeyDown(std::uintptr_t w, std::intptr_t l) {
  if (!root_ || !focus_) return false;
  // A focus layer outside the lock does not get the key, yet the result stays true, so the
  // window's default handling is not applied either.
  if (Allowed(focus_)) focus_->OnKeyDown(w, l);
  return true;
}

bool Scene::KeyUp(std::uintptr_t w, std::intptr_t l) {
  if (!root_ || !focus_) return false;
  if (Allowed(focus_)) focus_->OnKeyUP(w, l);
  return true;
}

void Scene::Char(std::uintptr_t w, std::intptr_t l) {
  if (root_ && focus_) focus_->OnChar(w, l);
}

void Scene::CopyData(std::uintptr_t w, std::intptr_t l) {
  if (!root_) return;
  const std::vector<Layer*> kids = root_->children();
  // Handlers may add, move or destroy sub-layers, so the loop runs over a copy of the list with a
  // reference to each. One that is gone or has left the root by its turn is skipped.
  std::vector<LayerRef> refs(kids.begin(), kids.end());
  for (std::size_t i = 0; i < kids.size(); ++i) {
    if (!root_) return;
    if (Layer* k = refs[i].get(); k && k->parent() == root_) k->OnCopyData(w, l);
  }
}

void Scene::HotKey(std::uint16_t systemId) {
  if (!root_) return;
  for (const HotKeyEntry& e : hotKeys_) {
    if (e.systemId == systemId) {
      e.layer->OnHotKey(e.id);
      // Leaves at once, since OnHotKey may change hotKeys_ and invalidate the loop.
      return;
    }
  }
}

void Scene::SetFocusLayer(Layer* layer) {
  // Climbs to the nearest enabled layer. Reaching the current focus layer ends the walk with no
  // calls, so a click on its disabled child changes nothing. A null layer, or a chain with none
  // enabled, leaves the focus as it was.
  for (Layer* l = layer; l && l->scene() == this && l != focus_; l = l->parent()) {
    if (!l->IsEnable()) continue;
    LayerRef taker(l);
    if (focus_) focus_->OnLostFocus(l);
    // OnLostFocus may have destroyed the layer about to take the focus.
    if (!taker) return;
    focus_ = l;
    l->OnFocus();
    return;
  }
}

void Scene::SetLockLayer(Layer* layer) {
  if (!layer || layer == lock_) return;
  // A layer stands in the stack once, and the top is always lock_: with A, B stacked, locking A
  // again gives B, A.
  std::erase(lockStack_, layer);
  lockStack_.push_back(layer);
  lock_ = layer;
  SetFocusLayer(layer);
}

void Scene::CancelLockLayer(Layer* layer) {
  if (!layer) return;
  if (std::find(lockStack_.begin(), lockStack_.end(), layer) != lockStack_.end()) {
    LayerRef ref(layer);
    layer->OnLostLock();
    std::erase(lockStack_, layer);
  }
  // Cancelling a layer below the top leaves the lock alone: from A, B, C, cancelling B keeps C,
  // and cancelling C then makes A the lock and offers it the focus. If OnLostLock destroyed the
  // layer, Forget has already moved lock_ on, and only the address is compared here.
  if (layer == lock_) {
    lock_ = lockStack_.empty() ? nullptr : lockStack_.back();
    if (lock_) SetFocusLayer(lock_);
  }
}

bool Scene::RegistHotKey(Layer* layer, int id, std::uint16_t key) {
  for (const HotKeyEntry& e : hotKeys_) {
    if (e.layer == layer && e.id == id) return false;
  }
  const std::uint16_t atom = host_.AddAtom(HotKeyAtomName(reinterpret_cast<std::uintptr_t>(layer), id));
  if (atom == 0) return false;
  // Windows string atoms run from 0xC000 to 0xFFFF, and adding 0x4000 in 16 bits wraps them to
  // 0x0000 to 0x3FFF, within the hot-key ids open to applications: 0xC001 becomes 0x0001.
  const std::uint16_t systemId = static_cast<std::uint16_t>((atom + 0x4000u) & 0xFFFFu);
  // The high byte of key holds the modifiers and the low byte the virtual key: 0x0241 gives 2 and
  // 0x41.
  if (!host_.RegisterHotKey(systemId, key >> 8, key & 0xFF)) {
    host_.DeleteAtom(atom);
    return false;
  }
  hotKeys_.push_back({systemId, atom, layer, id});
  return true;
}

bool Scene::UnRegistHotKey(Layer* layer, int id) {
  for (std::size_t i = 0; i < hotKeys_.size(); ++i) {
    if (hotKeys_[i].layer == layer && hotKeys_[i].id == id) {
      // Copied because the erase destroys the entry while its ids are still needed for the host.
      const HotKeyEntry e = hotKeys_[i];
      hotKeys_.erase(hotKeys_.begin() + static_cast<std::ptrdiff_t>(i));
      host_.UnregisterHotKey(e.systemId);
      host_.DeleteAtom(e.atom);
      return true;
    }
  }
  return false;
}

Rect Scene::DirtyRect(const Layer& layer, const Rect& area) const {
  if (!root_) return {};
  const Rect r = TransformRect(area, layer.FullMatrix());
  const Rect& rr = root_->rect();
  // The transformed area is relative to the root's corner: with the root at (10, 20), an area
  // starting at (0, 0) lands at (10, 20). The root's rectangle then clips it.
  return Intersect(r.Offset(rr.left, rr.top), rr);
}

void Scene::Redraw(Layer& layer, const Rect& area) {
  if (!drawingEnabled_ || !root_) return;
  const Rect dirty = DirtyRect(layer, area);
  if (dirty.Empty()) return;
  // A call from inside ComposeArea must not compose again; its area joins pending_ for the outer
  // loop's next round.
  if (composing_) {
    pending_ = Union(pending_, dirty);
    return;
  }
  composing_ = true;
  Rect next = dirty;
  // A redraw asked during a composition is composed right after it (bounded: a handler that asks
  // again on every draw cannot spin the loop for ever).
  for (int round = 0; round < 8 && !next.Empty(); ++round) {
    pending_ = {};
    if (!host_.ComposeArea(next)) break;
    next = pending_;
  }
  // Whatever was still asked for after a failed composition or the eighth round is dropped, so it
  // cannot leak into a later redraw.
  pending_ = {};
  composing_ = false;
}

void Scene::Forget(Layer* layer) {
  if (!layer) return;
  if (hover_ == layer) hover_ = nullptr;
  if (pressed_ == layer) pressed_ = nullptr;
  if (focus_ == layer) focus_ = nullptr;
  if (root_ == layer) root_ = nullptr;
  std::erase(lockStack_, layer);
  if (lock_ == layer) lock_ = lockStack_.empty() ? nullptr : lockStack_.back();
  timers_.RemoveLayer(layer);
  // Walks backwards so that erasing an entry does not shift the ones still to be visited.
  for (std::size_t i = hotKeys_.size(); i-- > 0;) {
    if (hotKeys_[i].layer == layer) {
      const HotKeyEntry e = hotKeys_[i];
      hotKeys_.erase(hotKeys_.begin() + static_cast<std::ptrdiff_t>(i));
      host_.UnregisterHotKey(e.systemId);
      host_.DeleteAtom(e.atom);
    }
  }
}

}  // namespace rk::e2d
