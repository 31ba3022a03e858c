// iLumoLayer, LumoLayer and MoveableLayer over the engine's layer nodes.
#include <algorithm>

#include "engine2d/DrawPlan.h"
#include "engine2d/dll/LumoImageView.h"
#include "engine2d/dll/LumoNode.h"
#include "engine2d/win/SpriteCanvas.h"
#include "shared/TextCodec.h"

using lumo::CoreOf;
using lumo::Exported;
using lumo::FromPoints;
using lumo::ToCore;
using lumo::ToPoints;
using lumo::ToWin;
namespace e2d = rk::e2d;

namespace {

// Gives exported layers their behaviour by forwarding to a node, the core layer behind them. A
// constructor makes the node, sets its colour and attaches it, which also registers the layer with
// its engine; the destructor undoes both. Image draw calls pick a canvas with CanvasOf, turn the
// image into a view with ViewOf and leave the work to the e2d drawing functions. The On...
// handlers pass events to the node's matching Base... functions. Methods that need the node stay
// callable without one: they do nothing or return a fallback such as 1, 0, -1 or null.
e2d::Scene* SceneOf(Lumo* engine) { return engine ? &engine->impl()->engine().scene() : nullptr; }

void SetColour(LumoNode* node, const D3DXCOLOR& c) { node->layer().SetBackgroundColor(c.r, c.g, c.b, c.a); }

HRESULT DrawTextOf(Lumo* engine, LumoFont* font, const wchar_t* wide, int count, RECT* rect, DWORD format,
                   D3DCOLOR colour) {
  if (!font || !engine) return 1;
  ID3DXFont* f = font->GetD3DXFont();
  if (!f) return E_INVALIDARG;
  // A null rectangle is replaced by an empty one at the origin, so with DT_CALCRECT the measured
  // size is lost.
  RECT none{0, 0, 0, 0};
  return f->DrawTextW(engine->impl()->engine().sprite(), wide, count, rect ? rect : &none, format, colour);
}

}  // namespace

iLumoImage::~iLumoImage() = default;

// The node gets this layer as its owner and the parent's core layer as its parent. It is attached
// last; until then the engine does not know the layer.
iLumoLayer::iLumoLayer(Lumo* engine, const CRect& rect, D3DXCOLOR colour, iLumoLayer* parent) : engine_(engine) {
  auto* node = new lumo::OwnerNode(this, SceneOf(engine), ToCore(rect), CoreOf(parent));
  SetColour(node, colour);
  AttachNode(node);
}

// The engine is taken from the parent. With a null parent there is none, so the layer is not
// registered and CanvasOf has no loose canvas to fall back on.
iLumoLayer::iLumoLayer(iLumoLayer* parent, const CRect& rect, D3DXCOLOR colour)
    : engine_(parent ? parent->engine_ : nullptr) {
  e2d::Layer* core = CoreOf(parent);
  auto* node = new lumo::OwnerNode(this, core, ToCore(rect));
  SetColour(node, colour);
  AttachNode(node);
}

// For classes that make their own kind of node: they must call AttachNode themselves, or the layer
// stays without a node and unknown to its engine.
iLumoLayer::iLumoLayer(NodeTag, Lumo* engine) : engine_(engine) {}

// From here on the layer's destructor deletes the node, unless node_ is cleared first, as the
// engine does for its root layer.
void iLumoLayer::AttachNode(LumoNode* node) {
  node_ = node;
  if (engine_) engine_->impl()->AddLayer(this);
}

iLumoLayer::~iLumoLayer() {
  if (engine_) engine_->impl()->RemoveLayer(this);
  if (node_) {
    // Cleared before the delete, so that the node's teardown cannot call back into a layer whose
    // derived part is already destroyed.
    node_->owner = nullptr;
    delete node_;
    node_ = nullptr;
  }
}

