// The scroll bars' inner parts: the thumb, and the bar other widgets place over a model of theirs.
#pragma once
#include "engine2d/widgets/ScrollModel.h"
#include "engine2d/widgets/win/WidgetSupport.h"

namespace lumo::widgets {

// The draggable thumb: three-part pictures (caps and middle) and a grip; it tells the bar of its
// drags (0x503 / 0x504 with the movement, 0x500 at the end) and never moves itself.
class HoriOrVertMoveableBar : public LumoLayer {
 public:
  HoriOrVertMoveableBar(iLumoLayer* parent, const CPoint& origin, int length, bool horizontal, iLumoImage* normal,
                        iLumoImage* hover, iLumoImage* grip);
  void OnDraw() override;
  void OnMouseMove(UINT keys, POINTS local) override;
  void OnMouseLeave(UINT keys, POINTS local) override;
  void OnTouchMov(UINT keys, SIZE delta) override;
  void OnTouchEnd(UINT keys, SIZE delta) override;
  void OnSizeChanged(int dw, int dh) override;

  void SetPictures(iLumoImage* normal, iLumoImage* hover, iLumoImage* grip);
  iLumoImage* normal() const { return normal_; }
  iLumoImage* hover() const { return hover_; }
  iLumoImage* grip() const { return grip_; }
  bool hovered() const { return hovered_; }

 private:
  void Layout();
  bool horizontal_;
  iLumoImage* normal_;
  iLumoImage* hover_;
  iLumoImage* grip_;
  bool hovered_ = false;
  rk::e2d::ThumbLayout layout_;
};

// A scroll bar over a model its owner keeps (a list's or a window's bar).
class BoundScrollBar : public LumoScrollBar {
 public:
  BoundScrollBar(iLumoLayer* parent, const CPoint& position, rk::e2d::ScrollBarModel& model)
      : LumoScrollBar(parent, position, model) {}
  using LumoScrollBar::Sync;
};

}  // namespace lumo::widgets
