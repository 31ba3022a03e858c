/*
 * Turns CSS declaration text into changes on a ComputedStyle. ApplyDeclarations and
 * SplitDeclarations cut the text with one shared scanner; the first applies each pair at once, the
 * second stores copies that can be handed to ApplyDeclaration later. ApplyDeclaration cleans the
 * name and value, then picks the property's reader, and the small parsers write their result only
 * once a value is understood, so bad input mostly leaves the earlier style standing. Order
 * matters: later declarations overwrite earlier ones, and em lengths outside the font size use the
 * size set so far.
 */
#include "htmlview/CssStyle.h"

#include <algorithm>
#include <vector>

#include "htmlview/HtmlDom.h"

namespace rk::html {

namespace {
bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Checks every digit first, so rgb is untouched on failure and the -1 of HexDigit never reaches
// the arithmetic. Lengths other than 3 and 6, including empty, are refused.
bool ParseHex(std::u16string_view h, std::uint32_t& rgb) {
  for (char16_t c : h)
    if (HexDigit(c) < 0) return false;
  if (h.size() == 3) {
    std::uint32_t r = static_cast<std::uint32_t>(HexDigit(h[0])), g = static_cast<std::uint32_t>(HexDigit(h[1])),
                  b = static_cast<std::uint32_t>(HexDigit(h[2]));
    // Multiplying by 17 doubles a hex digit: A is 10, 10 * 17 = 170 = 0xAA, so "#fa0" becomes
    // 0xFFAA00.
    rgb = (r * 17) << 16 | (g * 17) << 8 | (b * 17);
    return true;
  }
  if (h.size() == 6) {
    rgb = 0;
    for (char16_t c : h) rgb = rgb << 4 | static_cast<std::uint32_t>(HexDigit(c));
    return true;
  }
  return false;
}

struct NamedColor {
  std::u16string_view name;
  std::uint32_t rgb;
};
// Names must be lower case here, because ParseColor compares them with the lowercased text.
constexpr NamedColor kColors[] = {
    {u"black", 0x000000},  {u"white", 0xFFFFFF},  {u"red", 0xFF0000},     {u"green", 0x008000},
    {u"blue", 0x0000FF},   {u"yellow", 0xFFFF00}, {u"gray", 0x808080},    {u"grey", 0x808080},
    {u"silver", 0xC0C0C0}, {u"maroon", 0x800000}, {u"purple", 0x800080},  {u"fuchsia", 0xFF00FF},
    {u"lime", 0x00FF00},   {u"olive", 0x808000},  {u"navy", 0x000080},    {u"teal", 0x008080},
    {u"aqua", 0x00FFFF},   {u"orange", 0xFFA500}, {u"pink", 0xFFC0CB},    {u"brown", 0xA52A2A},
    {u"gold", 0xFFD700},   {u"violet", 0xEE82EE}, {u"magenta", 0xFF00FF}, {u"cyan", 0x00FFFF},
    {u"darkred", 0x8B0000}, {u"darkblue", 0x00008B}, {u"darkgreen", 0x006400}, {u"orangered", 0xFF4500},
};

// The words are views into s, not copies: s must outlive them, and ApplyFont relies on this to
// compute a word's offset.
std::vector<std::u16string_view> SplitWords(std::u16string_view s) {
  // Blank-separated words; quoted parts stay whole.
  std::vector<std::u16string_view> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && IsSpace(s[i])) ++i;
    if (i >= s.size()) break;
    size_t start = i;
    char16_t q = 0;
    // q holds the open quote character, so blanks do not end a word until the same character
    // closes it. An unclosed quote runs to the end of the text.
    while (i < s.size() && (q || !IsSpace(s[i]))) {
      if (q && s[i] == q) q = 0;
      else if (!q && (s[i] == u'"' || s[i] == u'\'')) q = s[i];
      ++i;
    }
    out.push_back(s.substr(start, i - start));
  }
  return out;
}

// Without a comma, find gives npos and substr takes the whole list. The result can be empty, which
// callers take as "keep the current family".
std::u16string FirstFamily(std::u16string_view list) {
  size_t comma = list.find(u',');
  std::u16string_view f = Trim(list.substr(0, comma));
  if (f.size() >= 2 && (f.front() == u'"' || f.front() == u'\'') && f.back() == f.front())
    f = f.substr(1, f.size() - 2);
  return std::u16string(Trim(f));
}

