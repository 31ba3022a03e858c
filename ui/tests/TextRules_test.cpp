// Byte limits, font texts and key filters of the edit boxes.
#include <gtest/gtest.h>

#include "ui/FontText.h"
#include "ui/KeyFilter.h"
#include "ui/TextLimit.h"

namespace rk::ui {
namespace {

TEST(TextLimit, CutsOnCharacterBoundaries) {
  const std::string text = "ab中文c";  // a b [D6 D0] [CE C4] c
  ASSERT_EQ(text.size(), 7u);
  struct Case { size_t max; std::string want; } cases[] = {
      {0, text}, {1, "a"}, {2, "ab"}, {3, "ab"}, {4, "ab中"}, {5, "ab中"}, {6, "ab中文"}, {7, text}, {100, text}};
  for (const auto& c : cases) EXPECT_EQ(LimitBytes(text, c.max), c.want) << c.max;
  // A trail byte equal to '\\' (0x5C) is still a trail byte.
  EXPECT_EQ(LimitBytes("\x81\x5C\x81\x5C", 3), "\x81\x5C");
}

TEST(TextLimit, InsertionFitsWhatIsLeft) {
  EXPECT_EQ(FitInsertion(8, 0, "中文", 10), "中");      // 2 left: one character
  EXPECT_EQ(FitInsertion(9, 0, "中文", 10), "");        // 1 left: no half character
  EXPECT_EQ(FitInsertion(9, 0, "x中", 10), "x");
  EXPECT_EQ(FitInsertion(10, 4, "中文x", 10), "中文");  // replacing a selection frees its bytes
  EXPECT_EQ(FitInsertion(12, 0, "abc", 10), "");        // over the limit already
  EXPECT_EQ(FitInsertion(3, 9, "abc", 10), "abc");      // a selection longer than the text
  EXPECT_EQ(FitInsertion(100, 0, "abc", 0), "abc");     // no limit
}

TEST(FontText, ParsesAndFormats) {
  FontText def = ParseFontText("宋体,9,0,0,0,0");
  EXPECT_EQ(def, FontText{});
  EXPECT_EQ(FormatFontText(def), "宋体,9,0,0,0,0");
  FontText arial{"Arial", 12, 255, true, false, false};
  EXPECT_EQ(FormatFontText(arial), "Arial,12,255,1,0,0");
  EXPECT_EQ(ParseFontText("Arial,12,255,1,0,0"), arial);
  // A colour written as a negative 32-bit number keeps its low three bytes.
  EXPECT_EQ(ParseFontText("黑体,10,-1,0,1,1").color, 0xFFFFFFu);
  EXPECT_TRUE(ParseFontText("黑体,10,-1,0,1,1").underline);
}

TEST(FontText, BadFieldsKeepDefaults) {
  struct Case { const char* text; FontText want; } cases[] = {
      {"", FontText{}},
      {",,,,,", FontText{}},
      {"Tahoma", FontText{"Tahoma"}},
      {"Tahoma,x,y,z", FontText{"Tahoma"}},
      {"Tahoma,0,0,0,0,0", FontText{"Tahoma"}},
      {"Tahoma,99999999999999999999,0", FontText{"Tahoma"}},
      {"Tahoma,14,99999999999,1", FontText{"Tahoma", 14, 0, true}},
      {"Tahoma,14,16711680,1,1,1,extra", FontText{"Tahoma", 14, 0xFF0000, true, true, true}},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseFontText(c.text), c.want) << c.text;
}

TEST(KeyFilter, Table) {
  struct Case { KeyFilter f; char16_t in, out; } cases[] = {
      {KeyFilter::Digits, u'5', u'5'}, {KeyFilter::Digits, u'a', 0},  {KeyFilter::Digits, u'中', 0},
      {KeyFilter::Digits, 8, 8},       {KeyFilter::Digits, 22, 22},   {KeyFilter::Digits, 13, 13},
      {KeyFilter::NoSpace, u' ', 0},   {KeyFilter::NoSpace, 0x3000, 0}, {KeyFilter::NoSpace, u'x', u'x'},
      {KeyFilter::Any, u'中', u'中'},  {KeyFilter::Any, 2, 0},        {KeyFilter::Any, 3, 3},
  };
  for (const auto& c : cases) EXPECT_EQ(FilterKey(c.f, c.in), c.out) << int(c.in);
}

}  // namespace
}  // namespace rk::ui
