/*
 * Checks how GBK bytes become UTF-16. A block decode puts U+FFFD for a malformed byte and goes on
 * with the next one, while the decode of a single typed pair returns nothing when the pair is
 * invalid.
 */
#include "engine2d/widgets/GbkInput.h"

#include <gtest/gtest.h>

namespace rk::e2d {
namespace {

TEST(GbkInput, MalformedBytesBecomeReplacementCharacters) {
  struct Case { std::string in; std::u16string out; } cases[] = {
      {"ab", u"ab"},
      {"\xC4\xE3\xBA\xC3", u"你好"},
      {"x\xFF\xFFy", u"x\uFFFD\uFFFDy"},
      {"\x80z", u"\uFFFDz"},
      {"\xC4", u"\uFFFD"},
      {"\xC4\x20", u"\uFFFD "},
      {"\xC4\x7F", u"\uFFFD\x7F"},
      {"a\xC4\xE3\xFF\xBA\xC3", u"a你\uFFFD好"},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeGbkInput(c.in), c.out) << c.in;
}

TEST(GbkInput, TypedPairs) {
  EXPECT_EQ(DecodeTypedPair(0xC4, 0xE3), std::optional<char16_t>(u'你'));
  // Two bad trail bytes, then two bad lead bytes.
  EXPECT_FALSE(DecodeTypedPair(0x81, 0x20));
  EXPECT_FALSE(DecodeTypedPair(0xC4, 0x7F));
  EXPECT_FALSE(DecodeTypedPair(0x41, 0x42));
  EXPECT_FALSE(DecodeTypedPair(0xFF, 0xA1));
}

}  // namespace
}  // namespace rk::e2d