// Keywords have fixed sizes, while em, %, "smaller" and "larger" are relative to parent. px is
// written only when true is returned.
bool ParseFontSize(std::u16string_view v, int parent, int& px) {
  struct Kw {
    std::u16string_view name;
    int px;
  };
  static constexpr Kw kKw[] = {{u"xx-small", 9}, {u"x-small", 10}, {u"small", 13}, {u"medium", 16},
                               {u"large", 18},   {u"x-large", 24}, {u"xx-large", 32}};
  std::u16string lower = AsciiLower(v);
  for (const auto& k : kKw)
    if (lower == k.name) {
      px = k.px;
      return true;
    }
  if (lower == u"smaller" || lower == u"larger") {
    // Integer division rounds down: with a parent of 12, "smaller" gives 10 and "larger" gives 72
    // / 5 = 14.
    px = lower == u"smaller" ? parent * 5 / 6 : parent * 6 / 5;
    return true;
  }
  Length l;
  if (!ParseLength(v, parent, l) || l.Auto()) return false;
  px = l.percent ? parent * l.value / 100 : l.value;
  // Keeps a parsed size within 1 to 200; a negative size, read as 0 by ParseLength, ends up as 1.
  if (px < 1) px = 1;
  if (px > 200) px = 200;
  return true;
}

// Weights collapse to a flag, with 600 and up bold. "bolder" and "lighter" are absolute here and
// do not look at the parent. bold is untouched when the word is not a weight.
bool IsWeight(std::u16string_view lower, bool& bold) {
  if (lower == u"bold" || lower == u"bolder" || lower == u"600" || lower == u"700" || lower == u"800" ||
      lower == u"900") {
    bold = true;
    return true;
  }
  if (lower == u"normal" || lower == u"lighter" || lower == u"100" || lower == u"200" || lower == u"300" ||
      lower == u"400" || lower == u"500") {
    bold = false;
    return true;
  }
  return false;
}

// "normal", a length or percentage of the font size, or a bare factor of it.
void ApplyLineHeight(std::u16string_view v, ComputedStyle& s) {
  // Only one of the two line height fields may be in force, since LineHeight() prefers a positive
  // factor over pixels. Each branch that stores one therefore resets the other.
  std::u16string lower = AsciiLower(Trim(v));
  Length l;
  if (lower == u"normal") {
    s.lineHeightPx = -1;
    s.lineHeightPermille = 0;
  } else if (!lower.empty() && ((lower.back() >= u'0' && lower.back() <= u'9') || lower.back() == u'.')) {
    // A bare number must be caught here, as ParseLength would read it as pixels. Adding "em" with
    // a base of 1000 yields thousandths: "1.5" becomes 1500. A factor of 0 is ignored.
    if (ParseLength(lower + u"em", 1000, l) && l.value > 0) {
      s.lineHeightPermille = std::min(l.value, 20000);
      s.lineHeightPx = -1;
    }
  } else if (ParseLength(lower, s.sizePx, l)) {
    // Percentages and em become pixels now, so children inherit the pixel value: 150% at size 12
    // is stored as 18 and does not follow a child's own size.
    s.lineHeightPx = std::min(l.percent ? l.Resolve(s.sizePx) : l.value, 2000);
    s.lineHeightPermille = 0;
  }
}

// "border" and its parts for every side: width, style and colour in any order.
void ApplyBorder(std::u16string_view v, ComputedStyle& s, bool width, bool style, bool color) {
  // The three flags say which kinds of word the property may set; words of another kind are
  // skipped. borderSet is raised even when no word is recognised.
  s.borderSet = true;
  for (auto w : SplitWords(v)) {
    std::u16string lw = AsciiLower(w);
    Length l;
    std::uint32_t c;
    if (width && (lw == u"thin" || lw == u"medium" || lw == u"thick")) {
      // "medium" is 3, the same width BorderWidth() uses for the unset value -1.
      s.borderWidth = lw == u"thin" ? 1 : lw == u"medium" ? 3 : 5;
    } else if (width && ParseLength(w, s.sizePx, l) && !l.percent) {
      s.borderWidth = std::min(l.value, 100);
    } else if (style && (lw == u"none" || lw == u"hidden")) {
      // Only the drawn flag changes; the width is kept, and BorderWidth() reports 0 while the flag
      // is off.
      s.borderDrawn = false;
    } else if (style && (lw == u"solid" || lw == u"dotted" || lw == u"dashed" || lw == u"double" ||
                         lw == u"groove" || lw == u"ridge" || lw == u"inset" || lw == u"outset")) {
      s.borderDrawn = true;
    } else if (color && ParseColor(w, c)) {
      s.hasBorderColor = true;
      s.borderColor = c;
    }
  }
}

