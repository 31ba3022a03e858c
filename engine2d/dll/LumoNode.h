// The engine's node behind every exported layer: a core layer (plain, owner of message boxes,
// button, check box, radio, dialog) whose handlers call the exported layer's virtual handlers, so
// that a game module's overrides see the events; the exported defaults call back into the core's
// own behaviour (the Base* operations).
#pragma once
#ifndef LUMO_BUILDING_ENGINE
#define LUMO_BUILDING_ENGINE
#endif
#include "engine2d/include/LumoGameEngine.h"

#include <string>
#include <vector>

#include "engine2d/Dialog.h"
#include "engine2d/Layer.h"
#include "engine2d/MessageBox.h"
#include "engine2d/Widgets.h"
#include "engine2d/dll/LumoImageView.h"
#include "engine2d/win/Engine.h"

namespace lumo {

using rk::e2d::Layer;
using rk::e2d::Point;
using rk::e2d::Size;

// POINTS holds 16-bit coordinates, so a wider value is cut to its low 16 bits: x = 70000 becomes
// 4464. FromPoints widens with the sign kept, so -5 survives the round trip.
inline POINTS ToPoints(Point p) { return {static_cast<SHORT>(p.x), static_cast<SHORT>(p.y)}; }
inline Point FromPoints(POINTS p) { return {p.x, p.y}; }
inline rk::e2d::Rect ToCore(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }
inline CRect ToWin(const rk::e2d::Rect& r) { return CRect(r.left, r.top, r.right, r.bottom); }

}  // namespace lumo

// The point and key-flag handlers of the core layer, for the forwarding below.
#define LUMO_POINT_HANDLERS(X) \
  X(OnLeftClick) X(OnRightClick) X(OnLMouseDblClick) X(OnMouseMove) X(OnMouseLeave) X(OnLMouseDown) \
  X(OnRMouseDown) X(OnLMouseUp) X(OnRMouseUP)
// The two parameters of these handlers pass through as raw WPARAM and LPARAM values, with no
// conversion between core and exported form other than the integer casts.
#define LUMO_PARAM_HANDLERS(X) X(OnChar) X(OnKeyDown) X(OnKeyUP) X(OnCopyData)
#define LUMO_WHEEL_HANDLERS(X) X(OnWheel) X(OnHWheel)
#define LUMO_SIZE_HANDLERS(X) X(OnTouchMov) X(OnTouchEnd)

// The part of Node<Base> that does not depend on Base, so an exported layer can hold any node
// through one pointer type. An exported default must go through a Base* method: calling the
// handler on layer() instead would come straight back to the owner's override and recurse without
// end.
class LumoNode {
 public:
  virtual ~LumoNode() = default;
  // LumoNode does not derive from Layer, so the node has to hand out its own Layer part.
  virtual rk::e2d::Layer& layer() = 0;

// Pastes the handler name behind Base, so OnLeftClick declares BaseOnLeftClick. The same name
// lists generate the overrides in Node, which keeps the declarations and the implementations in
// step.
#define LUMO_DECL_P(name) virtual void Base##name(std::uint32_t keys, lumo::Point p) = 0;
#define LUMO_DECL_W(name) virtual void Base##name(std::uintptr_t w, std::intptr_t l) = 0;
#define LUMO_DECL_H(name) virtual void Base##name(std::uint32_t keys, std::int16_t d, lumo::Point p) = 0;
#define LUMO_DECL_S(name) virtual void Base##name(std::uint32_t keys, lumo::Size s) = 0;
  LUMO_POINT_HANDLERS(LUMO_DECL_P)
  LUMO_PARAM_HANDLERS(LUMO_DECL_W)
  LUMO_WHEEL_HANDLERS(LUMO_DECL_H)
  LUMO_SIZE_HANDLERS(LUMO_DECL_S)
#undef LUMO_DECL_P
#undef LUMO_DECL_W
#undef LUMO_DECL_H
#undef LUMO_DECL_S
  virtual void BaseDraw() = 0;
  // The sender is passed as a core layer, because an exported pointer is null for the engine's own
  // layers and would lose who sent the message.
  virtual void BaseMessage(rk::e2d::Layer* sender, std::uint32_t msg, std::uintptr_t w, std::intptr_t l) = 0;
  virtual void BaseLostFocus(rk::e2d::Layer* taker) = 0;
  virtual void BaseFocus() = 0;
  virtual void BaseHotKey(int id) = 0;
  virtual void BaseTimer(std::uint32_t id, std::uint32_t count) = 0;
  virtual void BaseSetVisible(int visible, int redraw) = 0;
  virtual void BaseLostLock() = 0;
  virtual void BaseSizeChangedNU(int ow, int oh, int nw, int nh) = 0;
  virtual void BaseSizeChanged(int dw, int dh) = 0;
  virtual const char* BaseTypeName() = 0;