namespace lumo {

// Prefers the canvas stored in the node. Otherwise it takes the engine's loose canvas, which the
// next such request replaces, so the result must be used at once and not kept.
e2d::ICanvas* CanvasOf(iLumoLayer* layer) {
  LumoNode* node = layer->node();
  if (!node) return nullptr;
  if (node->canvas) return node->canvas;
  Lumo* engine = layer->GetMainPresent();
  if (!engine || !engine->GetDevice()) return nullptr;
  return &engine->impl()->LooseCanvas();
}

}  // namespace lumo

// Declares canvas, tmp and view in the calling method, so it cannot be wrapped in a block, and it
// needs a parameter named image. It returns the given value when there is no canvas; past it node_
// is known to be set, which is why the methods then use node_ without a test. The view is null for
// a null image, and it may point into tmp, so it must not outlive the method.
#define LUMO_CANVAS_OR(fail)                    \
  e2d::ICanvas* canvas = lumo::CanvasOf(this);  \
  if (!canvas) return fail;                     \
  e2d::ImageView tmp;                           \
  const e2d::ImageView* view = lumo::ViewOf(image, tmp)

HRESULT iLumoLayer::SetTransform(D3DXMATRIX* m) {
  if (!node_) return 1;
  if (m) {
    const e2d::Affine a = rk::e2d::win::ToAffine(*m);
    node_->layer().SetTransform(&a);
  } else {
    node_->layer().SetTransform(nullptr);
  }
  return 0;
}

bool iLumoLayer::GetTransform(D3DXMATRIX& out) {
  if (!node_ || !node_->layer().transform()) return false;
  out = rk::e2d::win::ToMatrix(*node_->layer().transform());
  return true;
}

// The layer's current size goes along for the anchor calculation, so the same call can land
// elsewhere after a resize.
HRESULT iLumoLayer::DrawImage(iLumoImage* image, UINT frame, float fx, float fy, PtAnchorType anchor, BYTE alpha) {
  LUMO_CANVAS_OR(1);
  const e2d::Layer& l = node_->layer();
  return e2d::DrawFrameAnchored(*canvas, view, frame, {l.Width(), l.Height()}, fx, fy, anchor, alpha);
}

HRESULT iLumoLayer::DrawImage(iLumoImage* image, float fx, float fy, PtAnchorType anchor, BYTE alpha) {
  LUMO_CANVAS_OR(1);
  const e2d::Layer& l = node_->layer();
  return e2d::DrawImageAnchored(*canvas, view, {l.Width(), l.Height()}, fx, fy, anchor, alpha);
}

HRESULT iLumoLayer::DrawImage(iLumoImage* image, const CRect& dst, SIZE* tile, BYTE alpha) {
  LUMO_CANVAS_OR(1);
  // A null tile is passed on as null, so a missing tile size stays distinct from one of 0 by 0.
  const e2d::Size t = tile ? e2d::Size{tile->cx, tile->cy} : e2d::Size{};
  return e2d::DrawImageTiled(*canvas, view, ToCore(dst), tile ? &t : nullptr, alpha);
}

HRESULT iLumoLayer::DrawImage(iLumoImage* image, UINT frame, const CRect& dst, SIZE* tile, BYTE alpha) {
  LUMO_CANVAS_OR(1);
  const e2d::Size t = tile ? e2d::Size{tile->cx, tile->cy} : e2d::Size{};
  return e2d::DrawFrameTiled(*canvas, view, frame, ToCore(dst), tile ? &t : nullptr, alpha);
}

HRESULT iLumoLayer::DrawImage(iLumoImage* image, POINT pos, SIZE* part, BYTE alpha) {
  LUMO_CANVAS_OR(1);
  const e2d::Size s = part ? e2d::Size{part->cx, part->cy} : e2d::Size{};
  return e2d::DrawImageAt(*canvas, view, {pos.x, pos.y}, part ? &s : nullptr, alpha);
}

HRESULT iLumoLayer::DrawImage(iLumoImage* image, UINT frame, POINT pos, SIZE* part, BYTE alpha) {
  LUMO_CANVAS_OR(1);
  const e2d::Size s = part ? e2d::Size{part->cx, part->cy} : e2d::Size{};
  return e2d::DrawFrameAt(*canvas, view, frame, {pos.x, pos.y}, part ? &s : nullptr, alpha);
}

