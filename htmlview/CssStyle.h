// Computed style of an element and the lenient CSS declaration reader of the view (inline STYLE
// attributes and the rules of the page's STYLE elements).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rk::html {

enum class Display : std::uint8_t { Inline, Block, None, Table, Row, Cell, Marquee, InlineBlock };
enum class Float : std::uint8_t { None, Left, Right };
enum class VAlign : std::uint8_t { Baseline, Middle, Top, TextTop, Bottom };
enum class TextAlign : std::uint8_t { Left, Center, Right };

struct Edges {
  int top = 0, right = 0, bottom = 0, left = 0;
};

struct Length {
  int value = -1;  // -1: auto
  bool percent = false;
  bool Auto() const { return value < 0; }
  int Resolve(int base) const { return Auto() ? -1 : percent ? static_cast<int>(static_cast<long long>(base) * value / 100) : value; }
};

constexpr std::uint32_t kBlack = 0x000000;

struct ComputedStyle {
  // Inherited.
  std::u16string family = u"宋体";
  int sizePx = 12;
  bool bold = false, italic = false, underline = false;
  std::uint32_t color = kBlack;  // 0xRRGGBB
  bool nowrap = false;
  TextAlign align = TextAlign::Left;
  int lineHeightPx = -1;      // -1: normal
  int lineHeightPermille = 0;  // a bare factor of the font size, when not 0 (inherited as a factor)
  // Not inherited.
  Display display = Display::Inline;
  Float floating = Float::None;
  VAlign valign = VAlign::Baseline;
  bool hasBackground = false;
  std::uint32_t background = 0xFFFFFF;
  std::u16string backgroundImage;  // taken literally from url(...)
  Edges margin, padding;
  Length width, height;
  bool overflowHidden = false;
  // The border, the same on every side: drawn only with a style; width -1 is "medium".
  int borderWidth = -1;
  bool borderDrawn = false;
  bool borderSet = false;  // a border declaration was read
  bool hasBorderColor = false;  // else the text colour
  std::uint32_t borderColor = kBlack;
  int BorderWidth() const { return borderDrawn ? (borderWidth < 0 ? 3 : borderWidth) : 0; }

  // The line height in pixels, or -1 for the font's own.
  int LineHeight() const { return lineHeightPermille > 0 ? static_cast<int>(1LL * sizePx * lineHeightPermille / 1000) : lineHeightPx; }
  // A child's starting point: the inherited part of this style.
  ComputedStyle Inherit() const;
};

// Reads a colour: names, #rgb, #rrggbb, bare hex ("000000", "F787B9"), rgb(r,g,b).
bool ParseColor(std::u16string_view text, std::uint32_t& rgb);

// Reads a length in px, pt, em (of emBase), % or a bare number (pixels). False when not one.
bool ParseLength(std::u16string_view text, int emBase, Length& out);

// Applies declarations ("a: b; c=d; ...") to style; parentSizePx resolves em and %. Unknown or
// malformed declarations are skipped.
void ApplyDeclarations(std::u16string_view css, ComputedStyle& style, int parentSizePx);

// Splits declarations as ApplyDeclarations reads them into (name, value) pairs. At most 256 pieces
// are read, empty and malformed ones counted; those without a separator are dropped.
void SplitDeclarations(std::u16string_view css, std::vector<std::pair<std::u16string, std::u16string>>& out);

// One declaration, as above.
void ApplyDeclaration(std::u16string_view property, std::u16string_view value, ComputedStyle& style,
                      int parentSizePx);

std::u16string_view Trim(std::u16string_view s);

}  // namespace rk::html
