// LumoScrollBar with its thumb, ScrollTip and LumoScrollWnd over the scrolling models.
#include <memory>
#include <optional>

#include "engine2d/widgets/ScrollModel.h"
#include "engine2d/widgets/win/ScrollParts.h"

namespace e2d = rk::e2d;
using namespace lumo::widgets;

namespace {
// White with zero alpha. The bar, thumb and tip pass it to LumoLayer as their colour and paint
// their pictures in OnDraw.
const D3DXCOLOR kClear(1, 1, 1, 0);
constexpr int kThick = e2d::kScrollThick;
}  // namespace

// ---- HoriOrVertMoveableBar ---------------------------------------------------------------------

namespace lumo::widgets {

// The length runs along the bar's axis and the other side is kThick. Layout runs in the body
// because it measures the pictures stored by the initialisers.
HoriOrVertMoveableBar::HoriOrVertMoveableBar(iLumoLayer* parent, const CPoint& origin, int length, bool horizontal,
                                             iLumoImage* normal, iLumoImage* hover, iLumoImage* grip)
    : LumoLayer(parent,
                horizontal ? CRect(origin.x, origin.y, origin.x + length, origin.y + kThick)
                           : CRect(origin.x, origin.y, origin.x + kThick, origin.y + length),
                kClear),
      horizontal_(horizontal),
      normal_(normal),
      hover_(hover),
      grip_(grip) {
  Layout();
}

// Works out the caps and the grip for the present size and pictures, so it has to run again
// whenever either changes. The hover state is dropped too; the next mouse move turns it back on.
void HoriOrVertMoveableBar::Layout() {
  const CRect r = LocalRect(this);
  hovered_ = false;
  // The hover picture is measured along the axis of movement, and a missing one counts as length
  // 0.
  const int hoverLen = hover_ ? (horizontal_ ? hover_->GetWidth() : hover_->GetHeight()) : 0;
  layout_ = e2d::HoriOrVertMoveableBar(horizontal_, {r.Width(), r.Height()}, hoverLen,
                                       {grip_ ? grip_->GetWidth() : 0, grip_ ? grip_->GetHeight() : 0});
  // OnDraw tests gripShown and not the pointer, so this line is what keeps a null grip_ from being
  // drawn.
  if (!grip_) layout_.gripShown = false;
}

// The pointers must be in place before Layout, which reads the sizes of the hover and grip
// pictures.
void HoriOrVertMoveableBar::SetPictures(iLumoImage* normal, iLumoImage* hover, iLumoImage* grip) {
  normal_ = normal;
  hover_ = hover;
  grip_ = grip;
  Layout();
  UpdateLayer(nullptr);
}

void HoriOrVertMoveableBar::OnDraw() {
  iLumoImage* pic = hovered_ ? hover_ : normal_;
  const CRect r = LocalRect(this);
  if (pic) {
    const int fw = pic->GetFrameWidth(), fh = pic->GetFrameHeight();
    // Without room for both caps they would overlap, so the middle frame alone covers the whole
    // thumb.
    if (!layout_.capsFit) {
      DrawImage(pic, 1, r, nullptr, 255);
    } else if (horizontal_) {
      DrawImage(pic, 0, CRect(0, 0, fw, fh), nullptr, 255);
      DrawImage(pic, 1, CRect(fw, 0, r.Width() - fw, fh), nullptr, 255);
      DrawImage(pic, 2, CRect(r.Width() - fw, 0, r.Width(), fh), nullptr, 255);
    } else {
      DrawImage(pic, 0, CRect(0, 0, fw, fh), nullptr, 255);
      DrawImage(pic, 1, CRect(0, fh, fw, r.Height() - fh), nullptr, 255);
      DrawImage(pic, 2, CRect(0, r.Height() - fh, fw, r.Height()), nullptr, 255);
    }
  }
  if (layout_.gripShown) DrawImage(grip_, ToWin(layout_.grip), nullptr, 255);
}

// Mouse moves arrive repeatedly while the pointer is over the thumb; the early return limits the
// redraw to the change of state.
void HoriOrVertMoveableBar::OnMouseMove(UINT, POINTS) {
  if (hovered_) return;
  hovered_ = true;
  UpdateLayer(nullptr);
}

void HoriOrVertMoveableBar::OnMouseLeave(UINT, POINTS) {
  if (!hovered_) return;
  hovered_ = false;
  UpdateLayer(nullptr);
}

// The thumb does not move itself. It reports the distance along its own axis to the parent bar,
// which asks the model and then places the thumb in Sync. Movement across the axis is ignored, and
// a zero step sends nothing.
void HoriOrVertMoveableBar::OnTouchMov(UINT, SIZE delta) {
  const int m = horizontal_ ? delta.cx : delta.cy;
  if (m != 0) {
    if (iLumoLayer* p = GetParentLayer())
      SendMessageA(p, horizontal_ ? LUMO_MSG_HTHUMBDRAG : LUMO_MSG_VTHUMBDRAG, static_cast<WPARAM>(m), 0);
  }
}

// Carries no values: the bar recognises the thumb by the sender and takes what it needs from its
// model.
void HoriOrVertMoveableBar::OnTouchEnd(UINT, SIZE) {
  if (iLumoLayer* p = GetParentLayer()) SendMessageA(p, LUMO_MSG_THUMBDRAGEND, 0, 0);
}

// The grip and caps depend on the size, so the layout is renewed before the base class handles the
// change.
void HoriOrVertMoveableBar::OnSizeChanged(int dw, int dh) {
  Layout();
  LumoLayer::OnSizeChanged(dw, dh);
}

}  // namespace lumo::widgets

