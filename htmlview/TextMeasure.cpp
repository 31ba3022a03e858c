#include "htmlview/TextMeasure.h"

namespace rk::html {

bool IsWideChar(char16_t c) {
  return (c >= 0x2E80 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
         (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6);
}

FontMetrics FixedTextMeasurer::Metrics(const FontSpec& font) {
  FontMetrics m;
  m.ascent = font.sizePx * 4 / 5;
  m.descent = font.sizePx - m.ascent;
  return m;
}

void FixedTextMeasurer::Advances(const FontSpec& font, std::u16string_view text, std::vector<int>& adv) {
  adv.resize(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    adv[i] = (c >= 0xDC00 && c <= 0xDFFF) ? 0 : IsWideChar(c) ? font.sizePx : font.sizePx / 2;
  }
}

}  // namespace rk::html