  // The exported layer that hears the events. While it is null the node behaves as a plain core
  // layer.
  iLumoLayer* owner = nullptr;
  // The composition's canvas while OnDraw runs; the sender of the message being forwarded.
  rk::e2d::ICanvas* canvas = nullptr;
  // Holds the core layer even when the exported handler is given a null sender. It is meaningful
  // during OnMessage and goes back to its earlier value afterwards.
  rk::e2d::Layer* sender = nullptr;
};

namespace lumo {

// The exported layer of a core layer (null for the engine's own layers, such as a box's buttons).
inline iLumoLayer* Exported(Layer* layer) {
  // A cross-cast, since Layer and LumoNode are unrelated bases of the node. A null layer and a
  // layer that is not a node both give null here, and a node without owner gives null below.
  auto* node = dynamic_cast<LumoNode*>(layer);
  return node ? node->owner : nullptr;
}
// The opposite direction of Exported. Null comes back for a null layer and also for an exported
// layer that has no node attached.
inline Layer* CoreOf(iLumoLayer* layer) { return layer && layer->node() ? &layer->node()->layer() : nullptr; }

// Slots between a core class and its users by overriding the core's virtual handlers. An event
// goes from the core to the override here, then to the owner's virtual handler, and from the
// owner's default through Base* to the qualified Base:: call, which skips virtual dispatch and so
// ends the chain.
template <typename Base>
class Node : public Base, public LumoNode {
 public:
  // The owner is set after Base has been constructed. Handlers that Base calls from its own
  // constructor still resolve to Base, so the owner does not hear them.
  template <typename... A>
  explicit Node(iLumoLayer* exported, A&&... args) : Base(std::forward<A>(args)...) {
    owner = exported;
  }
  // The derived-to-base conversion yields the Layer part of this object, whose address may differ
  // from that of the LumoNode part.
  rk::e2d::Layer& layer() override { return *this; }

// Exactly one branch runs. With an owner, the core's behaviour happens if the owner's handler
// calls back through the Base form, so an override that omits that call suppresses it.
#define LUMO_FWD_P(name)                                                      \
  void name(std::uint32_t keys, Point p) override {                           \
    if (owner) owner->name(keys, ToPoints(p));                                \
    else Base::name(keys, p);                                                 \
  }                                                                           \
  void Base##name(std::uint32_t keys, Point p) override { Base::name(keys, p); }
// The core's fixed pointer-sized integers and the Windows parameter types have the same width, so
// the casts lose nothing in 32-bit or 64-bit builds.
#define LUMO_FWD_W(name)                                                       \
  void name(std::uintptr_t w, std::intptr_t l) override {                      \
    if (owner) owner->name(static_cast<WPARAM>(w), static_cast<LPARAM>(l));    \
    else Base::name(w, l);                                                     \
  }                                                                            \
  void Base##name(std::uintptr_t w, std::intptr_t l) override { Base::name(w, l); }
// The wheel distance d stays a signed 16-bit value on both sides, so the direction of turn is
// kept.
#define LUMO_FWD_H(name)                                                       \
  void name(std::uint32_t keys, std::int16_t d, Point p) override {            \
    if (owner) owner->name(keys, d, ToPoints(p));                              \
    else Base::name(keys, d, p);                                               \
  }                                                                            \
  void Base##name(std::uint32_t keys, std::int16_t d, Point p) override { Base::name(keys, d, p); }
#define LUMO_FWD_S(name)                                                       \
  void name(std::uint32_t keys, Size s) override {                             \
    if (owner) owner->name(keys, SIZE{s.cx, s.cy});                            \
    else Base::name(keys, s);                                                  \
  }                                                                            \
  void Base##name(std::uint32_t keys, Size s) override { Base::name(keys, s); }
  // Each name expands to two overrides, the forwarding handler and its Base form. A name added to
  // a list therefore needs a virtual handler with the matching signature in the core layer and a
  // method of that name in the exported one.
  LUMO_POINT_HANDLERS(LUMO_FWD_P)
  LUMO_PARAM_HANDLERS(LUMO_FWD_W)
  LUMO_WHEEL_HANDLERS(LUMO_FWD_H)
  LUMO_SIZE_HANDLERS(LUMO_FWD_S)
#undef LUMO_FWD_P
#undef LUMO_FWD_W
#undef LUMO_FWD_H
#undef LUMO_FWD_S