// "font" shorthand with any subset of style, weight, size[/line-height] and family list.
void ApplyFont(std::u16string_view v, ComputedStyle& s, int parent) {
  auto words = SplitWords(v);
  bool sawSize = false, bold = s.bold, italic = s.italic, weightSet = false, styleSet = false;
  size_t i = 0;
  for (; i < words.size(); ++i) {
    std::u16string lower = AsciiLower(words[i]);
    bool b;
    // Weights have to be tested before sizes, because ParseFontSize would accept "700" as a bare
    // pixel length.
    if (IsWeight(lower, b)) {
      bold = b;
      weightSet = true;
      continue;
    }
    if (lower == u"italic" || lower == u"oblique") {
      italic = true;
      styleSet = true;
      continue;
    }
    if (lower == u"small-caps") continue;
    std::u16string_view w = words[i];
    size_t slash = w.find(u'/');
    int px;
    if (ParseFontSize(w.substr(0, slash), parent, px)) {
      // The size is stored before the line height is read, so that "20px/150%" resolves against 20
      // and gives 30.
      s.sizePx = px;
      sawSize = true;
      s.lineHeightPx = -1;
      s.lineHeightPermille = 0;
      if (slash != std::u16string_view::npos) ApplyLineHeight(w.substr(slash + 1), s);
      // Steps past the size word, so that i is at the first word of the family list.
      ++i;
      break;
    }
    break;  // the rest is the family list
  }
  if (i < words.size()) {
    // The family is taken from the raw text, not from the words, so unquoted names with blanks
    // survive. In "bold 12px/1.5 Arial, serif" the third word starts at offset 14, and FirstFamily
    // returns "Arial".
    size_t off = static_cast<size_t>(words[i].data() - v.data());
    std::u16string fam = FirstFamily(v.substr(off));
    if (!fam.empty()) s.family = fam;
  }
  // A shorthand with a size resets what it leaves out, as CSS does.
  s.bold = weightSet ? bold : sawSize ? false : s.bold;
  s.italic = styleSet ? italic : sawSize ? false : s.italic;
}

// All or nothing: an unreadable word returns before e is changed. Words after the fourth are
// ignored.
void ApplyEdges(std::u16string_view v, Edges& e, int em) {
  auto words = SplitWords(v);
  int vals[4];
  size_t n = 0;
  for (auto w : words) {
    if (n == 4) break;
    Length l;
    if (AsciiLower(w) == u"auto") l.value = 0;
    else if (!ParseLength(w, em, l)) return;
    // Edges hold plain pixels, so "auto" and percentages are stored as 0.
    vals[n++] = l.Auto() || l.percent ? 0 : l.value;
  }
  if (n == 0) return;
  // The initialisers follow the member order top, right, bottom, left. "4px 10px" gives 4, 10, 4,
  // 10; with three values the left side copies the right.
  if (n == 1) e = {vals[0], vals[0], vals[0], vals[0]};
  else if (n == 2) e = {vals[0], vals[1], vals[0], vals[1]};
  else if (n == 3) e = {vals[0], vals[1], vals[2], vals[1]};
  else e = {vals[0], vals[1], vals[2], vals[3]};
}

