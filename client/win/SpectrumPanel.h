// TSpectrumPanel: the 8-bar level display over a video picture. Its levels are TSpectrumLevels';
// each bar is the bottom part of the skin element "panel" (one bar's picture), drawn over a copy of
// what the parent shows beneath the panel (the AV control's picture through WM_PRINTCLIENT, or a
// panel's colour), so that the strip looks transparent.
#pragma once
#include <windows.h>

#include <cstdint>

#include "client/SpectrumPanel.h"
#include "ui/win/Control.h"

namespace rk {

class TSpectrumPanel : public ui::Control {
 public:
  explicit TSpectrumPanel(ui::Control* parent);
  ~TSpectrumPanel() override;

  // Levels from the pairs of data, then drawn at once over the kept background (taken afresh first
  // when FreshBackground is set: over a moving picture).
  void SetSpectrum(const std::int16_t* data, std::uint16_t length);
  const TSpectrumLevels& levels() const { return levels_; }
  bool hasBarPicture() const { return bar_ != nullptr; }
  bool FreshBackground = false;
  // Spacing stays 1, whatever is set.
  int Spacing() const { return TSpectrumLevels::kSpacing; }
  void SetSpacing(int) {}

 protected:
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;
  void Paint(HDC dc, const RECT& rc) override;
  bool FillsBackground() const override { return false; }

 private:
  void TakeBackground(HDC like, int w, int h);
  void Compose(HDC dc, int w, int h);  // background, then the bars
  void DrawNow();

  TSpectrumLevels levels_;
  HBITMAP bar_ = nullptr;  // the bar picture (opaque), barW_ x barH_
  int barW_ = 0, barH_ = 0;
  HBITMAP background_ = nullptr;
  int backW_ = 0, backH_ = 0;
};

// The skin library's background notification: the panel repaints.
constexpr UINT kSkinBackgroundChanged = 1284;

}  // namespace rk