HRESULT iLumoLayer::DrawImage(iLumoImage* image, const CPoint& pos, const CRect& src, BYTE alpha) {
  LUMO_CANVAS_OR(1);
  return e2d::DrawPart(*canvas, view, {pos.x, pos.y}, ToCore(src), alpha);
}

// The unnamed int is accepted and ignored.
HRESULT iLumoLayer::DrawImage(iLumoImage* image, UINT frame, int, const CPoint& pos, const CRect& src, BYTE alpha) {
  LUMO_CANVAS_OR(1);
  return e2d::DrawFramePart(*canvas, view, frame, {pos.x, pos.y}, ToCore(src), alpha);
}

HRESULT iLumoLayer::DrawImageBox(_tagImageBoxdef9 box, BYTE alpha) {
  e2d::ICanvas* canvas = lumo::CanvasOf(this);
  if (!canvas) return 1;
  e2d::BoxDef def;
  // One view per part: def keeps pointers into these until the draw ends, and with a shared one,
  // images of other iLumoImage classes would overwrite each other's view.
  e2d::ImageView tmp[9];
  for (int i = 0; i < 9; ++i) def.parts[i] = {lumo::ViewOf(box.parts[i].image, tmp[i]), box.parts[i].frame};
  def.box = ToCore(box.box);
  def.centre = ToCore(box.centre);
  return e2d::DrawImageBox(*canvas, def, alpha);
}

HRESULT iLumoLayer::StretchImage(iLumoImage* image, const CRect& dst, const CRect& src, BYTE alpha) {
  LUMO_CANVAS_OR(1);
  return e2d::StretchImage(*canvas, view, ToCore(dst), ToCore(src), alpha);
}

HRESULT iLumoLayer::DrawTextA(LumoFont* font, const char* text, int count, RECT* rect, DWORD format,
                              D3DCOLOR colour) {
  if (!text) return 1;
  // The count is in GBK bytes, not characters: for a text of three two-byte characters, a count of
  // 4 draws the first two. After the conversion the wide length is passed on in its place.
  const std::string_view gbk = count < 0 ? std::string_view(text) : std::string_view(text, static_cast<std::size_t>(count));
  const std::u16string wide = rk::GbkToUtf16(gbk);
  return DrawTextOf(engine_, font, reinterpret_cast<const wchar_t*>(wide.c_str()), static_cast<int>(wide.size()),
                    rect, format, colour);
}

// Here the count is in wide characters and goes straight to DrawTextW, which reads -1 as up to the
// terminator.
HRESULT LumoLayer::DrawTextWide(LumoFont* font, const wchar_t* text, int count, RECT* rect, DWORD format,
                                D3DCOLOR colour) {
  if (!text) return 1;
  return DrawTextOf(GetMainPresent(), font, text, count, rect, format, colour);
}

// Both hit and local are written only when the point is in; on FALSE they keep the caller's
// values. The local point is narrowed to 16-bit coordinates.
BOOL iLumoLayer::PointIn(POINT pt, iLumoLayer*& hit, POINTS* local) {
  if (!node_) return FALSE;
  e2d::Layer* h = nullptr;
  e2d::Point p;
  const bool in = node_->layer().PointIn({pt.x, pt.y}, h, &p);
  if (in) {
    hit = Exported(h);
    if (local) *local = ToPoints(p);
  }
  return in ? TRUE : FALSE;
}

void iLumoLayer::GetRect(RECT& out) { out = node_ ? ToWin(node_->layer().rect()) : CRect(); }
void iLumoLayer::SetRectNU(const CRect& r) {
  if (node_) node_->layer().SetRectNU(ToCore(r));
}
void iLumoLayer::SetSizeNU(const CSize& s) {
  if (node_) node_->layer().SetSizeNU({s.cx, s.cy});
}
void iLumoLayer::SetPosNU(const CPoint& p) {
  if (node_) node_->layer().SetPosNU({p.x, p.y});
}
iLumoLayer* iLumoLayer::GetParentLayer() { return node_ ? Exported(node_->layer().parent()) : nullptr; }

