#include "shared/GbkText.h"

#include <gtest/gtest.h>

namespace {

TEST(GbkText, CutCountsBytesAndKeepsCharactersWhole) {
  struct Case {
    std::string text;
    std::size_t max;
    std::string expected;
  } cases[] = {
      {"abcdef", 3, "abc"},
      {"ab中文", 3, "ab"},     // the lead byte of 中 would be cut off alone
      {"ab中文", 4, "ab中"},
      {"ab中文", 100, "ab中文"},
      {"ab\xD6", 3, "ab\xD6"},  // a lone lead byte at the end counts as one byte
      {"", 5, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(rk::GbkCut(c.text, c.max), c.expected) << c.text << " " << c.max;
}

TEST(GbkText, SearchSkipsTrailBytes) {
  // 圽 is 0x87 0x5C in GBK: its trail byte is a backslash that must not be found as a marker.
  const std::string text = "\x87\x5C" "e105\\e106";
  EXPECT_EQ(rk::GbkFind(text, "\\e"), 6u);
  EXPECT_EQ(rk::GbkFind("abc", "\\e"), std::string::npos);
  EXPECT_EQ(rk::GbkFind("a\\ea\\e", "\\e", 2), 4u);
  EXPECT_EQ(rk::GbkReplaceAll("\x87\x5C" "x\\x", "\\", "/"), "\x87\x5C" "x/x");
  EXPECT_EQ(rk::GbkReplaceAll("aaa", "a", "bb"), "bbbbbb");
}

}  // namespace
