/*
 * Measures text by arithmetic on the font size alone, without consulting a real font, so equal
 * input gives equal widths. Advances relies on IsWideChar to choose between full and half width;
 * IsKnownFace is a separate lookup in a fixed list.
 */
#include "htmlview/TextMeasure.h"

namespace rk::html {

bool IsWideChar(char16_t c) {
  return (c >= 0x2E80 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
         (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6);
}

bool IsKnownFace(std::u16string_view family) {
  static constexpr std::u16string_view kFaces[] = {
      u"宋体", u"新宋体", u"黑体", u"楷体", u"楷体_gb2312", u"仿宋", u"仿宋_gb2312", u"隶书", u"幼圆", u"微软雅黑",
      u"simsun", u"nsimsun", u"simhei", u"kaiti", u"fangsong", u"microsoft yahei", u"arial", u"arial black",
      u"tahoma", u"verdana", u"times new roman", u"courier new", u"georgia", u"trebuchet ms", u"comic sans ms",
      u"impact", u"lucida console", u"ms sans serif", u"ms serif", u"segoe ui", u"system", u"symbol", u"wingdings"};
  // The length limit comes before the copy. Only ASCII letters are folded, so list entries must be
  // lower case.
  if (family.empty() || family.size() > 32) return false;
  std::u16string lower(family);
  for (auto& c : lower)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  for (auto f : kFaces)
    if (f == lower) return true;
  return false;
}

FontMetrics FixedTextMeasurer::Metrics(const FontSpec& font) {
  FontMetrics m;
  m.ascent = font.sizePx * 4 / 5;
  // Takes the remainder, so both add up to sizePx despite rounding: 13 gives 10 and 3.
  m.descent = font.sizePx - m.ascent;
  return m;
}

void FixedTextMeasurer::Advances(const FontSpec& font, std::u16string_view text, std::vector<int>& adv) {
  adv.resize(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    // One entry per UTF-16 unit: a low surrogate gets 0, leaving its pair the width of the first
    // half.
    adv[i] = (c >= 0xDC00 && c <= 0xDFFF) ? 0 : IsWideChar(c) ? font.sizePx : font.sizePx / 2;
  }
}

}  // namespace rk::html