std::vector<iLumoLayer*> iLumoLayer::GetSUbLayer() {
  std::vector<iLumoLayer*> out;
  if (!node_) return out;
  // Children for which Exported gives null are left out, so a position in this vector need not
  // match the index that GetSpecSublayer takes.
  for (e2d::Layer* c : node_->layer().children()) {
    if (iLumoLayer* l = Exported(c)) out.push_back(l);
  }
  return out;
}

const char* iLumoLayer::GetTypeName() { return node_ ? node_->BaseTypeName() : "iLumoLayer"; }
HRESULT iLumoLayer::SetTimer(UINT id, int count, UINT elapse) {
  return node_ ? node_->layer().SetTimer(id, count, elapse) : 1;
}
HRESULT iLumoLayer::KillTimer(UINT id) { return node_ ? node_->layer().KillTimer(id) : 1; }

void iLumoLayer::UpdateLayer(const CRect* area) {
  if (!node_) return;
  const e2d::Rect r = area ? ToCore(*area) : e2d::Rect{};
  node_->layer().UpdateLayer(area ? &r : nullptr);
}

void iLumoLayer::SetVisible(int visible, int redraw) {
  if (node_) node_->layer().SetVisible(visible, redraw);
}
int iLumoLayer::GetVisible() { return node_ ? node_->layer().GetVisible() : 0; }
bool iLumoLayer::IsVisible() { return node_ && node_->layer().IsVisible(); }
void iLumoLayer::Enable(int enable) {
  if (node_) node_->layer().Enable(enable);
}
int iLumoLayer::IsEnable() { return node_ ? node_->layer().IsEnable() : 0; }
void iLumoLayer::SetPos(POINT pos) {
  if (node_) node_->layer().SetPos({pos.x, pos.y});
}
void iLumoLayer::OffsetRootOffset(const CSize& d) {
  if (node_) node_->layer().OffsetRootOffset({d.cx, d.cy});
}
void iLumoLayer::ReAdjustSize(int dw, int dh) {
  if (node_) node_->layer().ReAdjustSize(dw, dh);
}
BOOL iLumoLayer::IsSubLayer(iLumoLayer* layer) {
  return node_ && CoreOf(layer) && node_->layer().IsSubLayer(CoreOf(layer)) ? TRUE : FALSE;
}
int iLumoLayer::MoveSubLayerToTop(iLumoLayer* layer) { return MoveSubLayerTo(layer, 0); }
int iLumoLayer::MoveSubLayerTo(iLumoLayer* layer, UINT index) {
  return node_ && CoreOf(layer) ? node_->layer().MoveSubLayerTo(CoreOf(layer), index) : -1;
}
void iLumoLayer::SwapSubLayer(iLumoLayer* a, iLumoLayer* b) {
  if (node_) node_->layer().SwapSubLayer(CoreOf(a), CoreOf(b));
}
int iLumoLayer::GetSubLayerIndex(iLumoLayer* layer) {
  return node_ && CoreOf(layer) ? node_->layer().GetSubLayerIndex(CoreOf(layer)) : -1;
}
iLumoLayer* iLumoLayer::GetSpecSublayer(UINT index) {
  return node_ ? Exported(node_->layer().GetSpecSublayer(index)) : nullptr;
}
// Returns 0 whether or not the focus was taken; IsFocusLayer tells the outcome.
BOOL iLumoLayer::SetFocus() {
  if (node_) node_->layer().SetFocus();
  return 0;
}
BOOL iLumoLayer::IsFocusLayer() { return node_ && node_->layer().IsFocusLayer() ? TRUE : FALSE; }

// Composes this layer onto the caller's device and sprite through a canvas that lives for this
// call. The last two parameters are ignored, and without an engine the canvas gets null for its
// white argument.
void iLumoLayer::DoDrawing(IDirect3DDevice9* device, ID3DXSprite* sprite, const CRect& clip, const CRect*,
                           const D3DXMATRIX*) {
  if (!node_ || !device || !sprite) return;
  rk::e2d::win::SpriteCanvas canvas(device, sprite, engine_ ? engine_->impl()->engine().white() : nullptr);
  e2d::Compose(node_->layer(), ToCore(clip), canvas);
}

