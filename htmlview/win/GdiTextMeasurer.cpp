/*
 * Measures text through one memory DC and hands out the GDI fonts that measuring and drawing
 * share. Metrics and Advances both go through Font, which looks a spec up in a map, creates the
 * font on a miss and keeps ownership. Handles it returns must not be deleted by the caller, and
 * they end with ReleaseFonts or the measurer.
 */
#include "htmlview/win/GdiTextMeasurer.h"

namespace rk::html::win {

namespace {

std::u16string Key(const FontSpec& f) {
  std::u16string k = f.family;
  k += u'\x1';
  k += static_cast<char16_t>(f.sizePx);
  k += static_cast<char16_t>((f.bold ? 1 : 0) | (f.italic ? 2 : 0) | (f.underline ? 4 : 0));
  return k;
}
}  // namespace

GdiTextMeasurer::GdiTextMeasurer() : dc_(CreateCompatibleDC(nullptr)) {}

GdiTextMeasurer::~GdiTextMeasurer() {
  if (dc_) DeleteDC(dc_);
}

void GdiTextMeasurer::ReleaseFonts() noexcept { fonts_.clear(); }

HFONT GdiTextMeasurer::Font(const FontSpec& spec) {
  std::u16string key = Key(spec);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second.get();
  FontSpec f = spec;
  // From 256 fonts on, a new spec keeps its size and style but loses its face. Default-face
  // variants may still be added up to 256 + 64 = 320 entries; after that the stock font answers.
  if (fonts_.size() >= kMaxFonts || !IsKnownFace(f.family)) {
    // Unknown faces and specs past the bound take the default face: GDI handles stay bounded.
    f.family = kDefaultFace;
    key = Key(f);
    if ((it = fonts_.find(key)) != fonts_.end()) return it->second.get();
    if (fonts_.size() >= kMaxFonts + kMaxFonts / 4) return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  }
  LOGFONTW lf{};
  lf.lfHeight = -f.sizePx;
  lf.lfWeight = f.bold ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = f.italic ? TRUE : FALSE;
  lf.lfUnderline = f.underline ? TRUE : FALSE;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = ANTIALIASED_QUALITY;
  lf.lfOutPrecision = OUT_OUTLINE_PRECIS;  // outlines: the small bitmap strikes of some CJK fonts lose their top row
  const std::u16string face = f.family;
  for (size_t i = 0; i < face.size() && i + 1 < LF_FACESIZE; ++i) lf.lfFaceName[i] = static_cast<wchar_t>(face[i]);
  HFONT h = CreateFontIndirectW(&lf);
  if (!h) return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  auto [pos, ok] = fonts_.emplace(key, FontHandle(h));
  return pos->second.get();
}

FontMetrics GdiTextMeasurer::Metrics(const FontSpec& f) {
  FontMetrics m;
  HGDIOBJ old = SelectObject(dc_, Font(f));
  TEXTMETRICW tm{};
  if (GetTextMetricsW(dc_, &tm)) {
    m.ascent = tm.tmAscent;
    m.descent = tm.tmDescent;
  } else {
    // Without metrics the size is split four to one: 10 px gives ascent 8 and descent 2.
    m.ascent = f.sizePx * 4 / 5;
    m.descent = f.sizePx - m.ascent;
  }
  SelectObject(dc_, old);
  return m;
}

void GdiTextMeasurer::Advances(const FontSpec& f, std::u16string_view text, std::vector<int>& adv) {
  adv.assign(text.size(), 0);
  if (text.empty()) return;
  HGDIOBJ old = SelectObject(dc_, Font(f));
  std::vector<INT> ends(text.size());
  SIZE size{};
  // In pieces: GDI takes counts as int and some drivers dislike very long strings.
  size_t done = 0;
  while (done < text.size()) {
    size_t n = std::min<size_t>(text.size() - done, 4096);
    // A piece must not end between the halves of a surrogate pair, so a trailing high half moves
    // to the next piece. The n > 1 test keeps the loop advancing.
    if (n > 1 && text[done + n - 1] >= 0xD800 && text[done + n - 1] <= 0xDBFF) --n;
    if (!GetTextExtentExPointW(dc_, reinterpret_cast<LPCWSTR>(text.data() + done), static_cast<int>(n), 0, nullptr,
                               ends.data(), &size)) {
      for (size_t i = 0; i < n; ++i) adv[done + i] = f.sizePx / 2;
    } else {
      // GDI reports running widths from the start of the piece: ends of 7, 15, 20 become advances
      // 7, 8, 5.
      int prev = 0;
      for (size_t i = 0; i < n; ++i) {
        adv[done + i] = ends[i] - prev;
        prev = ends[i];
      }
    }
    done += n;
  }
  SelectObject(dc_, old);
}

}  // namespace rk::html::win