// ---- LumoScrollBar -----------------------------------------------------------------------------

struct LumoScrollBar::Impl {
  // Token whose life equals that of Impl. Survives holds a weak reference to it to learn whether a
  // notification destroyed the bar.
  std::shared_ptr<char> alive = std::make_shared<char>();
  // Empty when the bar shows a model that belongs to someone else; the model pointer below is the
  // one to use in both cases.
  std::unique_ptr<e2d::ScrollBarModel> own;
  e2d::ScrollBarModel* model = nullptr;
  // True when the model was passed in. A bound bar leaves the model's length alone on resizing and
  // reports changes to the parent itself, in Changed.
  bool bound = false;
  iLumoImage* background = nullptr;
  LumoButton* dec = nullptr;
  HoriOrVertMoveableBar* thumb = nullptr;
  LumoButton* inc = nullptr;
  // The bar owns its three parts. They are deleted from the body of ~LumoScrollBar, while the bar
  // is still a complete layer.
  ~Impl() {
    delete dec;
    delete thumb;
    delete inc;
  }
};

// Bar with a model of its own. Build comes last because it reads the length and direction from
// impl_->model.
LumoScrollBar::LumoScrollBar(iLumoLayer* parent, const CPoint& position, unsigned length, bool horizontal)
    : LumoLayer(parent,
                horizontal ? CRect(position.x, position.y, position.x + static_cast<int>(length), position.y + kThick)
                           : CRect(position.x, position.y, position.x + kThick, position.y + static_cast<int>(length)),
                kClear),
      impl_(new Impl) {
  // The parent is looked up at the time of each notification, and without a parent the
  // notification is dropped.
  impl_->own = std::make_unique<e2d::ScrollBarModel>(
      length, horizontal, [this](std::uint32_t code, std::uintptr_t w, std::intptr_t l) {
        if (iLumoLayer* p = GetParentLayer()) SendMessageA(p, code, w, l);
      });
  impl_->model = impl_->own.get();
  Build(parent, position);
}

// Bar over a model owned elsewhere, which must stay alive for as long as the bar is used. Size and
// direction come from that model.
LumoScrollBar::LumoScrollBar(iLumoLayer* parent, const CPoint& position, e2d::ScrollBarModel& model)
    : LumoLayer(parent,
                model.horizontal()
                    ? CRect(position.x, position.y, position.x + static_cast<int>(model.length()), position.y + kThick)
                    : CRect(position.x, position.y, position.x + kThick, position.y + static_cast<int>(model.length())),
                kClear),
      impl_(new Impl) {
  impl_->model = &model;
  impl_->bound = true;
  Build(parent, position);
}

