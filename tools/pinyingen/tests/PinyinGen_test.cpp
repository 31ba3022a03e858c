/*
 * Checks the table generator on small in-memory texts, following the order of its work: cleaning
 * one reading, parsing the Unihan and override files, then numbering syllables and emitting
 * source. No Unihan file or GBK converter is needed, because the table test supplies its own
 * decoder.
 */
#include "tools/pinyingen/PinyinGen.h"

#include <gtest/gtest.h>

namespace rk::pinyingen {
namespace {

// "lüè" first becomes "lve" and is then rewritten to "lue", while "lǜ" stays "lv". "shuang" has
// the full six letters allowed; the eight of "zhaaaang" give an empty result, as do a digit and a
// cut-off UTF-8 sequence.
TEST(PinyinGen, TonesAreDroppedAndUmlautBecomesV) {
  struct Case { const char* reading; const char* syllable; } cases[] = {
      {"zhāng", "zhang"}, {"lǜ", "lv"}, {"nǚ", "nv"}, {"lüè", "lue"}, {"nüè", "nue"},
      {"ń", "n"}, {"ḿ", "m"}, {"ǹ", "n"}, {"le", "le"}, {"shuāng", "shuang"},
      {"a1", ""}, {"zhaaaang", ""}, {"", ""}, {"x\xC3", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Toneless(c.reading), c.syllable) << c.reading;
}

TEST(PinyinGen, ReadsOneFieldAndTheFirstReadingWins) {
  std::string text =
      "# comment\n"
      "U+5730\tkMandarin\tde dì\n"
      "U+5730\tkHanyuPinyin\t10170.080:dì\n"
      "U+4E00\tkMandarin\tyī\r\n"
      "bad line\n"
      "U+ZZZZ\tkMandarin\tx\n";
  auto m = ReadUnihanField(text, "kMandarin");
  // Only two lines count: the others are a comment, another field, a line without tabs and a code
  // point that does not parse.
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m.at(0x4E00), "yī");
  // "de dì" is cut at its first space before the tone marks go.
  EXPECT_EQ(ReadingOf(0x5730, m, {}, {}), "de");
  EXPECT_EQ(ReadingOf(0x5730, m, {}, {{0x5730, "di"}}), "di");
  // A compatibility ideograph reads as its unified variant.
  EXPECT_EQ(ReadingOf(0xF9A8, m, {{0xF9A8, "U+4E00"}}, {}), "yi");
  EXPECT_EQ(ReadingOf(0x9999, m, {}, {}), "");
}

TEST(PinyinGen, OverrideFileIsCheckedLineByLine) {
  std::vector<Override> out;
  std::string error;
  ASSERT_TRUE(ReadOverrides("# note\n\n行 hang   # why\n地 dì\n", out, error)) << error;
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].codePoint, 0x884Cu);
  EXPECT_EQ(out[1].syllable, "di");
  // ReadOverrides appends to out and does not clear it.
  out.clear();
  // Two characters before the space are not a single code point, so the line is refused.
  EXPECT_FALSE(ReadOverrides("行行 hang\n", out, error));
  EXPECT_EQ(error, "line 1: expected a character and a syllable");
  EXPECT_FALSE(ReadOverrides("\n行\n", out, error));
  EXPECT_EQ(error, "line 2: expected a character and a syllable");
}

TEST(PinyinGen, TableNumbersSyllablesInOrderAndLeavesSymbolRowsEmpty) {
  // 0x3000 has a reading here, so a 0 in its cell can only come from the skipped row.
  std::map<std::uint32_t, std::string> m = {{0x4E00, "yī"}, {0x554A, "a"}, {0x3000, "x"}};
  auto decode = [](int lead, int trail) -> std::uint32_t {
    if (lead == 0xB0 && trail == 0xA1) return 0x554A;
    if (lead == 0xD2 && trail == 0xBB) return 0x4E00;
    if (lead == 0xA1 && trail == 0xA1) return 0x3000;  // symbol row: never read
    if (lead == 0xFE && trail == 0x50) return 0x4E00;  // last row: never read
    return 0;
  };
  Table t = BuildTable(m, {}, {}, decode);
  // Numbers follow alphabetical order, not table order, and 0 is kept for no reading.
  ASSERT_EQ(t.syllables, (std::vector<std::string>{"", "a", "yi"}));
  EXPECT_EQ(t.readings, 2);
  // Row 47 and column 97 give 47 * 191 + 97 = 9074.
  EXPECT_EQ(t.index[(0xB0 - kLeadFirst) * kCols + (0xA1 - kTrailFirst)], 1);
  EXPECT_EQ(t.index[(0xD2 - kLeadFirst) * kCols + (0xBB - kTrailFirst)], 2);
  EXPECT_EQ(t.index[(0xA1 - kLeadFirst) * kCols + (0xA1 - kTrailFirst)], 0);
  std::string src = EmitSource(t);
  EXPECT_NE(src.find("\"yi\","), std::string::npos);
  // The count includes the empty entry at 0.
  EXPECT_NE(src.find("kSyllableCount = 3;"), std::string::npos);
}

}  // namespace
}  // namespace rk::pinyingen