void iLumoLayer::SetTopLock() {
  if (node_) node_->layer().SetTopLock();
}
void iLumoLayer::CancelTopLock() {
  if (node_) node_->layer().CancelTopLock();
}
// Calls the target directly, with no queue: its OnMessage has finished when this returns.
void iLumoLayer::SendMessageA(iLumoLayer* target, UINT msg, WPARAM w, LPARAM l) {
  if (target) target->OnMessage(this, msg, w, l);
}

void iLumoLayer::OnDraw() {
  if (node_) node_->BaseDraw();
}
void iLumoLayer::OnMessage(iLumoLayer* sender, UINT msg, WPARAM w, LPARAM l) {
  // With no exported sender, the node's stored sender takes its place.
  if (node_) node_->BaseMessage(sender ? CoreOf(sender) : node_->sender, msg, w, l);
}
void iLumoLayer::OnLostFocus(iLumoLayer* taker) {
  if (node_) node_->BaseLostFocus(CoreOf(taker));
}
void iLumoLayer::OnFocus() {
  if (node_) node_->BaseFocus();
}

// These four macros write handler bodies from the name lists below and differ in how they convert
// the arguments. LUMO_DEF_P(OnX) would define iLumoLayer::OnX calling node_->BaseOnX, so a name
// added to a list needs that Base function on the node and a declaration in iLumoLayer.
#define LUMO_DEF_P(name)                                \
  void iLumoLayer::name(UINT keys, POINTS local) {      \
    if (node_) node_->Base##name(keys, FromPoints(local)); \
  }
#define LUMO_DEF_W(name)                     \
  void iLumoLayer::name(WPARAM w, LPARAM l) { \
    if (node_) node_->Base##name(w, l);       \
  }
#define LUMO_DEF_H(name)                                            \
  void iLumoLayer::name(UINT keys, short delta, POINTS client) {    \
    if (node_) node_->Base##name(keys, delta, FromPoints(client));  \
  }
#define LUMO_DEF_S(name)                                     \
  void iLumoLayer::name(UINT keys, SIZE delta) {             \
    if (node_) node_->Base##name(keys, {delta.cx, delta.cy}); \
  }
LUMO_POINT_HANDLERS(LUMO_DEF_P)
LUMO_PARAM_HANDLERS(LUMO_DEF_W)
LUMO_WHEEL_HANDLERS(LUMO_DEF_H)
LUMO_SIZE_HANDLERS(LUMO_DEF_S)

void iLumoLayer::OnHotKey(int id) {
  if (node_) node_->BaseHotKey(id);
}
void iLumoLayer::OnTimer(UINT id, UINT count) {
  if (node_) node_->BaseTimer(id, count);
}
void iLumoLayer::OnSetVisible(int visible, int redraw) {
  if (node_) node_->BaseSetVisible(visible, redraw);
}
void iLumoLayer::OnLostLock() {
  if (node_) node_->BaseLostLock();
}
void iLumoLayer::OnSizeChangedNU(int ow, int oh, int nw, int nh) {
  if (node_) node_->BaseSizeChangedNU(ow, oh, nw, nh);
}

CPoint iLumoLayer::GetRootOffset() const {
  if (!node_) return CPoint();
  const e2d::Point p = node_->layer().rootOffset();
  return CPoint(p.x, p.y);
}

HRESULT iLumoLayer::DrawImageToParl(iLumoImage* image, const CPoint* corners, const CRect& src, BYTE alpha) {
  LUMO_CANVAS_OR(1);
  if (!corners) return 1;
  // The array passed in must hold at least three points, as exactly three are read.
  const e2d::Point c[3] = {{corners[0].x, corners[0].y}, {corners[1].x, corners[1].y}, {corners[2].x, corners[2].y}};
  return e2d::DrawImageToParl(*canvas, view, c, ToCore(src), alpha);
}

