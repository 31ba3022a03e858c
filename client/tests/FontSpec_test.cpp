// The font text: parsing never fails (missing and bad fields take the defaults), and the text
// written from a font.
#include "client/FontSpec.h"

#include <gtest/gtest.h>

namespace rk {
namespace {

// Arguments follow the order of the text fields, so a row such as "Arial,12,255,1,0,0" can be
// checked against its font by eye.
ChatFont Font(std::string name, int size, int color, bool b, bool i, bool u) {
  ChatFont f;
  f.name = std::move(name);
  f.size = size;
  f.color = color;
  f.bold = b;
  f.italic = i;
  f.underline = u;
  return f;
}

TEST(FontSpec, ParsesEverySpecIntoASoundFont) {
  // Traced example: in "Arial,200,12x,1,1,01" the size 200 is out of range and becomes 9, "12x" is
  // no whole number and becomes 0, and "01" still counts as set. "yes" and "2" leave a style off.
  struct Case {
    const char* spec;
    ChatFont font;
  } cases[] = {
      {"宋体,9,0,0,0,0", Font("宋体", 9, 0, false, false, false)},
      {"Arial,12,255,1,0,0", Font("Arial", 12, 255, true, false, false)},
      {"黑体,14,16711680,0,1,1", Font("黑体", 14, 16711680, false, true, true)},
      {"Arial,10,-1,1,1,1", Font("Arial", 10, -1, true, true, true)},
      // Short, malformed and out-of-range fields take the defaults.
      {"Arial", Font("Arial", 9, 0, false, false, false)},
      {"Arial,11", Font("Arial", 11, 0, false, false, false)},
      {",abc,red,yes,2,", Font("宋体", 9, 0, false, false, false)},
      {"Arial,200,12x,1,1,01", Font("Arial", 9, 0, true, true, true)},
      {"Arial,5,99999999999,1", Font("Arial", 9, 0, true, false, false)},
      {"Arial,72,0,0,0,0,extra", Font("Arial", 72, 0, false, false, false)},
  };
  for (const Case& c : cases) {
    // Each field starts away from its default, so one the parser skipped would show up as "x", 30,
    // 7 or true.
    ChatFont f = Font("x", 30, 7, true, true, true);
    EXPECT_TRUE(ParseFontSpec(c.spec, f)) << c.spec;
    EXPECT_EQ(f, c.font) << c.spec;
  }
  // Empty text is the exception to the defaults: the call returns false and the font keeps what it
  // had.
  ChatFont kept = Font("x", 30, 7, true, false, true);
  EXPECT_FALSE(ParseFontSpec("", kept));
  EXPECT_EQ(kept, Font("x", 30, 7, true, false, true));
}

TEST(FontSpec, SpecOfAFontRoundTrips) {
  EXPECT_EQ(FontToSpecText(Font("Arial", 12, 255, true, false, false)), "Arial,12,255,1,0,0");
  // An empty name and a size of 0 are written as 宋体 and 9, while a negative colour keeps its sign.
  EXPECT_EQ(FontToSpecText(Font("", 0, -16777216, false, true, true)), "宋体,9,-16777216,0,1,1");
  for (const char* spec : {"宋体,9,0,0,0,0", "黑体,18,65280,1,1,0", "Arial,8,-1,0,0,1"}) {
    ChatFont f;
    ASSERT_TRUE(ParseFontSpec(spec, f));
    EXPECT_EQ(FontToSpecText(f), spec);
  }
}

}  // namespace
}  // namespace rk