// Places the parts end to end: the decrease button at 0, the thumb from kThick on, the increase
// button in the last kThick of the length. The thumb is created as long as the track, and the
// closing Sync gives it its real size and place.
void LumoScrollBar::Build(iLumoLayer*, const CPoint&) {
  const e2d::ScrollBarModel& m = *impl_->model;
  const bool h = m.horizontal();
  const int length = static_cast<int>(m.length());
  impl_->background = LoadTexture(this, h ? "scrollBarHBg.png" : "scrollBarVBg.png", 1, 1);
  const std::string dec = Texture(h ? "scrollBarBtLeft.png" : "scrollBarBtTop.png");
  const std::string inc = Texture(h ? "scrollBarBtRight.png" : "scrollBarBtBottom.png");
  impl_->dec = new LumoButton(this, CPoint(0, 0), kClear, dec.c_str(), DXBT_ACROSS);
  // Thumb pictures hold three frames side by side for a horizontal bar and one above the other for
  // a vertical one, matching the two cap layouts in the thumb's OnDraw.
  iLumoImage* normal = LoadTexture(this, h ? "scrollBarHBgNormal.png" : "scrollBarVBgNormal.png", h ? 3 : 1, h ? 1 : 3);
  iLumoImage* hover = LoadTexture(this, h ? "scrollBarHBgMMove.png" : "scrollBarVBgMMove.png", h ? 3 : 1, h ? 1 : 3);
  iLumoImage* grip = LoadTexture(this, h ? "scrollBarHTex.png" : "scrollBarVTex.png", 1, 1);
  impl_->thumb = new HoriOrVertMoveableBar(this, h ? CPoint(kThick, 0) : CPoint(0, kThick),
                                           static_cast<int>(m.TrackLen()), h, normal, hover, grip);
  impl_->inc = new LumoButton(this, h ? CPoint(length - kThick, 0) : CPoint(0, length - kThick), kClear, inc.c_str(),
                              DXBT_ACROSS);
  Sync();
}

LumoScrollBar::~LumoScrollBar() { delete impl_; }

// Brings the thumb into line with the model and redraws the bar. It sends no message to the
// parent, so LumoScrollWnd can call it freely while following its model. Until Build has made the
// thumb there is nothing to place.
void LumoScrollBar::Sync() {
  if (!impl_->thumb) return;
  const CRect want = ToWin(impl_->model->ThumbRect());
  const CRect cur = RectOf(impl_->thumb);
  // ReAdjustSize takes differences, not sizes: a thumb 60 long that should be 40 gets -20.
  if (want.Width() != cur.Width() || want.Height() != cur.Height())
    impl_->thumb->ReAdjustSize(want.Width() - cur.Width(), want.Height() - cur.Height());
  if (want.TopLeft() != cur.TopLeft()) impl_->thumb->SetPos(want.TopLeft());
  UpdateLayer(nullptr);
}

// Follows a model change. A bar with its own model stops after Sync, since that model has the
// callback to the parent; a bound bar sends the total length and position here. The send is the
// last step because the parent's handler may destroy the bar.
void LumoScrollBar::Changed() {
  Sync();
  if (!impl_->bound) return;
  if (iLumoLayer* p = GetParentLayer()) {
    const e2d::ScrollBarModel& m = *impl_->model;
    SendMessageA(p, m.horizontal() ? LUMO_MSG_HSCROLLED : LUMO_MSG_VSCROLLED, m.GetAllLen(),
                 static_cast<LPARAM>(m.GetCurPos()));
  }
}

namespace {
// Runs a model operation whose notification may reach a parent that destroys the bar; true when
// the bar is still there.
template <typename F>
bool Survives(const std::shared_ptr<char>& alive, F&& op) {
  // The watch sits on the stack, so it can still be read when the bar is gone. The alive reference
  // points into Impl and must not be used after op.
  const std::weak_ptr<char> watch = alive;
  op();
  return !watch.expired();
}
}  // namespace

