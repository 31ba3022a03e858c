/*
 * Draws a track and, over it, a fill whose width in pixels is the position. Create has to run
 * first, as it loads both pictures and sets the maximum that SetPosition scales by.
 */
#include "updater/win/ProgressBar.h"

#include <algorithm>

#include "updater/ControlGeometry.h"
#include "updater/win/WindowHost.h"

bool ProgressBar::Create(POINT position, DUI::Control* parent, ProgressBar& bar) {
  if (!parent || !parent->host()) return false;
  HINSTANCE instance = parent->host()->instance();
  // Loaded before Attach, which takes the bar's height from this picture.
  if (!bar.background_.loaded()) bar.background_.Load("PROGRESS_BG", instance, 3, 1);
  if (!bar.Attach(parent, position.x, position.y, static_cast<int>(kMaximum),
                  static_cast<int>(bar.background_.imageHeight())))
    return false;
  bar.maximum_ = kMaximum;
  bar.position_ = 0;
  if (!bar.foreground_.loaded()) bar.foreground_.Load("PROGRESS", instance, 3, 1);
  // The fill is taller than the track: the bar's box covers it, so that a repaint of the bar
  // leaves none of its pixels behind.
  bar.height_ = std::max(bar.height_, static_cast<int>(bar.foreground_.frameHeight()));
  return true;
}

void ProgressBar::SetPosition(float fraction) {
  const std::uint32_t p = rk::updater::ProgressPositionFor(fraction, maximum_);
  // Progress reports come more finely than pixels: one pixel is about 0.2 percent of 467, and a
  // report that moves nothing causes no repaint.
  if (p != position_) {
    position_ = p;
    Invalidate();
  }
}

void ProgressBar::Paint(const RECT&, Gdiplus::Graphics& g) {
  if (background_.loaded()) {
    g.DrawImage(background_.image(), 0, 0, static_cast<INT>(background_.imageWidth()),
                static_cast<INT>(background_.imageHeight()));
    rk::updater::DrawThreeSlice(background_, g, 0, 0, static_cast<int>(maximum_));
  }
  rk::updater::DrawThreeSlice(foreground_, g, 0, 0, static_cast<int>(position_));
}
