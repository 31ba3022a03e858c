// Models of the scroll bar (track, thumb and its pictures' layout), the scroll tip slider and the
// scroll window that owns one or two bars.
#pragma once
#include <cstdint>
#include <optional>

#include "engine2d/Geometry.h"
#include "engine2d/widgets/Seams.h"

namespace rk::e2d {

constexpr int kScrollThick = 13;

// HoriOrVertMoveableBar: the thumb's picture layout for its size.
struct ThumbLayout {
  bool capsFit = true;
  bool gripShown = false;
  Rect grip;
};
// length x thickness of the thumb, hoverLen the hover picture's full length, grip one grip picture.
ThumbLayout HoriOrVertMoveableBar(bool horizontal, Size thumb, int hoverLen, Size grip);

class ScrollBarModel {
 public:
  // A bar of length pixels (two 13-pixel arrows and the track); notify goes to the parent.
  ScrollBarModel(std::uint32_t length, bool horizontal, NotifyFn notify = {});
  ScrollBarModel(const ScrollBarModel&) = delete;
  ScrollBarModel& operator=(const ScrollBarModel&) = delete;

  bool horizontal() const { return horizontal_; }
  std::uint32_t length() const { return length_; }
  std::uint32_t TrackLen() const { return track_; }
  std::uint32_t GetAllLen() const { return all_; }
  std::uint32_t GetPageLen() const { return page_; }
  std::uint32_t GetLineLen() const { return line_; }
  float fraction() const { return fraction_; }
  std::uint32_t GetCurPos() const;
  // The thumb's rectangle in the bar (its size follows the lengths, its place the position).
  Rect ThumbRect() const { return thumb_; }

  void SetAllLen(std::uint32_t n);
  void SetPageLen(std::uint32_t n);
  void SetLineLen(std::uint32_t n);
  void SetCurPos(std::uint32_t p);
  void SetCurPosToStart() { SetCurPos(0); }
  void SetCurPosToEnd();
  void LineInc() { AddOffset(line_); }
  void LineDec() { DecOffset(line_); }
  void PageInc() { AddOffset(page_); }
  void PageDec() { DecOffset(page_); }

  // A click on the track at p (bar coordinates): pages toward it; on a thumb edge nothing.
  void OnTrackClick(Point p);
  void OnWheel(int delta);
  // The thumb was dragged by m pixels along the bar.
  void OnThumbDrag(int m);
  // The drag ended: 0x500 (all, position) to the parent.
  void OnThumbDragEnd();
  // The bar grew by (dw, dh); the orientation picks the axis.
  void OnSizeChanged(int dw, int dh);

 private:
  void AddOffset(std::uint32_t n);
  void DecOffset(std::uint32_t n);
  Rect CalcMoveableBar() const;
  void Relayout();

  bool horizontal_;
  std::uint32_t length_;
  std::uint32_t track_;
  std::uint32_t page_;
  std::uint32_t all_;
  std::uint32_t line_;
  float fraction_ = 0;
  Rect thumb_;
  NotifyFn notify_;
};

// The slider: a knob of knobWidth on a track of width.
class ScrollTipModel {
 public:
  ScrollTipModel(int width, int knobWidth, NotifyFn notify = {});
  int travel() const { return travel_; }
  int offset() const { return offset_; }
  // offset / travel; 0 on a zero travel.
  float GetOffset() const;
  void SetOffset(float f);
  void OnLMouseDown(Point p);
  void OnTouchMov(Size delta);

 private:
  void Notify();
  int travel_;
  int offset_ = 0;
  NotifyFn notify_;
};

enum WindowScrollType : std::int32_t { kScrollNone = 0, kScrollHori = 1, kScrollVert = 2, kScrollBoth = 3 };

// LumoScrollWnd's sizes and bars. The subclass hooks are the four callbacks.
class ScrollWndModel {
 public:
  struct Hooks {
    std::function<void()> hPosChanged, vPosChanged, drawWidthChanged, drawHeightChanged;
  };
  ScrollWndModel(Size size, WindowScrollType type, Hooks hooks = {});
  ScrollWndModel(const ScrollWndModel&) = delete;
  ScrollWndModel& operator=(const ScrollWndModel&) = delete;

  Size ShowSize() const { return show_; }
  Size DrawSize() const { return draw_; }
  Point CurPos() const { return cur_; }
  ScrollBarModel* hbar() { return hbar_ ? &*hbar_ : nullptr; }
  ScrollBarModel* vbar() { return vbar_ ? &*vbar_ : nullptr; }
  // Where each bar sits in the window.
  Point HBarPos() const { return {0, show_.cy}; }
  Point VBarPos() const { return {show_.cx, 0}; }

  void SetDrawWidth(int w);
  void SetDrawHeight(int h);
  void SetCurPos(Point p);
  void MoveScrollToBegin(int type);
  void MoveScrollToEnd(int type);
  void OnWheel(int delta);

 private:
  void OnBar(bool horizontal, std::uint32_t code, std::intptr_t pos);
  Size show_;
  Size draw_;
  Point cur_;
  std::optional<ScrollBarModel> hbar_, vbar_;
  Hooks hooks_;
};

}  // namespace rk::e2d
