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
  // A lone lead byte at the end and invalid UTF-8 come back as something, without throwing.
  EXPECT_FALSE(rk::GbkToUtf16("a\xCB").empty());
  EXPECT_FALSE(rk::Utf8ToGbk("a\xFF" "b").empty());
}

}  // namespace
