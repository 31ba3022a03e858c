// The text measurer of the Win32 widgets: extents from the engine's D3DX font (DT_CALCRECT), single
// characters remembered per character. A widget keeps one measurer for its one font.
#pragma once
#include <d3dx9.h>

#include <functional>

#include "engine2d/widgets/CharWidthCache.h"
#include "engine2d/widgets/Seams.h"

namespace rk::e2d::win {

class D3dxMeasurer : public ITextMeasurer {
 public:
  // font() answers the font's current D3DX object (null while the device is lost).
  explicit D3dxMeasurer(std::function<ID3DXFont*()> font) : font_(std::move(font)) {}
  Size Measure(std::u16string_view text) override;

 private:
  std::function<ID3DXFont*()> font_;
};

// The measurer a widget holds: D3DX extents with a per-character cache. While the font is
// unavailable (a lost device) remembered characters keep their sizes and nothing new is remembered.
class FontMeasurer : public ITextMeasurer {
 public:
  explicit FontMeasurer(std::function<ID3DXFont*()> font) : font_(font), d3dx_(std::move(font)), cache_(d3dx_) {}
  Size Measure(std::u16string_view text) override {
    if (text.size() == 1) {
      if (const Size* known = cache_.Find(text[0])) return *known;
    }
    if (!font_()) return {};
    return cache_.Measure(text);
  }

 private:
  std::function<ID3DXFont*()> font_;
  D3dxMeasurer d3dx_;
  CharWidthCache cache_;
};

}  // namespace rk::e2d::win