// The pattern of the changing calls below: run the model operation under Survives, and touch the
// bar again in Changed only if it still exists.
void LumoScrollBar::SetAllLen(unsigned n) {
  if (Survives(impl_->alive, [&] { impl_->model->SetAllLen(n); })) Changed();
}
unsigned LumoScrollBar::GetAllLen() const { return impl_->model->GetAllLen(); }
void LumoScrollBar::SetPageLen(unsigned n) {
  if (Survives(impl_->alive, [&] { impl_->model->SetPageLen(n); })) Changed();
}
unsigned LumoScrollBar::GetPageLen() const { return impl_->model->GetPageLen(); }
// Goes straight to the model, with no Sync and no message to the parent.
void LumoScrollBar::SetLineLen(unsigned n) { impl_->model->SetLineLen(n); }
unsigned LumoScrollBar::GetLineLen() const { return impl_->model->GetLineLen(); }
void LumoScrollBar::SetCurPos(unsigned p) {
  if (Survives(impl_->alive, [&] { impl_->model->SetCurPos(p); })) Changed();
}
unsigned LumoScrollBar::GetCurPos() const { return impl_->model->GetCurPos(); }
// Goes through SetCurPos and so gets the same survival check and update.
void LumoScrollBar::SetCurPosToStart() { SetCurPos(0); }
void LumoScrollBar::SetCurPosToEnd() {
  if (Survives(impl_->alive, [&] { impl_->model->SetCurPosToEnd(); })) Changed();
}
void LumoScrollBar::LineDec() {
  if (Survives(impl_->alive, [&] { impl_->model->LineDec(); })) Changed();
}
void LumoScrollBar::LineInc() {
  if (Survives(impl_->alive, [&] { impl_->model->LineInc(); })) Changed();
}
void LumoScrollBar::PageDec() {
  if (Survives(impl_->alive, [&] { impl_->model->PageDec(); })) Changed();
}
void LumoScrollBar::PageInc() {
  if (Survives(impl_->alive, [&] { impl_->model->PageInc(); })) Changed();
}

void LumoScrollBar::OnDraw() { DrawImage(impl_->background, LocalRect(this), nullptr, 255); }

void LumoScrollBar::OnMessage(iLumoLayer* sender, UINT msg, WPARAM w, LPARAM l) {
  // What the bar's own parts say is handled here (the handling may end with the bar destroyed).
  if (msg == LUMO_MSG_CLICKED && sender && sender == impl_->dec) return LineDec();
  // The test for a null sender matters because the part pointers are null until Build has set
  // them, and null would then match null.
  if (msg == LUMO_MSG_CLICKED && sender && sender == impl_->inc) return LineInc();
  // The thumb sent a signed step in an unsigned WPARAM. Going back through INT_PTR restores the
  // sign, so a drag of -5 arrives at the model as -5.
  if ((msg == LUMO_MSG_HTHUMBDRAG || msg == LUMO_MSG_VTHUMBDRAG) && sender && sender == impl_->thumb) {
    if (Survives(impl_->alive, [&] { impl_->model->OnThumbDrag(static_cast<int>(static_cast<INT_PTR>(w))); })) Changed();
    return;
  }
  if (msg == LUMO_MSG_THUMBDRAGEND && sender && sender == impl_->thumb) {
    // A bar with its own model lets the model handle the end of the drag. A bound bar passes the
    // message on to its parent with the total length and position instead.
    if (!impl_->bound) return impl_->model->OnThumbDragEnd();
    if (iLumoLayer* p = GetParentLayer())
      SendMessageA(p, LUMO_MSG_THUMBDRAGEND, impl_->model->GetAllLen(), static_cast<LPARAM>(impl_->model->GetCurPos()));
    return;
  }
  // Clicks and drags from layers other than the bar's own parts also end up here.
  LumoLayer::OnMessage(sender, msg, w, l);
}

void LumoScrollBar::OnLeftClick(UINT, POINTS local) {
  if (Survives(impl_->alive, [&] { impl_->model->OnTrackClick(ToModel(local)); })) Changed();
}

void LumoScrollBar::OnWheel(UINT, short delta, POINTS) {
  if (Survives(impl_->alive, [&] { impl_->model->OnWheel(delta); })) Changed();
}

