/*
 * Keeps a tree of layers and handles their geometry, visibility, hit test, redraw requests and
 * drawing. A layer points to its parent and its sub-layers, and sub-layer 0 is the front one: the
 * hit test meets it first and composition draws it last. Changes mark the cached hit data as stale
 * and mostly end in UpdateLayer, which passes the area to the scene. Handlers may destroy layers,
 * so loops run over copies of the child list and a LayerRef is tested after each call that could
 * do so.
 */
#include "engine2d/Layer.h"

#include <algorithm>

#include "engine2d/DrawPlan.h"
#include "engine2d/Scene.h"

namespace rk::e2d {

// The token is taken while the layer is alive; later tests of the reference tell whether it still
// exists.
LayerRef::LayerRef(Layer* layer) : layer_(layer) {
  if (layer) token_ = layer->token_;
}

Layer::Layer(Scene* scene, const Rect& rect, Layer* parent) : scene_(scene), rect_(rect) {
  AttachTo(parent);
}

Layer::Layer(Layer* parent, const Rect& rect) : scene_(parent ? parent->scene_ : nullptr), rect_(rect) {
  AttachTo(parent);
}

void Layer::AttachTo(Layer* parent) {
  parent_ = parent;
  const Point base = parent ? parent->rootOffset_ : Point{};
  // The offset is the sum of the positions up to the root, the layer's own included: a parent at
  // (10, 20) and a rectangle at (5, 5) give (15, 25).
  rootOffset_ = {base.x + rect_.left, base.y + rect_.top};
  if (parent) {
    // A new layer goes to the front of the list, above its siblings.
    parent->children_.insert(parent->children_.begin(), this);
    parent->ChildrenChanged();
  }
}

Layer::~Layer() { Detach(); }

void Layer::Detach() {
  // The destructor calls this again after an explicit Detach, and the second call must do nothing.
  if (detached_) return;
  detached_ = true;
  if (scene_) scene_->Forget(this);
  // Every sub-layer is visited, whatever detaching one does to the list.
  const std::vector<Layer*> kids = children_;
  children_.clear();
  ChildrenChanged();
  // Sub-layers are unlinked, not deleted: whoever created them still has to destroy them.
  for (Layer* child : kids) DetachChild(child);
  if (parent_) {
    auto& list = parent_->children_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    parent_->ChildrenChanged();
    parent_ = nullptr;
  }
}

void Layer::DetachChild(Layer* child) {
  if (child->scene_) child->scene_->Forget(child);
  const std::vector<Layer*> kids = child->children_;
  child->children_.clear();
  child->ChildrenChanged();
  // The subtree is taken apart down to its leaves, so no layer in it keeps a pointer to a parent
  // that may be gone.
  for (Layer* grandchild : kids) child->DetachChild(grandchild);
  child->parent_ = nullptr;
  child->ReleaseBackground();
}

void Layer::Touched() {
  // The parent's cache holds this layer's rectangle and visibility, so it is the parent that must
  // rebuild.
  if (parent_) parent_->hitDirty_ = true;
  if (scene_) scene_->InvalidateHitIndex();
}

void Layer::SetChildOffset(Point p) {
  childOffset_ = p;
  // The offset is added during the hit test and is not part of the cached rectangles, so this
  // layer's own cache stays valid.
  if (scene_) scene_->InvalidateHitIndex();
}

bool Layer::IsVisible() const {
  if (visible_ == 0) return false;
  // A root must be exactly 1, while below it any value but 0 will do if the ancestors are visible:
  // 2 shows a sub-layer but not a root.
  return parent_ ? parent_->IsVisible() : visible_ == 1;
}

void Layer::SetVisible(int visible, int redraw) {
  if (visible == visible_) return;
  visible_ = visible;
  Touched();
  LayerRef self(this);
  OnSetVisible(visible, redraw);
  if (self && redraw == 1) UpdateLayer(nullptr);
}

void Layer::OnSetVisible(int visible, int redraw) {
  LayerRef self(this);
  const std::vector<Layer*> kids = children_;
  for (Layer* child : kids) {
    LayerRef c(child);
    if (!self) return;
    // An earlier handler may have destroyed this child or moved it to another parent; then it is
    // passed over.
    if (c && child->parent_ == this) child->OnSetVisible(visible, redraw);
  }
}

void Layer::Enable(int enable) {
  if (enable == enable_) return;
  enable_ = enable;
  UpdateLayer(nullptr);
}

void Layer::SetRectNU(const Rect& r) {
  const int oldW = Width(), oldH = Height();
  rect_ = r;
  Touched();
  // A plain move skips both handlers, as the background and the sub-layers depend on the size
  // alone.
  if (oldW != Width() || oldH != Height()) {
    LayerRef self(this);
    OnBackgroundReset();
    if (self) OnSizeChangedNU(oldW, oldH, Width(), Height());
  }
}

void Layer::SetPos(Point p) {
  const Rect old = rect_;
  SetPosNU(p);
  OffsetRootOffset({p.x - old.left, p.y - old.top});
  // Union of the old and new rectangles, in the new layer coordinates.
  const Rect area = Union(old.Offset(-p.x, -p.y), {0, 0, Width(), Height()});
  UpdateLayer(&area);
}

void Layer::OffsetRootOffset(Size d) {
  rootOffset_.x += d.cx;
  rootOffset_.y += d.cy;
  // Each layer stores its full offset from the root, so a move has to reach the whole subtree.
  for (Layer* child : children_) child->OffsetRootOffset(d);
}

void Layer::ReAdjustSize(int dw, int dh) {
  if (dw == 0 && dh == 0) return;
  rect_.right += dw;
  rect_.bottom += dh;
  Touched();
  LayerRef self(this);
  OnSizeChanged(dw, dh);
  if (!self) return;
  // After shrinking, the area still covers the old size: dw -10 and a new width of 40 give 50.
  const Rect area{0, 0, Width() + std::max(0, -dw), Height() + std::max(0, -dh)};
  UpdateLayer(&area);
}

void Layer::SetTransform(const Affine* m) {
  const Rect own{0, 0, Width(), Height()};
  const Rect oldExtent = transform_ ? TransformRect(own, *transform_) : own;
  const bool keep = m && !m->Singular();
  const Affine inverse = keep ? m->Inverse() : Affine{};
  // The old extent is taken back through the new transform, because the area is read in the
  // layer's new coordinates. Dropping a scaling by 2 on a 100 x 100 layer gives -5 to 205 on both
  // axes, margin included. A null or singular matrix counts as the identity.
  const Rect area = Union(TransformRect(oldExtent, inverse), own).Inflate(5);
  if (keep) {
    transform_ = *m;
  } else {
    transform_.reset();
  }
  UpdateLayer(&area);
}

Affine Layer::LocalMatrix() const {
  const Affine t = Affine::Translation(static_cast<float>(rect_.left), static_cast<float>(rect_.top));
  // The layer's own transform comes first and so works about its top-left corner; the position
  // follows.
  return transform_ ? *transform_ * t : t;
}

Affine Layer::ParentMatrix() const {
  Affine m;
  // The nearest parent is multiplied first and the root last, the order in which a point travels
  // outwards.
  for (const Layer* p = parent_; p; p = p->parent_) m = m * p->LocalMatrix();
  return m;
}

Rect Layer::ParentClipRect() const {
  if (!parent_) return rect_;
  Rect clip;
  bool first = true;
  for (const Layer* p = parent_; p; p = p->parent_) {
    const Point o = p->parent_ ? p->parent_->rootOffset_ : Point{};
    const Rect r = p->rect_.Offset(o.x, o.y);
    // The first rectangle is taken as it is, since intersecting with the empty start value would
    // leave nothing. Transforms are not considered here.
    clip = first ? r : Intersect(clip, r);
    first = false;
  }
  return clip;
}

bool Layer::IsSubLayer(const Layer* layer) const {
  if (!layer) return false;
  for (const Layer* child : children_) {
    if (child == layer || child->IsSubLayer(layer)) return true;
  }
  return false;
}

int Layer::GetSubLayerIndex(const Layer* layer) const {
  auto it = std::find(children_.begin(), children_.end(), layer);
  return it == children_.end() ? -1 : static_cast<int>(it - children_.begin());
}

Layer* Layer::GetSpecSublayer(std::uint32_t index) const {
  return index < children_.size() ? children_[index] : nullptr;
}

int Layer::MoveSubLayerTo(Layer* layer, std::uint32_t index) {
  const int old = GetSubLayerIndex(layer);
  if (old < 0) return -1;
  // The layer was found, so the list is not empty and size - 1 cannot wrap. The index counts after
  // removal: in A, B, C, moving A to 2 gives B, C, A, and larger indices also mean the end.
  const std::size_t to = std::min<std::size_t>(index, children_.size() - 1);
  if (to == static_cast<std::size_t>(old)) return old;
  children_.erase(children_.begin() + old);
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(to), layer);
  ChildrenChanged();
  UpdateLayer(nullptr);
  return old;
}

