// The slide show: slides rest 5000 ms, then the next one slides in from the right in steps of
// 68 pixels every 120 ms while the current one slides out and fades.
#pragma once
#include <memory>
#include <vector>

#include "updater/win/Control.h"
#include "updater/win/SpriteImage.h"

class ImageSwitcher2 : public DUI::Control {
 public:
  static constexpr int kStepKey = 1, kPauseKey = 2;
  static constexpr std::uint32_t kStep = 68;

  static bool AddImage(ImageSwitcher2& switcher, const char* resourceName);
  void Append(std::unique_ptr<rk::updater::SpriteImage> slide);

  void Paint(const RECT& local, Gdiplus::Graphics& g) override;
  void OnTimer(int key, unsigned fireCount) override;

  std::uint32_t offset() const { return offset_; }
  std::size_t count() const { return slides_.size(); }

 private:
  std::vector<std::unique_ptr<rk::updater::SpriteImage>> slides_;
  std::uint32_t offset_ = 0;
};
