// The animated dialog panel: slide in from above to the centre of the engine area, slide out
// upward, pop up from the centre and shrink away, each driven by a layer timer of 30 ms.
#pragma once
#include <cstdint>
#include <vector>

#include "engine2d/DrawPlan.h"
#include "engine2d/Widgets.h"

namespace rk::e2d {

inline constexpr std::uint32_t kShowTimer = 1234, kHideTimer = 1235, kPopTimer = 1236, kShrinkTimer = 1237;
inline constexpr float kPopScales[4] = {0.5f, 0.8f, 1.05f, 0.98f};
inline constexpr float kShrinkScales[3] = {0.95f, 0.9f, 0.8f};

// The y positions of a slide from s to e: steps of 135 up to 80 % of the way, then of 30, then e.
std::vector<std::int32_t> ShowPositions(std::int32_t s, std::int32_t e);
// Where a w x h dialog goes (parent coordinates) to sit in the middle of a backW x backH engine
// area, the parent's root offset being p.
Point CentreIn(std::int32_t backW, std::int32_t backH, std::int32_t w, std::int32_t h, Point p);
// translation(-w/2, -h/2) x scaling(s) x translation(w/2, h/2).
Affine ScaleAbout(std::int32_t w, std::int32_t h, float s);

class Dialog : public MoveableLayer {
 public:
  // background: a 3x3 frame image for the nine-grid (may be null: nothing drawn).
  Dialog(Layer* parent, const Rect& rect, const ImageView* background);

  virtual void ShowToCenterFromTop();
  virtual void HideToTop();
  virtual void PopFromCenter();
  virtual void Shrink();
  virtual void OnPoped() {}
  virtual void OnShrinked() {}

  bool shown() const { return shown_; }
  bool popped() const { return popped_; }
  bool showing() const { return showing_; }
  bool hiding() const { return hiding_; }
  bool popping() const { return popping_; }
  bool shrinking() const { return shrinking_; }

  void OnDraw(ICanvas& c) override;
  void OnTimer(std::uint32_t id, std::uint32_t count) override;
  void OnLMouseDown(std::uint32_t keys, Point p) override;
  void OnLeftClick(std::uint32_t, Point) override {}

 protected:
  Point Centre() const;
  // Ends a pop or shrink at once: no transform, hidden.
  void HideNow();
  // Ends a running shrink without hiding (the box is shown again).
  void StopShrink();
  const ImageView* background_;

 private:
  bool showing_ = false, hiding_ = false, shown_ = false;
  std::int32_t hideStep_ = 0;
  std::int32_t showX_ = 0, showStartY_ = 0, showEndY_ = 0;
  std::vector<std::int32_t> showPositions_;
  std::int32_t hideX_ = 0, hideStartY_ = 0, hideY_ = 0, hideTargetY_ = 0;
  bool popped_ = false, popping_ = false, shrinking_ = false;
  std::int32_t popStep_ = 0, shrinkStep_ = 0;
};

}  // namespace rk::e2d