// Just the change along the axis counts; the base class is told 0 for the other direction. The
// model has to learn the new length before Sync asks it for the thumb rectangle.
void LumoScrollBar::OnSizeChanged(int dw, int dh) {
  e2d::ScrollBarModel& m = *impl_->model;
  const int d = m.horizontal() ? dw : dh;
  // A bound model is not the bar's to resize; its length is left as it is.
  if (!impl_->bound) m.OnSizeChanged(dw, dh);
  // The increase button keeps its distance from the far end: when the bar grows from 200 to 250, d
  // is 50 and the button moves by 50. During construction it may not exist yet.
  if (impl_->inc && d != 0) {
    const CRect r = RectOf(impl_->inc);
    impl_->inc->SetPos(m.horizontal() ? CPoint(r.left + d, r.top) : CPoint(r.left, r.top + d));
  }
  LumoLayer::OnSizeChanged(m.horizontal() ? dw : 0, m.horizontal() ? 0 : dh);
  Sync();
}

// Replaces the bar's pictures with others of the same size. A null path is refused before anything
// is loaded, and the thumb gets its new pictures once all three have passed the size test.
bool LumoScrollBar::SetBg(const char* decreaseButton, const char* increaseButton, const char* thumbNormal,
                          const char* thumbHover, const char* thumbGrip, const char* background) {
  if (!decreaseButton || !increaseButton || !thumbNormal || !thumbHover || !thumbGrip || !background) return false;
  // A null on either side counts as different, so a picture that could not be loaded is refused.
  auto same = [](iLumoImage* a, iLumoImage* b) {
    return a && b && a->GetWidth() == b->GetWidth() && a->GetHeight() == b->GetHeight();
  };
  iLumoImage* bg = Load(this, background, 1, 1);
  if (!same(bg, impl_->background)) return false;
  if (!impl_->dec->SetBg(decreaseButton) || !impl_->inc->SetBg(increaseButton)) return false;
  const bool h = impl_->model->horizontal();
  iLumoImage* normal = Load(this, thumbNormal, h ? 3 : 1, h ? 1 : 3);
  iLumoImage* hover = Load(this, thumbHover, h ? 3 : 1, h ? 1 : 3);
  iLumoImage* grip = Load(this, thumbGrip, 1, 1);
  HoriOrVertMoveableBar* t = impl_->thumb;
  if (!same(normal, t->normal()) || !same(hover, t->hover()) || !same(grip, t->grip())) return false;
  t->SetPictures(normal, hover, grip);
  impl_->background = bg;
  UpdateLayer(nullptr);
  return true;
}

// ---- ScrollTip ---------------------------------------------------------------------------------

struct ScrollTip::Impl {
  // Optional because the model needs the knob's width, which is known only after the constructor
  // body has loaded the pictures.
  std::optional<e2d::ScrollTipModel> model;
  iLumoImage *left = nullptr, *centre = nullptr, *right = nullptr, *knob = nullptr;
};

// The height is fixed at 23; the caller chooses the width alone.
ScrollTip::ScrollTip(iLumoLayer* parent, const CPoint& position, int width)
    : LumoLayer(parent, CRect(position.x, position.y, position.x + width, position.y + 23), kClear), impl_(new Impl) {
  impl_->left = LoadTexture(this, "scrolltipleft.png", 1, 1);
  impl_->centre = LoadTexture(this, "scrolltipcenter.png", 1, 1);
  impl_->right = LoadTexture(this, "scrolltipright.png", 1, 1);
  impl_->knob = LoadTexture(this, "scrolltouchtip.png", 1, 1);
  // Must follow the loading of the knob, whose frame width is passed here.
  impl_->model.emplace(width, FrameW(impl_->knob), [this](std::uint32_t code, std::uintptr_t w, std::intptr_t l) {
    if (iLumoLayer* p = GetParentLayer()) SendMessageA(p, code, w, l);
  });
  UpdateLayer(nullptr);
}

ScrollTip::~ScrollTip() { delete impl_; }

// The groove is three pieces centred vertically, with the knob drawn over them. With a knob 20
// wide and a travel of 80, the left piece fills 0..10 and the centre 10..90, so the centre spans
// the path of the knob's middle. A left piece 7 high in a tip of 23 gives top 8 and bottom 15.
void ScrollTip::OnDraw() {
  const CRect r = LocalRect(this);
  const int lh = FrameH(impl_->left);
  const int top = (r.Height() - lh) / 2, bottom = top + lh;
  const int kw = FrameW(impl_->knob), travel = impl_->model->travel(), offset = impl_->model->offset();
  DrawImage(impl_->left, CRect(0, top, kw / 2, bottom), nullptr, 255);
  DrawImage(impl_->centre, CRect(kw / 2, top, kw / 2 + travel, bottom), nullptr, 255);
  DrawImage(impl_->right, CRect(r.Width() - FrameW(impl_->right), top, r.Width(), bottom), nullptr, 255);
  DrawImage(impl_->knob, CRect(offset, 0, offset + kw, FrameH(impl_->knob)), nullptr, 255);
}