void ApplyBackground(std::u16string_view v, ComputedStyle& s) {
  std::u16string lower = AsciiLower(v);
  // The position found in the lowercased copy is used to cut v, so AsciiLower has to keep the
  // length of the text.
  size_t u = lower.find(u"url(");
  std::u16string rest(v);
  if (u != std::u16string::npos) {
    size_t start = u + 4;
    size_t end = v.find(u')', start);
    // An unclosed url( takes the rest of the value. Its address may then have an opening quote
    // without a closing one, which is dropped below.
    if (end == std::u16string_view::npos) end = v.size();
    std::u16string_view url = Trim(v.substr(start, end - start));
    if (url.size() >= 2 && (url.front() == u'"' || url.front() == u'\'') && url.back() == url.front())
      url = url.substr(1, url.size() - 2);
    else if (!url.empty() && (url.front() == u'"' || url.front() == u'\''))
      url = url.substr(1);
    s.backgroundImage = std::u16string(url);
    // The url(...) part is cut out so that its text is not searched for colours. The blank keeps
    // the neighbours apart: "red url(a.png)blue" leaves the words "red" and "blue".
    rest = std::u16string(v.substr(0, u)) + u" " + std::u16string(end < v.size() ? v.substr(end + 1) : u"");
  }
  for (auto w : SplitWords(rest)) {
    std::uint32_t c;
    std::u16string lw = AsciiLower(w);
    if (lw == u"repeat" || lw == u"fixed" || lw == u"center" || lw == u"none" || lw == u"transparent") continue;
    if (ParseColor(w, c)) {
      s.hasBackground = true;
      s.background = c;
    }
  }
}

// Unknown words give def; ApplyDeclaration passes the current alignment, so they change nothing.
VAlign ParseVAlign(std::u16string_view lower, VAlign def) {
  if (lower == u"middle" || lower == u"absmiddle" || lower == u"center") return VAlign::Middle;
  if (lower == u"top") return VAlign::Top;
  if (lower == u"text-top" || lower == u"texttop") return VAlign::TextTop;
  if (lower == u"bottom" || lower == u"absbottom" || lower == u"text-bottom") return VAlign::Bottom;
  if (lower == u"baseline") return VAlign::Baseline;
  return def;
}
}  // namespace

// Returns a view into the same buffer, empty when s holds only blanks.
std::u16string_view Trim(std::u16string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Starts from the defaults and copies the inherited fields one by one; a new inherited field must
// be added here or children fall back to its default. The line height factor is copied unresolved,
// so 1500 gives 30 pixels in a child of size 20.
ComputedStyle ComputedStyle::Inherit() const {
  ComputedStyle c;
  c.family = family;
  c.sizePx = sizePx;
  c.bold = bold;
  c.italic = italic;
  c.underline = underline;
  c.color = color;
  c.nowrap = nowrap;
  c.align = align;
  c.lineHeightPx = lineHeightPx;
  c.lineHeightPermille = lineHeightPermille;
  return c;
}

bool ParseColor(std::u16string_view text, std::uint32_t& rgb) {
  std::u16string_view t = Trim(text);
  if (t.empty()) return false;
  // A leading '#' settles the form: there is no fallback to names if the digits are wrong.
  if (t.front() == u'#') return ParseHex(t.substr(1), rgb);
  std::u16string lower = AsciiLower(t);
  for (const auto& c : kColors)
    if (lower == c.name) {
      rgb = c.rgb;
      return true;
    }
  if (lower.size() > 4 && lower.substr(0, 4) == u"rgb(") {
    int parts[3] = {0, 0, 0};
    size_t n = 0;
    // -1 means no digit since the last separator; such a part counts as 0.
    int cur = -1;
    for (size_t i = 4; i < lower.size() && n < 3; ++i) {
      char16_t c = lower[i];
      if (c >= u'0' && c <= u'9') {
        int d = (cur < 0 ? 0 : cur) * 10 + (c - u'0');
        // Clamping after each digit caps a part at 255 and keeps long digit runs from overflowing:
        // 300 goes 3, 30, 255.
        cur = d > 255 ? 255 : d;
      }
      else if (c == u',' || c == u')') {
        parts[n++] = cur < 0 ? 0 : cur;
        cur = -1;
      }
    }
    // A part is stored only at its ',' or ')', so "rgb(1,2,3" without the closing parenthesis is
    // refused.
    if (n < 3) return false;
    rgb = static_cast<std::uint32_t>(parts[0]) << 16 | static_cast<std::uint32_t>(parts[1]) << 8 |
          static_cast<std::uint32_t>(parts[2]);
    return true;
  }
  return ParseHex(t, rgb);  // bare hex, as the old engines accept
}

// Works in whole thousandths, without floating point. With a non-negative emBase, success gives a
// value from 0 to 10000, never the -1 that means auto.
bool ParseLength(std::u16string_view text, int emBase, Length& out) {
  std::u16string_view t = Trim(text);
  size_t i = 0;
  bool neg = false;
  if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) neg = t[i++] == u'-';
  long long whole = 0;
  int fracDigits = 0;
  long long frac = 0;
  size_t digits = 0;
  // Digits past the limit are still consumed and counted, but whole stops growing below 10000000,
  // so the products below fit in long long.
  for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i, ++digits)
    if (whole < 1000000) whole = whole * 10 + (t[i] - u'0');
  if (i < t.size() && t[i] == u'.') {
    for (++i; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i, ++digits)
      if (fracDigits < 3) {
        frac = frac * 10 + (t[i] - u'0');
        ++fracDigits;
      }
  }
  // Rejects text without a number, "auto" included; callers that allow "auto" test for it
  // themselves.
  if (digits == 0) return false;
  // Pads the fraction to three digits: "1.5" has frac 5, which becomes 500, and milli is 1500.
  while (fracDigits < 3) {
    frac *= 10;
    ++fracDigits;
  }
  long long milli = whole * 1000 + frac;  // value in thousandths
  std::u16string unit = AsciiLower(Trim(t.substr(i)));
  long long px;
  out.percent = false;
  // Pixels and em are cut down to whole pixels, points are rounded to the nearest: 11pt is 14666
  // thousandths, plus 500, giving 15. A blank before the unit is accepted.
  if (unit.empty() || unit == u"px") px = milli / 1000;
  else if (unit == u"pt") px = (milli * 4 / 3 + 500) / 1000;
  else if (unit == u"em") px = milli * emBase / 1000;
  else if (unit == u"%") {
    px = milli / 1000;
    out.percent = true;
  } else return false;
  if (px > 10000) px = 10000;
  out.value = static_cast<int>(neg ? 0 : px);  // negative lengths read as 0
  return true;
}