  void OnDraw(rk::e2d::ICanvas& c) override {
    if (!owner) return Base::OnDraw(c);
    // The owner's OnDraw may destroy this layer. The reference is tested before the member is
    // written again, as writing to a deleted node would corrupt memory.
    rk::e2d::LayerRef self(this);
    // The earlier canvas is restored instead of null, so a nested draw of the same node leaves the
    // outer draw's canvas in place.
    rk::e2d::ICanvas* before = canvas;
    canvas = &c;
    owner->OnDraw();
    if (self) canvas = before;
  }
  void BaseDraw() override {
    // Outside OnDraw there is no canvas, and an exported default called then draws nothing.
    if (canvas) Base::OnDraw(*canvas);
  }
  void OnMessage(Layer* from, std::uint32_t msg, std::uintptr_t w, std::intptr_t l) override {
    if (!owner) return Base::OnMessage(from, msg, w, l);
    // The same guard as in OnDraw: a message handler may well close and delete the layer that
    // received the message.
    rk::e2d::LayerRef self(this);
    // Messages can nest. If the handler for a message from A causes one from B to this layer,
    // sender is B during the inner call and A again after it.
    Layer* before = sender;
    sender = from;
    owner->OnMessage(Exported(from), msg, static_cast<WPARAM>(w), static_cast<LPARAM>(l));
    if (self) sender = before;
  }
  void BaseMessage(Layer* from, std::uint32_t msg, std::uintptr_t w, std::intptr_t l) override {
    Base::OnMessage(from, msg, w, l);
  }
  void OnLostFocus(Layer* taker) override {
    // The owner sees null when the layer taking the focus is one of the engine's own, and also
    // when there is no taker.
    if (owner) owner->OnLostFocus(Exported(taker));
    else Base::OnLostFocus(taker);
  }
  void BaseLostFocus(Layer* taker) override { Base::OnLostFocus(taker); }
  void OnFocus() override {
    if (owner) owner->OnFocus();
    else Base::OnFocus();
  }
  void BaseFocus() override { Base::OnFocus(); }
  void OnHotKey(int id) override {
    if (owner) owner->OnHotKey(id);
    else Base::OnHotKey(id);
  }
  void BaseHotKey(int id) override { Base::OnHotKey(id); }
  void OnTimer(std::uint32_t id, std::uint32_t count) override {
    if (owner) owner->OnTimer(id, count);
    else Base::OnTimer(id, count);
  }
  void BaseTimer(std::uint32_t id, std::uint32_t count) override { Base::OnTimer(id, count); }
  void OnSetVisible(int visible, int redraw) override {
    if (owner) owner->OnSetVisible(visible, redraw);
    else Base::OnSetVisible(visible, redraw);
  }
  void BaseSetVisible(int visible, int redraw) override { Base::OnSetVisible(visible, redraw); }
  void OnLostLock() override {
    if (owner) owner->OnLostLock();
    else Base::OnLostLock();
  }
  void BaseLostLock() override { Base::OnLostLock(); }
  void OnSizeChangedNU(int ow, int oh, int nw, int nh) override {
    if (owner) owner->OnSizeChangedNU(ow, oh, nw, nh);
    else Base::OnSizeChangedNU(ow, oh, nw, nh);
  }
  void BaseSizeChangedNU(int ow, int oh, int nw, int nh) override { Base::OnSizeChangedNU(ow, oh, nw, nh); }
  void OnSizeChanged(int dw, int dh) override;
  void BaseSizeChanged(int dw, int dh) override { Base::OnSizeChanged(dw, dh); }
  // Core code that asks for the type name gets the exported answer, for example "LumoCheckBox"
  // instead of the name of the core check box.
  const char* GetTypeName() const override {
    return owner ? owner->GetTypeName() : Base::GetTypeName();
  }
  const char* BaseTypeName() override { return Base::GetTypeName(); }
};

// OnSizeChanged is a LumoLayer handler: only LumoLayer owners hear it.
template <typename Base>
void Node<Base>::OnSizeChanged(int dw, int dh) {
  // The cast is null for a missing owner as well as for an iLumoLayer that is not a LumoLayer.
  // Both cases keep the core's behaviour.
  if (auto* l = dynamic_cast<LumoLayer*>(owner)) {
    l->OnSizeChanged(dw, dh);
  } else {
    Base::OnSizeChanged(dw, dh);
  }
}

// A plain layer's node: it owns the message boxes its layer pops.
class OwnerNode : public Node<rk::e2d::OwnerLayer> {
 public:
  using Node::Node;
  // The box reports its answer to the core owner layer, and Call passes it on to the matching
  // handler of the exported layer.
  void OnMsgBoxBtOk(int id) override { Call(&LumoLayer::OnMsgBoxBtOk, id); }
  void OnMsgBoxBtCancel(int id) override { Call(&LumoLayer::OnMsgBoxBtCancel, id); }
  void OnMsgBoxBtYes(int id) override { Call(&LumoLayer::OnMsgBoxBtYes, id); }
  void OnMsgBoxBtNo(int id) override { Call(&LumoLayer::OnMsgBoxBtNo, id); }
  void OnMsgBoxBtClose(int id) override { Call(&LumoLayer::OnMsgBoxBtClose, id); }