void Layer::SwapSubLayer(Layer* a, Layer* b) {
  const int ia = GetSubLayerIndex(a), ib = GetSubLayerIndex(b);
  if (ia >= 0 && ib >= 0) {
    std::swap(children_[ia], children_[ib]);
    ChildrenChanged();
  }
  UpdateLayer(nullptr);
}

const MouseCallbacks& Layer::handlers() const {
  // One shared empty set spares callers a null test.
  static const MouseCallbacks none;
  return callbacks_ ? *callbacks_ : none;
}

void Layer::RebuildHitCache() {
  // The three lists run in parallel: slot k describes the same sub-layer in each, front one first.
  hitRects_.clear();
  hitLayers_.clear();
  hitLeaf_.clear();
  hitAllLeaves_ = true;
  for (Layer* child : children_) {
    // A hidden sub-layer hides its subtree from the hit test: it has no slot.
    if (child->visible_ == 0) continue;
    hitRects_.push_back(child->rect_);
    hitLayers_.push_back(child);
    hitLeaf_.push_back(child->children_.empty() ? 1 : 0);
    if (!child->children_.empty()) hitAllLeaves_ = false;
  }
  hitDirty_ = false;
}

bool Layer::PointIn(Point pt, Layer*& hit, Point* local) {
  if (visible_ == 0) return false;
  const Point q{pt.x - rect_.left, pt.y - rect_.top};
  if (hitDirty_) RebuildHitCache();
  // pt is in the parent's coordinates. With the layer at (10, 10) and a child offset of (0, 50),
  // the point (15, 20) becomes (5, 10) here and (5, 60) for the sub-layers.
  const Point cq{q.x + childOffset_.x, q.y + childOffset_.y};
  std::size_t n = hitRects_.size();
  const Rect* rects = hitRects_.data();
  if (hitAllLeaves_) {
    for (std::size_t k = 0; k < n; ++k) {
      if (!rects[k].Contains(cq)) continue;
      hit = hitLayers_[k];
      if (local) *local = {cq.x - rects[k].left, cq.y - rects[k].top};
      return true;
    }
    // No leaf was hit, so the mixed loop below has nothing left to test.
    n = 0;
  }
  for (std::size_t k = 0; k < n; ++k) {
    if (!hitAllLeaves_ && !hitLeaf_[k]) {
      // The sub-layer's rectangle is not tested first, because its own sub-layers may reach beyond
      // it; the call tests that rectangle last.
      if (hitLayers_[k]->PointIn(cq, hit, local)) return true;
      continue;
    }
    const Rect& r = rects[k];
    if (!r.Contains(cq)) continue;
    hit = hitLayers_[k];
    if (local) *local = {cq.x - r.left, cq.y - r.top};
    return true;
  }
  // Sub-layers had precedence; now the layer itself is tested, without the child offset.
  if (!rect_.Contains(pt)) return false;
  hit = this;
  if (local) *local = q;
  return true;
}