// parent matters only for "font" and "font-size"; the other lengths resolve against s.sizePx. So
// "font-size: 20px; margin: 1em" gives margins of 20, while the reverse order uses the earlier
// size.
void ApplyDeclaration(std::u16string_view property, std::u16string_view value, ComputedStyle& s, int parent) {
  std::u16string p = AsciiLower(Trim(property));
  std::u16string_view v = Trim(value);
  // The marker is only cut off, so that "red !important" still reads as "red"; it gives no
  // priority here.
  if (size_t imp = AsciiLower(v).find(u"!important"); imp != std::u16string::npos) v = Trim(v.substr(0, imp));
  if (v.empty()) return;
  std::u16string lv = AsciiLower(v);
  std::uint32_t c;
  Length l;
  int px;
  if (p == u"color") {
    if (ParseColor(v, c)) s.color = c;
  } else if (p == u"background-color") {
    if (ParseColor(v, c)) {
      s.hasBackground = true;
      s.background = c;
    } else if (lv == u"transparent") {
      s.hasBackground = false;
    }
  } else if (p == u"background" || p == u"background-image") {
    ApplyBackground(v, s);
  } else if (p == u"font") {
    ApplyFont(v, s, parent);
  } else if (p == u"border") {
    // The shorthand first resets the parts it may leave out: "border: solid" ends with width -1,
    // drawn as 3, and "border: 1px" has no style and so is not drawn.
    s.borderWidth = -1;
    s.borderDrawn = false;
    s.hasBorderColor = false;
    ApplyBorder(v, s, true, true, true);
  } else if (p == u"border-width" || p == u"border-style" || p == u"border-color") {
    ApplyBorder(v, s, p == u"border-width", p == u"border-style", p == u"border-color");
  } else if (p == u"line-height") {
    ApplyLineHeight(v, s);
  } else if (p == u"font-size") {
    if (ParseFontSize(v, parent, px)) s.sizePx = px;
  } else if (p == u"font-family") {
    std::u16string f = FirstFamily(v);
    if (!f.empty()) s.family = f;
  } else if (p == u"font-weight") {
    bool b;
    if (IsWeight(lv, b)) s.bold = b;
  } else if (p == u"font-style") {
    s.italic = lv == u"italic" || lv == u"oblique";
  } else if (p == u"text-decoration") {
    s.underline = lv.find(u"underline") != std::u16string::npos;
  } else if (p == u"margin") {
    ApplyEdges(v, s.margin, s.sizePx);
  } else if (p == u"padding") {
    ApplyEdges(v, s.padding, s.sizePx);
  } else if (p.size() > 7 && (p.substr(0, 7) == u"margin-" || (p.size() > 8 && p.substr(0, 8) == u"padding-"))) {
    bool margin = p[0] == u'm';
    Edges& e = margin ? s.margin : s.padding;
    std::u16string side = p.substr(margin ? 7 : 8);
    if (!ParseLength(v, s.sizePx, l) || l.percent) return;
    int val = l.Auto() ? 0 : l.value;
    if (side == u"top") e.top = val;
    else if (side == u"right") e.right = val;
    else if (side == u"bottom") e.bottom = val;
    else if (side == u"left") e.left = val;
  } else if (p == u"float") {
    s.floating = lv == u"left" ? Float::Left : lv == u"right" ? Float::Right : Float::None;
  } else if (p == u"vertical-align" || p == u"valign") {
    // The presentational name "valign" is accepted as well and read the same way.
    s.valign = ParseVAlign(lv, s.valign);
  } else if (p == u"display") {
    if (lv == u"none") s.display = Display::None;
    else if (lv == u"block") s.display = Display::Block;
    else if (lv == u"inline") s.display = Display::Inline;
    else if (lv == u"inline-block") s.display = Display::InlineBlock;
  } else if (p == u"width") {
    // A percentage stays unresolved in the Length, to be worked out later with Resolve() against a
    // base.
    if (ParseLength(v, s.sizePx, l)) s.width = l;
  } else if (p == u"height") {
    if (ParseLength(v, s.sizePx, l)) s.height = l;
  } else if (p == u"text-align") {
    s.align = lv == u"center" ? TextAlign::Center : lv == u"right" ? TextAlign::Right : TextAlign::Left;
  } else if (p == u"white-space") {
    s.nowrap = lv == u"nowrap" || lv == u"pre";
  } else if (p == u"overflow" || p == u"overflow-x" || p == u"overflow-y") {
    // Both axes share one flag, so the last overflow declaration read decides for both.
    s.overflowHidden = lv.find(u"hidden") != std::u16string::npos;
  }
}