HRESULT iLumoLayer::DrawImageRotatedBy(iLumoImage* image, const CPoint& pos, const CPoint& centre, float degrees,
                                       const CSize& shift, BYTE alpha) {
  LUMO_CANVAS_OR(1);
  return e2d::DrawRotatedAt(*canvas, view, -1, {pos.x, pos.y}, {centre.x, centre.y}, degrees, {shift.cx, shift.cy},
                            alpha);
}

HRESULT iLumoLayer::DrawImageRotatedBy(iLumoImage* image, UINT frame, const CPoint& pos, const CPoint& centre,
                                       float degrees, const CSize& shift, BYTE alpha) {
  LUMO_CANVAS_OR(1);
  return e2d::DrawRotatedAt(*canvas, view, frame, {pos.x, pos.y}, {centre.x, centre.y}, degrees,
                            {shift.cx, shift.cy}, alpha);
}

HRESULT iLumoLayer::DrawImageRotatedBy(iLumoImage* image, const CRect& dst, const CPoint& centre, float degrees,
                                       const CSize& shift, BYTE alpha) {
  LUMO_CANVAS_OR(1);
  return e2d::DrawRotatedTiled(*canvas, view, -1, ToCore(dst), {centre.x, centre.y}, degrees, {shift.cx, shift.cy},
                               alpha);
}

HRESULT iLumoLayer::DrawImageRotatedBy(iLumoImage* image, UINT frame, const CRect& dst, const CPoint& centre,
                                       float degrees, const CSize& shift, BYTE alpha) {
  LUMO_CANVAS_OR(1);
  return e2d::DrawRotatedTiled(*canvas, view, frame, ToCore(dst), {centre.x, centre.y}, degrees,
                               {shift.cx, shift.cy}, alpha);
}

// The matrix is both input and output and becomes m times the parent matrix. Direct3D uses row
// vectors, so m is applied first: with m moving by (10, 0) and a parent scaling by 2, point (1, 0)
// goes to (11, 0) and then to (22, 0). Without a node m stays as it is.
void iLumoLayer::CalcParentMatrix(D3DXMATRIX& m) {
  if (!node_) return;
  const D3DXMATRIX p = rk::e2d::win::ToMatrix(node_->layer().ParentMatrix());
  D3DXMatrixMultiply(&m, &m, &p);
}

void iLumoLayer::CalcTransRect(const CRect& in, CRect& out, const D3DXMATRIX* m) {
  out = m ? ToWin(e2d::TransformRect(ToCore(in), rk::e2d::win::ToAffine(*m))) : in;
}

void iLumoLayer::CalcParentClipRect(CRect& out) {
  out = node_ ? ToWin(node_->layer().ParentClipRect()) : CRect();
}

void iLumoLayer::TransformPoint(const CPoint& in, CPoint& out, const D3DXMATRIX* m) {
  if (!m) {
    out = in;
    return;
  }
  float x = 0, y = 0;
  // The input is read in full before out is written, so both may be the same point. The float
  // result is then rounded back to whole coordinates.
  rk::e2d::win::ToAffine(*m).Apply(static_cast<float>(in.x), static_cast<float>(in.y), x, y);
  out = CPoint(e2d::RoundHalfAway(x), e2d::RoundHalfAway(y));
}

// LumoLayer

LumoLayer::LumoLayer(Lumo* engine, const CRect& rect, D3DXCOLOR colour, iLumoLayer* parent)
    : iLumoLayer(engine, rect, colour, parent) {}
LumoLayer::LumoLayer(iLumoLayer* parent, const CRect& rect, D3DXCOLOR colour) : iLumoLayer(parent, rect, colour) {}
LumoLayer::~LumoLayer() = default;

namespace {

// Wraps the callback so that it gets the exported layer and 16-bit points. A null callback gives
// an empty function object, which clears the slot it is stored in.
e2d::PointCallback PointCb(LumoMouseCallback cb) {
  if (!cb) return {};
  return [cb](e2d::Layer* l, std::uint32_t keys, e2d::Point p) { cb(Exported(l), keys, ToPoints(p)); };
}

}  // namespace

