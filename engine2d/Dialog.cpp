/*
 * Moves and scales a dialog panel by layer timers. Each of the four animations has a starting
 * method that checks the flags, sets up its state and starts a timer; OnTimer then advances it
 * and, at the end, stops the timer and settles the flags. Slides change the position, while pop
 * and shrink change only the transform. Calls that may destroy the dialog are followed by a check
 * of a LayerRef before members are used again.
 */
#include "engine2d/Dialog.h"

#include "engine2d/Scene.h"

namespace rk::e2d {

// From -300 to 200 the fast part ends at 100: -165, -30, 105, then 135, 165, 195 and finally 200.
// A fast step that would reach e skips the slow part. The list always ends with e and holds
// nothing else when s is not above e.
std::vector<std::int32_t> ShowPositions(std::int32_t s, std::int32_t e) {
  std::vector<std::int32_t> out;
  const std::int64_t t = std::int64_t{s} - Truncate((static_cast<double>(e) - s) * -0.8);
  std::int64_t y = s;
  bool stop = false;
  while (y < t) {
    y += 135;
    if (y >= e) {
      stop = true;
      break;
    }
    out.push_back(static_cast<std::int32_t>(y));
  }
  if (!stop) {
    while (y < e) {
      y += 30;
      if (y < e) out.push_back(static_cast<std::int32_t>(y));
    }
  }
  out.push_back(e);
  return out;
}

// A 400 x 200 dialog in a 1000 x 600 area, with the parent at (50, 20), goes to (250, 180).
Point CentreIn(std::int32_t backW, std::int32_t backH, std::int32_t w, std::int32_t h, Point p) {
  return {(backW - w) / 2 - p.x, (backH - h) / 2 - p.y};
}

Affine ScaleAbout(std::int32_t w, std::int32_t h, float s) {
  // The halves are whole pixels: a width of 101 scales about x = 50.
  const float hw = static_cast<float>(w / 2), hh = static_cast<float>(h / 2);
  return Affine::Translation(-hw, -hh) * Affine::Scaling(s, s) * Affine::Translation(hw, hh);
}

Dialog::Dialog(Layer* parent, const Rect& rect, const ImageView* background)
    : MoveableLayer(parent, rect), background_(background) {}

Point Dialog::Centre() const {
  const Layer* root = scene() ? scene()->root() : nullptr;
  const Point p = parent() ? parent()->rootOffset() : Point{};
  const Rect b = root ? root->rect() : Rect{};
  return CentreIn(b.Width(), b.Height(), Width(), Height(), p);
}

void Dialog::ShowToCenterFromTop() {
  if (shown_ || showing_) return;
  LayerRef self(this);
  if (parent()) parent()->MoveSubLayerToTop(this);
  if (!self) return;
  showing_ = true;
  const Point c = Centre();
  const Point p = parent() ? parent()->rootOffset() : Point{};
  showX_ = c.x;
  // Puts the bottom edge on the top of the engine area: at height 200 and parent offset 20 it
  // starts at -220, which is -200 from the root.
  showStartY_ = -Height() - p.y;
  SetPos({showX_, showStartY_});
  showEndY_ = c.y;
  showPositions_ = ShowPositions(showStartY_, showEndY_);
  SetTimer(kShowTimer, -1, 30);
  SetVisible(1, 0);
}

void Dialog::HideToTop() {
  if (!shown_ || hiding_) return;
  hiding_ = true;
  hideStep_ = 1;
  const Point p = parent() ? parent()->rootOffset() : Point{};
  hideX_ = rect().left;
  hideStartY_ = hideY_ = rect().top;
  hideTargetY_ = rect().top - rect().bottom - p.y;
  SetTimer(kHideTimer, -1, 30);
}

void Dialog::PopFromCenter() {
  if (popped_ || popping_) return;
  LayerRef self(this);
  if (parent()) parent()->MoveSubLayerToTop(this);
  if (!self) return;
  popping_ = true;
  SetPos(Centre());
  popStep_ = -1;
  SetTimer(kPopTimer, -1, 30);
}

void Dialog::Shrink() {
  if (!popped_ || shrinking_) return;
  popped_ = false;
  shrinking_ = true;
  shrinkStep_ = -1;
  SetTimer(kShrinkTimer, -1, 30);
}

void Dialog::OnTimer(std::uint32_t id, std::uint32_t count) {
  LayerRef self(this);
  switch (id) {
    case kShowTimer:
      // count is taken to start at 1, so tick 1 reads entry 0 and the tick after the last entry
      // ends the slide.
      if (count > showPositions_.size()) {
        KillTimer(kShowTimer);
        showing_ = false;
        shown_ = true;
      } else {
        SetPos({showX_, showPositions_[count - 1]});
      }
      break;
    case kHideTimer:
      // The steps grow by 50, so the panel has risen by 1, 52, 153 and 304 after four ticks.
      hideY_ -= hideStep_;
      hideStep_ += 50;
      if (hideTargetY_ < hideY_) {
        SetPos({hideX_, hideY_});
      } else {
        hideY_ = hideTargetY_;
        KillTimer(kHideTimer);
        SetVisible(0, 1);
        if (!self) return;
        hiding_ = false;
        shown_ = false;
      }
      break;
    case kPopTimer:
      popStep_ += 1;
      // popStep_ starts at -1: ticks one to four apply the four scales and the fifth removes the
      // transform.
      if (popStep_ < 4) {
        if (GetVisible() == 0) SetVisible(1, 0);
        if (!self) return;
        const Affine m = ScaleAbout(Width(), Height(), kPopScales[popStep_]);
        SetTransform(&m);
      } else {
        KillTimer(kPopTimer);
        SetTransform(nullptr);
        popped_ = true;
        popping_ = false;
        OnPoped();
      }
      break;
    case kShrinkTimer:
      shrinkStep_ += 1;
      if (shrinkStep_ < 3) {
        const Affine m = ScaleAbout(Width(), Height(), kShrinkScales[shrinkStep_]);
        SetTransform(&m);
      } else {
        KillTimer(kShrinkTimer);
        SetVisible(0, 1);
        if (!self) return;
        // Removed only after hiding, so that the panel does not flash up at full size.
        SetTransform(nullptr);
        shrinking_ = false;
        OnShrinked();
      }
      break;
    default:
      break;
  }
}

// Frames 0 to 8 of the background serve as the nine parts, and the centre is the box less one
// frame on each side: 300 x 200 with 20 x 10 frames gives (20, 10) to (280, 190).
void Dialog::OnDraw(ICanvas& c) {
  if (!background_) return;
  BoxDef def;
  for (std::uint32_t i = 0; i < 9; ++i) def.parts[i] = {background_, i};
  const std::int32_t fw = background_->grid.FrameWidth(), fh = background_->grid.FrameHeight();
  def.box = {0, 0, Width(), Height()};
  def.centre = {fw, fh, Width() - fw, Height() - fh};
  DrawImageBox(c, def, 255);
}

// Neither OnPoped nor OnShrinked is called, and the flags of the slides are left alone.
void Dialog::HideNow() {
  KillTimer(kPopTimer);
  KillTimer(kShrinkTimer);
  popped_ = popping_ = shrinking_ = false;
  LayerRef self(this);
  SetTransform(nullptr);
  if (self) SetVisible(0, 1);
}

// popped_ stays false, as Shrink left it, so PopFromCenter can run next.
void Dialog::StopShrink() {
  if (!shrinking_) return;
  KillTimer(kShrinkTimer);
  shrinking_ = false;
  SetTransform(nullptr);
}

void Dialog::OnLMouseDown(std::uint32_t, Point) {
  if (parent()) parent()->MoveSubLayerToTop(this);
}

}  // namespace rk::e2d
