#include "shared/TextCodec.h"

#include <gtest/gtest.h>

namespace {

TEST(TextCodec, RoundTripsChineseBetweenGbkAndUnicode) {
  const std::string gbk = "宋体 abc";  // GBK bytes: the build's execution character set
  ASSERT_EQ(gbk.size(), 8u);
  EXPECT_EQ(rk::GbkToUtf16(gbk), u"宋体 abc");
  EXPECT_EQ(rk::Utf16ToGbk(u"宋体 abc"), gbk);
  EXPECT_EQ(rk::GbkToUtf8(gbk), reinterpret_cast<const char*>(u8"宋体 abc"));
  EXPECT_EQ(rk::Utf8ToGbk(reinterpret_cast<const char*>(u8"宋体 abc")), gbk);
}

TEST(TextCodec, EmptyAndBrokenInputNeverFail) {
  EXPECT_TRUE(rk::GbkToUtf16("").empty());
  EXPECT_TRUE(rk::Utf8ToGbk("").empty());
  // A lone lead byte at the end becomes the replacement character; invalid UTF-8 becomes '?' in GBK.
  EXPECT_EQ(rk::GbkToUtf16("a\xCB"), u"a\uFFFD");
  EXPECT_EQ(rk::GbkToUtf8("a\xCB"), "a\xEF\xBF\xBD");
  // A lead byte before a byte that cannot follow it stands alone: the next character is kept.
  EXPECT_EQ(rk::GbkToUtf16("\xD6\"x\xD6<\xD6\xD0"), u"\uFFFD\"x\uFFFD<中");
  EXPECT_EQ(rk::GbkToUtf16("\xFF" "a"), u"\uFFFDa");
  EXPECT_EQ(rk::Utf8ToGbk("a\xFF" "b"), "a?b");
}

}  // namespace
