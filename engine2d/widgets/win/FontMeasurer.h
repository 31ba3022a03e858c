// The text measurer of the Win32 widgets: extents from the engine's D3DX font (DT_CALCRECT), single
// characters remembered per character. A widget keeps one measurer for its font (Forget when it
// changes).
#pragma once
#include <d3dx9.h>

#include <functional>

#include "engine2d/widgets/CharWidthCache.h"
#include "engine2d/widgets/Seams.h"

namespace rk::e2d::win {

class D3dxMeasurer : public ITextMeasurer {
 public:
  // font() answers the font's current D3DX object (null while the device is lost); format is added
  // to DT_CALCRECT (DT_SINGLELINE for one-line texts).
  explicit D3dxMeasurer(std::function<ID3DXFont*()> font, DWORD format = 0) : font_(std::move(font)), format_(format) {}
  Size Measure(std::u16string_view text) override;

 private:
  std::function<ID3DXFont*()> font_;
  DWORD format_;
};

// The measurer a widget holds: D3DX extents with a per-character cache. While the font is
// unavailable (a lost device) remembered characters keep their sizes and nothing new is remembered.
class FontMeasurer : public ITextMeasurer {
 public:
  explicit FontMeasurer(std::function<ID3DXFont*()> font, DWORD format = 0)
      : font_(font), d3dx_(std::move(font), format), cache_(d3dx_) {}
  FontMeasurer(const FontMeasurer&) = delete;
  FontMeasurer& operator=(const FontMeasurer&) = delete;
  Size Measure(std::u16string_view text) override {
    if (text.size() == 1) {
      if (const Size* known = cache_.Find(text[0])) return *known;
    }
    if (!font_()) return {};
    return cache_.Measure(text);
  }
  // The font changed: remembered sizes are dropped.
  void Forget() { cache_.Clear(); }

 private:
  std::function<ID3DXFont*()> font_;
  D3dxMeasurer d3dx_;
  CharWidthCache cache_;
};

}  // namespace rk::e2d::win