void Layer::UpdateLayer(const Rect* area) {
  if (!scene_) return;
  scene_->Redraw(*this, area ? *area : Rect{0, 0, Width(), Height()});
}

void Layer::SendMessageTo(Layer* target, std::uint32_t msg, std::uintptr_t w, std::intptr_t l) {
  if (target) target->OnMessage(this, msg, w, l);
}

bool Layer::SetFocus() {
  if (scene_) scene_->SetFocusLayer(this);
  return false;
}

bool Layer::IsFocusLayer() const { return scene_ && scene_->focus() == this; }

void Layer::SetTopLock() {
  if (!IsVisible()) return;
  LayerRef self(this);
  if (parent_) parent_->MoveSubLayerToTop(this);
  // Moving to the front redraws and may run handlers, hence the test before the lock is set.
  if (self && scene_) scene_->SetLockLayer(this);
}

void Layer::CancelTopLock() {
  if (scene_) scene_->CancelLockLayer(this);
}

std::int32_t Layer::SetTimer(std::uint32_t id, int count, std::uint32_t elapse) {
  return scene_ ? scene_->timers().Set(this, id, count, elapse) : 1;
}

std::int32_t Layer::KillTimer(std::uint32_t id) { return scene_ ? scene_->timers().Kill(this, id) : 1; }

