/*
 * Turns scroll positions into thumb geometry and mouse input into scroll positions. ScrollBarModel
 * stores its position as fraction_ of all_; wheel and drag input end in SetCurPos, which limits
 * the position, moves the thumb and notifies. ScrollTipModel is a slider with a knob offset within
 * its travel. ScrollWndModel owns up to two bars, shrinks the shown area by their thickness and
 * learns of new positions through their notifications, which OnBar turns into cur_ and hook calls.
 */
#include "engine2d/widgets/ScrollModel.h"

#include <algorithm>
#include <cmath>

namespace rk::e2d {

ThumbLayout HoriOrVertMoveableBar(bool horizontal, Size thumb, int hoverLen, Size grip) {
  ThumbLayout t;
  int len = horizontal ? thumb.cx : thumb.cy;
  t.capsFit = len >= hoverLen;
  int gripLen = horizontal ? grip.cx : grip.cy;
  t.gripShown = len >= 3 * gripLen;
  if (t.gripShown) {
    // Centres a grip three pictures long on the thumb: a 60 x 16 horizontal thumb with a 4 x 8
    // grip gives {24, 4, 36, 12}.
    int left = horizontal ? (thumb.cx - 3 * grip.cx) / 2 : (thumb.cx - grip.cx) / 2;
    int top = horizontal ? (thumb.cy - grip.cy) / 2 : (thumb.cy - 3 * grip.cy) / 2;
    t.grip = {left, top, thumb.cx - left, thumb.cy - top};
  }
  return t;
}

ScrollBarModel::ScrollBarModel(std::uint32_t length, bool horizontal, NotifyFn notify)
    : horizontal_(horizontal),
      length_(length),
      // Bars shorter than both arrows have no track.
      track_(length > 2u * kScrollThick ? length - 2 * kScrollThick : 0),
      page_(length),
      all_(length),
      line_(length / 10),
      notify_(std::move(notify)) {
  // Page and total length start equal, so the thumb fills the track.
  thumb_ = CalcMoveableBar();
}

std::uint32_t ScrollBarModel::GetCurPos() const {
  return static_cast<std::uint32_t>(std::min<double>(double(fraction_) * all_ + 0.5, 4294967295.0));
}

Rect ScrollBarModel::CalcMoveableBar() const {
  // The thumb takes the share of the track that the page takes of the content, or the whole track
  // when the content is shorter or empty.
  float size = all_ < page_ || all_ == 0 ? float(track_) : float(track_) * (float(page_) / float(all_));
  std::int32_t start = Truncate(fraction_ * float(track_) + kScrollThick);
  std::int32_t len = Truncate(size);
  if (horizontal_) return {start, 0, start + len, kScrollThick};
  return {0, start, kScrollThick, start + len};
}

// The position is limited to all_ - page_: with all_ 1000, page_ 200 and track_ 100, 900 becomes
// 800, fraction_ 0.8 and the thumb lies 80 pixels along the track. The thumb keeps its length
// here, and the notification goes out even when the position is unchanged.
void ScrollBarModel::SetCurPos(std::uint32_t p) {
  if (page_ < all_) {
    p = std::min(p, all_ - page_);
  } else {
    p = 0;
  }
  // All length 0 gives fraction 0, never NaN.
  fraction_ = all_ == 0 ? 0.f : float(p) / float(all_);
  std::int32_t off = Truncate(fraction_ * float(track_) + 0.5f) + kScrollThick;
  if (horizontal_) {
    thumb_ = {off, 0, off + thumb_.Width(), thumb_.bottom};
  } else {
    thumb_ = {0, off, thumb_.right, off + thumb_.Height()};
  }
  if (notify_) notify_(horizontal_ ? kMsgHScrolled : kMsgVScrolled, all_, static_cast<std::intptr_t>(p));
}

void ScrollBarModel::Relayout() {
  if (page_ >= all_) fraction_ = 0;
  Rect r = CalcMoveableBar();
  // The length must be set before SetCurPos, which only moves the thumb. fraction_ is kept, not
  // the position: at 500 of 1000, a new all_ of 2000 gives 1000 if the page allows it.
  thumb_.right = thumb_.left + r.Width();
  thumb_.bottom = thumb_.top + r.Height();
  SetCurPos(static_cast<std::uint32_t>(std::floor(double(fraction_) * all_ + 0.5)));
}

void ScrollBarModel::SetAllLen(std::uint32_t n) {
  if (n == all_) return;
  all_ = n;
  Relayout();
}

void ScrollBarModel::SetPageLen(std::uint32_t n) {
  if (n == page_) return;
  page_ = n;
  // This overwrites a value from SetLineLen, so that call belongs after this one.
  line_ = n / 10;
  Relayout();
}

void ScrollBarModel::SetLineLen(std::uint32_t n) {
  if (page_ >= all_) return;
  line_ = std::min(n, all_ - page_);
}

void ScrollBarModel::SetCurPosToEnd() {
  if (page_ < all_) SetCurPos(all_ - page_);
}

void ScrollBarModel::AddOffset(std::uint32_t n) {
  // Adding as double avoids wrapping at 32 bits; SetCurPos then applies the end limit.
  double v = std::floor(double(fraction_) * all_ + 0.5 + n);
  SetCurPos(static_cast<std::uint32_t>(std::min(v, 4294967295.0)));
}

void ScrollBarModel::DecOffset(std::uint32_t n) {
  std::uint32_t c = GetCurPos();
  SetCurPos(c < n ? 0 : c - n);
}

void ScrollBarModel::OnTrackClick(Point p) {
  int v = horizontal_ ? p.x : p.y;
  int lo = horizontal_ ? thumb_.left : thumb_.top;
  int hi = horizontal_ ? thumb_.right : thumb_.bottom;
  if (v < lo) PageDec();
  else if (v > hi) PageInc();
}

void ScrollBarModel::OnWheel(int delta) {
  if (page_ >= all_) return;
  // Signed: a downward wheel (negative delta) moves toward the end.
  std::int64_t c = std::int64_t(delta / 120) * std::int64_t(page_ / 3);
  // With page_ 300, delta -240 gives c = -200 and so AddOffset(200); a delta smaller than 120
  // gives 0.
  if (c >= 0) DecOffset(static_cast<std::uint32_t>(std::min<std::int64_t>(c, 0xFFFFFFFF)));
  else AddOffset(static_cast<std::uint32_t>(std::min<std::int64_t>(-c, 0xFFFFFFFF)));
}

void ScrollBarModel::OnThumbDrag(int m) {
  // A 0-pixel track cannot be dragged along.
  if (track_ == 0 || m == 0) return;
  // Thumb pixels scale to content: 5 pixels on a 100 pixel track with all_ 1000 move by 50.
  double d = std::trunc(double(m) / double(track_) * double(all_) + 0.5);
  d = std::clamp(d, -4294967295.0, 4294967295.0);
  if (d < 0) DecOffset(static_cast<std::uint32_t>(-d));
  else AddOffset(static_cast<std::uint32_t>(d));
}

void ScrollBarModel::OnThumbDragEnd() {
  if (notify_) notify_(kMsgThumbDragEnd, all_, static_cast<std::intptr_t>(GetCurPos()));
}

void ScrollBarModel::OnSizeChanged(int dw, int dh) {
  int d = horizontal_ ? dw : dh;
  // Signed 64-bit sums let a shrink below zero end at 0 instead of wrapping. page_ and the thumb's
  // length stay as they are until SetPageLen or SetAllLen changes them.
  std::int64_t t = std::int64_t(track_) + d;
  track_ = static_cast<std::uint32_t>(std::max<std::int64_t>(t, 0));
  std::int64_t l = std::int64_t(length_) + d;
  length_ = static_cast<std::uint32_t>(std::max<std::int64_t>(l, 0));
  SetCurPos(static_cast<std::uint32_t>(std::floor(double(fraction_) * all_ + 0.5)));
}

ScrollTipModel::ScrollTipModel(int width, int knobWidth, NotifyFn notify)
    : travel_(std::max(0, width - knobWidth)), notify_(std::move(notify)) {}

float ScrollTipModel::GetOffset() const { return travel_ == 0 ? 0.f : float(offset_) / float(travel_); }

void ScrollTipModel::SetOffset(float f) {
  // The negated range test rejects NaN too.
  if (!(f >= 0 && f <= 1) || f == GetOffset()) return;
  offset_ = Truncate(f * float(travel_) + 0.5f);
  if (notify_) notify_(kMsgScrollTipMoved, static_cast<std::uintptr_t>(f), 0);
}

void ScrollTipModel::Notify() {
  if (notify_) notify_(kMsgScrollTipMoved, static_cast<std::uintptr_t>(GetOffset()), 0);
}

void ScrollTipModel::OnLMouseDown(Point p) {
  offset_ = std::clamp(p.x, 0, travel_);
  Notify();
}

void ScrollTipModel::OnTouchMov(Size delta) {
  int n = std::clamp(offset_ + delta.cx, 0, travel_);
  if (n == offset_) return;
  offset_ = n;
  Notify();
}

ScrollWndModel::ScrollWndModel(Size size, WindowScrollType type, Hooks hooks)
    : show_(size), draw_(size), hooks_(std::move(hooks)) {
  auto len = [](int v) { return static_cast<std::uint32_t>(std::max(v, 0)); };
  // The callbacks hold this, so the model must stay at its address while the bars live.
  auto onH = [this](std::uint32_t code, std::uintptr_t, std::intptr_t l) { OnBar(true, code, l); };
  auto onV = [this](std::uint32_t code, std::uintptr_t, std::intptr_t l) { OnBar(false, code, l); };
  if (type == kScrollHori) {
    show_.cy -= kScrollThick;
    hbar_.emplace(len(size.cx), true, onH);
  } else if (type == kScrollVert) {
    show_.cx -= kScrollThick;
    vbar_.emplace(len(size.cy), false, onV);
  } else if (type == kScrollBoth) {
    show_.cx -= kScrollThick;
    show_.cy -= kScrollThick;
    // With both bars, each is built from the reduced size, which leaves the corner free.
    hbar_.emplace(len(show_.cx), true, onH);
    vbar_.emplace(len(show_.cy), false, onV);
  }
  draw_ = show_;
}

void ScrollWndModel::OnBar(bool horizontal, std::uint32_t code, std::intptr_t pos) {
  // The bars notify on every SetCurPos, so comparing with cur_ limits the hooks to real changes;
  // other codes, such as the end of a drag, are ignored.
  if (horizontal && code == kMsgHScrolled && pos != cur_.x) {
    cur_.x = static_cast<std::int32_t>(pos);
    if (hooks_.hPosChanged) hooks_.hPosChanged();
  } else if (!horizontal && code == kMsgVScrolled && pos != cur_.y) {
    cur_.y = static_cast<std::int32_t>(pos);
    if (hooks_.vPosChanged) hooks_.vPosChanged();
  }
}

void ScrollWndModel::SetDrawWidth(int w) {
  if (w == draw_.cx) return;
  draw_.cx = w;
  if (!hbar_) return;
  // This can run hPosChanged through OnBar before drawWidthChanged, so draw_ is updated first.
  hbar_->SetAllLen(static_cast<std::uint32_t>(std::max(w, 0)));
  if (hooks_.drawWidthChanged) hooks_.drawWidthChanged();
}

void ScrollWndModel::SetDrawHeight(int h) {
  if (h == draw_.cy) return;
  draw_.cy = h;
  if (!vbar_) return;
  vbar_->SetAllLen(static_cast<std::uint32_t>(std::max(h, 0)));
  if (hooks_.drawHeightChanged) hooks_.drawHeightChanged();
}

void ScrollWndModel::SetCurPos(Point p) {
  // cur_ follows from the bars' notifications, so an axis without a bar stays put.
  if (vbar_) vbar_->SetCurPos(static_cast<std::uint32_t>(std::max(p.y, 0)));
  if (hbar_) hbar_->SetCurPos(static_cast<std::uint32_t>(std::max(p.x, 0)));
}

void ScrollWndModel::MoveScrollToBegin(int type) {
  if ((type & 1) && hbar_) hbar_->SetCurPosToStart();
  else if ((type & 2) && vbar_) vbar_->SetCurPosToStart();
}

void ScrollWndModel::MoveScrollToEnd(int type) {
  if ((type & 1) && hbar_) hbar_->SetCurPosToEnd();
  else if ((type & 2) && vbar_) vbar_->SetCurPosToEnd();
}

void ScrollWndModel::OnWheel(int delta) {
  ScrollBarModel* bar = vbar_ ? &*vbar_ : hbar_ ? &*hbar_ : nullptr;
  if (!bar) return;
  // Dividing by -3 turns a downward wheel into a growing position: page 100 and delta -120 add 33.
  // The sum is signed so that scrolling above the start ends at 0.
  std::int64_t p = std::int64_t(delta / 120) * std::int64_t(bar->GetPageLen()) / -3 + std::int64_t(bar->GetCurPos());
  bar->SetCurPos(static_cast<std::uint32_t>(std::clamp<std::int64_t>(p, 0, 0xFFFFFFFF)));
}

}  // namespace rk::e2d
