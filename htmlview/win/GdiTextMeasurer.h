// Text measurement with GDI, and the fonts the painter draws with (one HFONT per font spec).
#pragma once
#include <windows.h>

#include <memory>
#include <string>
#include <unordered_map>

#include "htmlview/TextMeasure.h"

namespace rk::html::win {

struct GdiObjectDeleter {
  void operator()(HGDIOBJ h) const {
    if (h) DeleteObject(h);
  }
};
using FontHandle = std::unique_ptr<std::remove_pointer_t<HFONT>, GdiObjectDeleter>;

class GdiTextMeasurer : public ITextMeasurer {
 public:
  GdiTextMeasurer();
  ~GdiTextMeasurer() override;
  GdiTextMeasurer(const GdiTextMeasurer&) = delete;
  GdiTextMeasurer& operator=(const GdiTextMeasurer&) = delete;

  FontMetrics Metrics(const FontSpec& font) override;
  void Advances(const FontSpec& font, std::u16string_view text, std::vector<int>& advances) override;
  // The font for a spec, kept until ReleaseFonts; past kMaxFonts specs, the default face's.
  HFONT Font(const FontSpec& font);
  void ReleaseFonts() noexcept override;
  size_t fontCount() const { return fonts_.size(); }
  static constexpr size_t kMaxFonts = 256;

 private:
  HDC dc_;
  std::unordered_map<std::u16string, FontHandle> fonts_;
};

}  // namespace rk::html::win
