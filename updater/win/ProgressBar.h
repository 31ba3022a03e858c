// The progress bar: a three-slice track and a three-slice fill of up to 467 pixels.
#pragma once
#include "updater/win/Control.h"
#include "updater/win/SpriteImage.h"

class ProgressBar : public DUI::Control {
 public:
  static constexpr std::uint32_t kMaximum = 467;

  static bool Create(POINT position, DUI::Control* parent, ProgressBar& bar);
  void SetPosition(float fraction);

  void Paint(const RECT& local, Gdiplus::Graphics& g) override;

  std::uint32_t position() const { return position_; }
  std::uint32_t maximum() const { return maximum_; }

 private:
  rk::updater::SpriteImage background_, foreground_;
  std::uint32_t maximum_ = 0, position_ = 0;
};
