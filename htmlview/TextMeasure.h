// Seams of the layout to the platform: text measurement (GDI on Windows, fixed advances in tests)
// and the decoded size of a picture file.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace rk::html {

struct FontSpec {
  std::u16string family;
  int sizePx = 12;
  bool bold = false, italic = false, underline = false;
  bool operator==(const FontSpec&) const = default;
};

struct FontMetrics {
  int ascent = 10, descent = 2;
};

class ITextMeasurer {
 public:
  virtual ~ITextMeasurer() = default;
  virtual FontMetrics Metrics(const FontSpec& font) = 0;
  // advances[i] := width of text[i] in pixels (a surrogate pair's second unit gets 0).
  virtual void Advances(const FontSpec& font, std::u16string_view text, std::vector<int>& advances) = 0;
  // Frees what is kept per font (the page that used them is gone).
  virtual void ReleaseFonts() noexcept {}
};

class IPictureSizer {
 public:
  virtual ~IPictureSizer() = default;
  // Size of the picture in the (already checked, local) file; false when it cannot be decoded.
  virtual bool PictureSize(const std::u16string& path, int& width, int& height) = 0;
};

// Fixed advances: wide (CJK) characters take the font size, others half of it; ascent 4/5 of it.
class FixedTextMeasurer : public ITextMeasurer {
 public:
  FontMetrics Metrics(const FontSpec& font) override;
  void Advances(const FontSpec& font, std::u16string_view text, std::vector<int>& advances) override;
};

bool IsWideChar(char16_t c);

// The face text takes when a page names none, names one the view does not know, or uses too many.
inline constexpr char16_t kDefaultFace[] = u"宋体";
// True for the faces pages may choose: the common Chinese and Western system faces. Any other name
// reads as the default face, so that a page cannot make the view create a font per made-up name.
bool IsKnownFace(std::u16string_view family);

}  // namespace rk::html