void Layer::OnWheel(std::uint32_t keys, std::int16_t delta, Point client) {
  // An unhandled wheel message climbs from parent to parent and is dropped at the root.
  if (parent_) parent_->OnWheel(keys, delta, client);
}

void Layer::OnHWheel(std::uint32_t keys, std::int16_t delta, Point client) {
  if (parent_) parent_->OnHWheel(keys, delta, client);
}

void Layer::OnSizeChangedNU(int oldW, int oldH, int newW, int newH) {
  LayerRef self(this);
  const std::vector<Layer*> kids = children_;
  for (std::size_t i = kids.size(); i-- > 0;) {
    LayerRef c(kids[i]);
    if (!self) return;
    // The message carries only the old size, width in the first parameter and height in the
    // second.
    if (c) SendMessageTo(kids[i], kMsgSizeChanged, static_cast<std::uintptr_t>(oldW), oldH);
  }
}

namespace {

void ComposeLayer(Layer& layer, const Rect& clip, const Affine& parentMatrix, ICompositionCanvas& canvas) {
  // A hidden layer takes its whole subtree with it.
  if (layer.GetVisible() == 0) return;
  const Affine m = layer.LocalMatrix() * parentMatrix;
  const Rect r = Intersect(TransformRect({0, 0, layer.Width(), layer.Height()}, m), clip);
  LayerRef self(&layer);
  // A layer outside the clip is not drawn, but its sub-layers are still visited, as they may lie
  // inside it.
  if (!r.Empty()) {
    canvas.BeginLayer(layer, r, m);
    layer.OnDraw(canvas.Canvas());
    if (!self) return;
    canvas.EndLayer(layer);
  }
  const std::vector<Layer*> kids = layer.children();
  for (std::size_t i = kids.size(); i-- > 0;) {
    LayerRef c(kids[i]);
    if (!self) return;
    // The clip is passed on unchanged, so a sub-layer is not cut at its parent's edges; m becomes
    // its parent matrix.
    if (c && kids[i]->parent() == &layer) ComposeLayer(*kids[i], clip, m, canvas);
  }
}

}  // namespace

void Compose(Layer& root, const Rect& clip, ICompositionCanvas& canvas) {
  // Starting from the matrix of the ancestors puts a subtree where it would appear in the full
  // tree.
  ComposeLayer(root, clip, root.ParentMatrix(), canvas);
}

}  // namespace rk::e2d