void LumoLayer::SetOnMouseDown(LumoMouseCallback cb) {
  if (node()) node()->layer().callbacks().leftDown = PointCb(cb);
}
void LumoLayer::SetTouchMove(LumoTouchMoveCallback cb) {
  if (!node()) return;
  if (!cb) {
    node()->layer().callbacks().touchMove = {};
    return;
  }
  node()->layer().callbacks().touchMove = [cb](e2d::Layer* l, std::uint32_t keys, e2d::Size d) {
    cb(Exported(l), keys, SIZE{d.cx, d.cy});
  };
}
void LumoLayer::SetTouchEnd(LumoMouseCallback cb) {
  if (node()) node()->layer().callbacks().touchEnd = PointCb(cb);
}
void LumoLayer::SetOnMouseMove(LumoMouseCallback cb) {
  if (node()) node()->layer().callbacks().move = PointCb(cb);
}
// Fills two slots, one called with a point and one with raw message parameters. A null callback
// clears both together, so an old raw handler cannot stay behind.
void LumoLayer::SetOnMouseLeave(LumoMouseCallback cb) {
  if (!node()) return;
  auto& c = node()->layer().callbacks();
  c.leave = PointCb(cb);
  if (!cb) {
    c.leaveRaw = {};
    return;
  }
  c.leaveRaw = [cb](e2d::Layer* l, std::uintptr_t w, std::intptr_t lp) {
    // The low word is x and the high word is y: 0x00140005 gives (5, 20). The SHORT cast keeps the
    // sign, so 0xFFFB in the low word is -5.
    cb(Exported(l), static_cast<UINT>(w), POINTS{static_cast<SHORT>(lp & 0xFFFF), static_cast<SHORT>((lp >> 16) & 0xFFFF)});
  };
}
void LumoLayer::OnSizeChanged(int dw, int dh) {
  if (node()) node()->BaseSizeChanged(dw, dh);
}
void LumoLayer::OnMsgBoxBtOk(int) {}
void LumoLayer::OnMsgBoxBtCancel(int) {}
void LumoLayer::OnMsgBoxBtYes(int) {}
void LumoLayer::OnMsgBoxBtNo(int) {}
void LumoLayer::OnMsgBoxBtClose(int) {}

// Works when the node's layer is an OwnerLayer; otherwise, or without a node, the result is 0 and
// no box is requested. A null text becomes an empty one.
int LumoLayer::PopMsgBox(const char* text, int buttons, int icon, int id) {
  auto* owner = node() ? dynamic_cast<e2d::OwnerLayer*>(&node()->layer()) : nullptr;
  return owner ? owner->PopMsgBox(text ? text : "", buttons, icon, id) : 0;
}

void LumoLayer::CancelMsgBox(const int* ids, int count) {
  if (auto* owner = node() ? dynamic_cast<e2d::OwnerLayer*>(&node()->layer()) : nullptr) {
    owner->CancelMsgBox(ids, count);
  }
}

// MoveableLayer

MoveableLayer::MoveableLayer(Lumo* engine, CRect rect, D3DXCOLOR colour, iLumoLayer* parent)
    : LumoLayer(NodeTag{}, engine) {
  // The tagged base constructor makes no OwnerNode, so the node can wrap e2d::MoveableLayer
  // instead; attaching it is then this constructor's job.
  auto* node = new lumo::Node<e2d::MoveableLayer>(this, SceneOf(engine), ToCore(rect), CoreOf(parent));
  SetColour(node, colour);
  AttachNode(node);
}

MoveableLayer::MoveableLayer(iLumoLayer* parent, const CRect& rect, D3DXCOLOR colour)
    : LumoLayer(NodeTag{}, parent ? parent->GetMainPresent() : nullptr) {
  e2d::Layer* core = CoreOf(parent);
  auto* node = new lumo::Node<e2d::MoveableLayer>(this, core, ToCore(rect));
  SetColour(node, colour);
  AttachNode(node);
}