void ScrollTip::OnLMouseDown(UINT, POINTS local) {
  UpdateLayer(nullptr);  // before the parent hears of it: its handler may destroy the tip
  impl_->model->OnLMouseDown(ToModel(local));
}

void ScrollTip::OnTouchMov(UINT, SIZE delta) {
  const int before = impl_->model->offset();
  impl_->model->OnTouchMov({delta.cx, delta.cy});
  if (impl_->model->offset() != before) UpdateLayer(nullptr);
}

float ScrollTip::GetOffset() { return impl_->model->GetOffset(); }

// Compares whole offsets, so a new value that leaves the knob on the same spot causes no redraw.
void ScrollTip::SetOffset(float f) {
  const int before = impl_->model->offset();
  impl_->model->SetOffset(f);
  if (impl_->model->offset() != before) UpdateLayer(nullptr);
}

// ---- LumoScrollWnd -----------------------------------------------------------------------------

struct LumoScrollWnd::Impl {
  // Empty when the model was passed in, as the text widgets do; model points to the one in use.
  std::unique_ptr<e2d::ScrollWndModel> own;
  e2d::ScrollWndModel* model = nullptr;
  // Null when the model has no bar in that direction, so users of either pointer have to test it.
  BoundScrollBar* hbar = nullptr;
  BoundScrollBar* vbar = nullptr;
  iLumoImage* vbound = nullptr;
  iLumoImage* hbound = nullptr;
  // The position last reported to the scroll hooks. Follow compares the model with it to see which
  // axis has moved.
  CPoint seen;
  // The body runs before the members are destroyed, so the bars are gone before an owned model
  // whose bar models they refer to.
  ~Impl() {
    delete hbar;
    delete vbar;
  }
};

LumoScrollWnd::LumoScrollWnd(iLumoLayer* parent, const CRect& rect, WindowScrollType type, const D3DXCOLOR& background)
    : LumoLayer(parent, rect, background), impl_(new Impl) {
  impl_->own = std::make_unique<e2d::ScrollWndModel>(e2d::Size{rect.Width(), rect.Height()},
                                                     static_cast<e2d::WindowScrollType>(type));
  impl_->model = impl_->own.get();
  Build();
}

// Window over a model owned by the caller. The bars and nearly all methods reach through this
// pointer, so it must stay valid while the window is in use.
LumoScrollWnd::LumoScrollWnd(iLumoLayer* parent, const CRect& rect, const D3DXCOLOR& background,
                             e2d::ScrollWndModel& model)
    : LumoLayer(parent, rect, background), impl_(new Impl) {
  impl_->model = &model;
  Build();
}

// Creates bars just for the directions the model offers and binds them to the model's own bar
// models, so bar and window share one position.
void LumoScrollWnd::Build() {
  e2d::ScrollWndModel& m = *impl_->model;
  if (e2d::ScrollBarModel* h = m.hbar()) impl_->hbar = new BoundScrollBar(this, CPoint(0, m.HBarPos().y), *h);
  if (e2d::ScrollBarModel* v = m.vbar()) impl_->vbar = new BoundScrollBar(this, CPoint(m.VBarPos().x, 0), *v);
  impl_->vbound = LoadTexture(this, "ScrollWndVBound.png", 1, 1);
  impl_->hbound = LoadTexture(this, "ScrollWndHBound.png", 1, 1);
  // Starting from the model's present position keeps the first Follow from reporting a move that
  // never took place.
  impl_->seen = CPoint(m.CurPos().x, m.CurPos().y);
  UpdateLayer(nullptr);
}

LumoScrollWnd::~LumoScrollWnd() { delete impl_; }