namespace {
constexpr int kMaxDeclarations = 256;

// Calls f(name, value) for each declaration; split at ';' outside quotes and parentheses, each part
// "name: value" or "name=value". Every piece counts against the bound, empty ones included.
template <class F>
void ForEachDeclaration(std::u16string_view css, F&& f) {
  size_t i = 0;
  int count = 0;
  while (i < css.size() && count < kMaxDeclarations) {
    // Counted before the separator check, so a long run of ';' also reaches the bound and ends the
    // loop.
    ++count;
    size_t start = i;
    char16_t q = 0;
    int paren = 0;
    // Parentheses and quotes protect ';', which keeps "url(data:image/png;base64,AA)" in one
    // piece. If either is left open, the piece runs to the end of the text.
    for (; i < css.size(); ++i) {
      char16_t c = css[i];
      if (q) {
        if (c == q) q = 0;
      } else if (c == u'"' || c == u'\'') {
        q = c;
      } else if (c == u'(') {
        ++paren;
      } else if (c == u')') {
        // A stray ')' is ignored; a negative depth would keep later ';' from splitting.
        if (paren) --paren;
      } else if (c == u';' && paren == 0) {
        break;
      }
    }
    std::u16string_view decl = css.substr(start, i - start);
    if (i < css.size()) ++i;
    size_t colon = decl.find(u':');
    size_t eq = decl.find(u'=');
    // npos is the largest size_t, so the smaller value is the first separator present. In
    // "background:url(a?b=c)" the ':' comes first and the '=' stays in the value.
    size_t sep = colon < eq ? colon : eq;
    if (sep == std::u16string_view::npos) continue;
    f(decl.substr(0, sep), decl.substr(sep + 1));
  }
}
}  // namespace

void ApplyDeclarations(std::u16string_view css, ComputedStyle& s, int parent) {
  ForEachDeclaration(css, [&](std::u16string_view name, std::u16string_view value) {
    ApplyDeclaration(name, value, s, parent);
  });
}

// Copies the text, so the pairs may outlive css, and appends to out without clearing it. Names and
// values keep their blanks and case, which ApplyDeclaration deals with.
void SplitDeclarations(std::u16string_view css, std::vector<std::pair<std::u16string, std::u16string>>& out) {
  ForEachDeclaration(css, [&](std::u16string_view name, std::u16string_view value) {
    out.emplace_back(std::u16string(name), std::u16string(value));
  });
}

}  // namespace rk::html
