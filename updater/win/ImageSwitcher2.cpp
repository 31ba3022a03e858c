/*
 * Owns the slides and moves a single running offset over them, which Paint turns into the visible
 * parts. Two timers take turns: the pause timer starts the stepping, and the step timer runs until
 * a slide boundary and then starts the pause again.
 */
#include "updater/win/ImageSwitcher2.h"

#include "updater/ControlGeometry.h"
#include "updater/win/WindowHost.h"

bool ImageSwitcher2::AddImage(ImageSwitcher2& switcher, const char* resourceName) {
  if (!switcher.host()) return false;
  auto slide = std::make_unique<rk::updater::SpriteImage>();
  if (!slide->Load(resourceName, switcher.host()->instance(), 1, 1)) return false;
  switcher.Append(std::move(slide));
  return true;
}

void ImageSwitcher2::Append(std::unique_ptr<rk::updater::SpriteImage> slide) {
  if (!slide) return;
  const std::size_t before = slides_.size();
  slides_.push_back(std::move(slide));
  if (before == 0) visible_ = true;
  if (slides_.size() == 1) offset_ = 0;
  // Only the arrival of the second slide starts the timers; a single slide stays still.
  if (before < 2 && slides_.size() >= 2) {
    offset_ = 0;
    if (host_) host_->SetTimer(this, kPauseKey, 1, 5000);
  }
}

void ImageSwitcher2::OnTimer(int key, unsigned) {
  if (!host_) return;
  if (key == kPauseKey) {
    host_->SetTimer(this, kStepKey, -1, 120);
  } else if (key == kStepKey && IsVisible()) {
    offset_ += kStep;
    Invalidate();
    // The stop needs the offset to land exactly on a multiple of the width: at 408 pixels, six
    // steps of 68 reach 408 and the remainder is 0.
    if (width_ > 0 && offset_ % static_cast<std::uint32_t>(width_) == 0) {
      host_->KillTimer(this, kStepKey);
      host_->SetTimer(this, kPauseKey, 1, 5000);
    }
  }
}

void ImageSwitcher2::Paint(const RECT&, Gdiplus::Graphics& g) {
  std::vector<int> widths;
  for (const auto& s : slides_) widths.push_back(static_cast<int>(s->imageWidth()));
  for (const auto& part : rk::updater::SlideParts(offset_, width_, widths)) {
    const auto& slide = *slides_[part.slide];
    const int h = static_cast<int>(slide.imageHeight());
    rk::updater::DrawImageAlpha(*slide.image(), Gdiplus::Rect(part.destX, 0, part.sourceWidth, h), g,
                                Gdiplus::Rect(part.sourceX, 0, part.sourceWidth, h), static_cast<BYTE>(part.opacity));
  }
}