// Has to run after a change to the model: it updates both bars and then calls the hook for each
// axis that moved.
void LumoScrollWnd::Follow() {
  const e2d::Point p = impl_->model->CurPos();
  if (impl_->hbar) impl_->hbar->Sync();
  if (impl_->vbar) impl_->vbar->Sync();
  // The new value is stored before the hook runs. If x goes from 0 to 40, seen.x is already 40
  // when the hook is called, so a hook that leads back into Follow does not report the same move
  // again.
  if (p.x != impl_->seen.x) {
    impl_->seen.x = p.x;
    OnHScrollPosChanged();
  }
  if (p.y != impl_->seen.y) {
    impl_->seen.y = p.y;
    OnVScrollPosChanged();
  }
}

// Draws a frame one pixel thick along the four edges. The text widgets call this after their own
// content, so the frame stays on top.
void LumoScrollWnd::OnDraw() {
  const CRect r = LocalRect(this);
  DrawImage(impl_->hbound, CRect(0, 0, r.Width(), 1), nullptr, 255);
  DrawImage(impl_->hbound, CRect(0, r.Height() - 1, r.Width(), r.Height()), nullptr, 255);
  DrawImage(impl_->vbound, CRect(0, 0, 1, r.Height()), nullptr, 255);
  DrawImage(impl_->vbound, CRect(r.Width() - 1, 0, r.Width(), r.Height()), nullptr, 255);
}

// The bar has already changed the shared model when its message arrives, so the values in w and l
// are not needed. The null test keeps a null sender from matching a bar that does not exist.
void LumoScrollWnd::OnMessage(iLumoLayer* sender, UINT msg, WPARAM w, LPARAM l) {
  LumoLayer::OnMessage(sender, msg, w, l);
  if ((msg == LUMO_MSG_HSCROLLED || msg == LUMO_MSG_VSCROLLED) && sender &&
      (sender == impl_->hbar || sender == impl_->vbar)) {
    Follow();
  }
}

void LumoScrollWnd::OnWheel(UINT, short delta, POINTS) {
  impl_->model->OnWheel(delta);
  Follow();
}

// The hook runs when the requested width differs from the old one and there is a horizontal bar.
// That bar is synced first, so the hook finds it up to date. Follow runs in any case, because a
// new width can also change the position.
void LumoScrollWnd::SetDrawWidth(int w) {
  const int before = impl_->model->DrawSize().cx;
  impl_->model->SetDrawWidth(w);
  if (before != w && impl_->hbar) {
    impl_->hbar->Sync();
    OnDrawWidthChanged();
  }
  Follow();
}

// Same order as for the width. An override of the hook may scroll: the text widgets jump to the
// end from it.
void LumoScrollWnd::SetDrawHeight(int h) {
  const int before = impl_->model->DrawSize().cy;
  impl_->model->SetDrawHeight(h);
  if (before != h && impl_->vbar) {
    impl_->vbar->Sync();
    OnDrawHeightChanged();
  }
  Follow();
}

void LumoScrollWnd::GetShowSize(CSize& size) {
  const e2d::Size s = impl_->model->ShowSize();
  size = CSize(s.cx, s.cy);
}

void LumoScrollWnd::GetDrawSize(CSize& size) {
  const e2d::Size s = impl_->model->DrawSize();
  size = CSize(s.cx, s.cy);
}

void LumoScrollWnd::GetCurPos(CPoint& pos) {
  const e2d::Point p = impl_->model->CurPos();
  pos = CPoint(p.x, p.y);
}

// The text widgets also call this with the position they already have, just to bring bars and
// hooks into step with the model.
void LumoScrollWnd::SetCurPos(const CPoint& pos) {
  impl_->model->SetCurPos({pos.x, pos.y});
  Follow();
}

void LumoScrollWnd::MoveScrollToBegin(WindowScrollType type) {
  impl_->model->MoveScrollToBegin(type);
  Follow();
}

void LumoScrollWnd::MoveScrollToEnd(WindowScrollType type) {
  impl_->model->MoveScrollToEnd(type);
  Follow();
}

// Null when the model has no horizontal bar; the same holds for the vertical one below.
LumoScrollBar* LumoScrollWnd::GetHBar() { return impl_->hbar; }
LumoScrollBar* LumoScrollWnd::GetVBar() { return impl_->vbar; }