 private:
  // Calling through a pointer to a virtual member still dispatches virtually, so the game's
  // override runs. There is no core fallback: without a LumoLayer owner the answer is dropped.
  void Call(void (LumoLayer::*handler)(int), int id) {
    if (auto* l = dynamic_cast<LumoLayer*>(owner)) (l->*handler)(id);
  }
};

}  // namespace lumo

// The engine behind a Lumo: the window and device, the exported root, the caches of exported
// images and fonts, and the live exported layers (detached when the engine goes first).
class LumoEngineImpl : public rk::e2d::win::IDeviceListener {
 public:
  LumoEngineImpl(Lumo* lumo, HINSTANCE instance, HWND host, const CRect& rect, const char* title, bool layered,
                 rk::e2d::EngineIntervals intervals);
  ~LumoEngineImpl() override;

  rk::e2d::win::Engine& engine() { return *engine_; }
  iLumoLayer* root() { return root_; }
  LumoFont* GetFont(int height, UINT width, UINT weight, int italic, const char* face);
  iLumoImage* GetImage(const char* path, UINT across, UINT down);
  // The Add and Remove pairs keep plain pointers to live objects. An object must be removed before
  // it dies, or the list would keep a dangling pointer. Removing one that is not listed does
  // nothing.
  void AddImage(LumoImage* image) { liveImages_.push_back(image); }
  void RemoveImage(LumoImage* image) { std::erase(liveImages_, image); }
  void AddRender(LumoRender* r) { renders_.push_back(r); }
  void RemoveRender(LumoRender* r) { std::erase(renders_, r); }
  void AddLayer(iLumoLayer* l) { layers_.push_back(l); }
  void RemoveLayer(iLumoLayer* l) { std::erase(layers_, l); }
  // A drawing canvas outside composition (the primitives then draw through the engine's sprite).
  rk::e2d::ICanvas& LooseCanvas();

  void OnDeviceLost() override;
  void OnDeviceReset() override;

  std::vector<iLumoLayer*> engineList;  // the engine-level layer list

 private:
  struct ImageEntry {
    std::string path;
    LumoImage* image;
  };
  Lumo* lumo_;
  // Declared ahead of loose_. Members are destroyed in reverse order, so by default the canvas
  // goes before the engine it draws through.
  std::unique_ptr<rk::e2d::win::Engine> engine_;
  iLumoLayer* root_ = nullptr;
  std::vector<ImageEntry> images_;
  std::vector<LumoFont*> fonts_;
  std::vector<LumoImage*> liveImages_;
  std::vector<LumoRender*> renders_;
  std::vector<iLumoLayer*> layers_;
  std::unique_ptr<rk::e2d::ICanvas> loose_;
};
