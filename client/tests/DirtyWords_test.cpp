#include "client/DirtyWords.h"

#include <gtest/gtest.h>

#include "shared/GbkText.h"

namespace rk {
namespace {

TEST(DirtyWords, WordsInListOrderEachOnThePreviousResult) {
  struct Case { std::vector<std::string> words; const char* text; const char* out; } cases[] = {
      {{"ab", "bc"}, "abc", "***c"},
      {{"bc", "ab"}, "abc", "a***"},
      {{"", "x"}, "xx", "******"},
      {{"**", "a"}, "a", "***"},                 // an earlier word never sees later stars
      {{"a", "**"}, "a", "****"},                // "***" holds one "**": "***" + "*"
      {{"坏"}, "好坏坏", "好******"},
      {{"\xB0\xA1"}, "\xA1\xB0\xA1\xB0", "\xA1\xB0\xA1\xB0"},  // only across characters: no match
      {{"Ab"}, "ab AB Ab", "ab AB ***"},         // case-sensitive
      {{}, "abc", "abc"},
  };
  for (const auto& c : cases) EXPECT_EQ(TDirtyWords(c.words).FilterText(c.text), c.out) << c.text;
}

TEST(DirtyWords, ARepeatedWordCountsOnceSoStarsCannotMultiply) {
  EXPECT_EQ(TDirtyWords({"a", "b", "a"}).FilterText("ab"), "******");
  EXPECT_EQ(TDirtyWords({"a", "b", "a"}).Words().size(), 2u);
  // Forty "*" lines once tripled a line forty times over; now the line grows once.
  std::vector<std::string> stars(40, "*");
  EXPECT_EQ(TDirtyWords(stars).FilterText("x*y"), "x***y");
  EXPECT_EQ(TDirtyWords(stars).FilterHtml("<b>**</b>"), "<b>******</b>");
}

TEST(DirtyWords, HtmlKeepsTagsAttributesAndReferences) {
  TDirtyWords words({"ass", "font", "amp", "red", "<", "坏蛋"});
  EXPECT_EQ(FilterDirtyWords("<FONT class=\"red\">class 坏蛋 &amp; font</FONT><a href=\"id:5:ass\">ass</a>", words),
            "<FONT class=\"red\">cl*** *** &amp; ***</FONT><a href=\"id:5:ass\">***</a>");
  // A quoted '>' inside a tag does not end it; an ampersand without a reference is text.
  EXPECT_EQ(FilterDirtyWords("<span title='a>red'>red & amp;</span>", words), "<span title='a>red'>*** & ***;</span>");
  // An unclosed tag runs to the end.
  EXPECT_EQ(FilterDirtyWords("ass<b class=ass", words), "***<b class=ass");
}

TEST(DirtyWords, NeverSplitsACharacter) {
  // Every word of a list of trail-byte lookalikes leaves the text valid: it is not changed.
  std::string text = "\xB0\xA1\xB0\x61\xC8\x5C";  // trail bytes 0xA1, 'a', '\\'
  TDirtyWords words({"\xA1\xB0", "a", "\\", "a\xC8", "\xB0"});
  EXPECT_EQ(words.FilterText(text), text);
  // A word ending in a lone lead byte never takes the first half of a character.
  EXPECT_EQ(TDirtyWords({"x\xFD"}).FilterText("x\xFD\xAAx\xFD"), "x\xFD\xAA***");
}

}  // namespace
}  // namespace rk
