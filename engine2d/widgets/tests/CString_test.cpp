/*
 * Checks how CString keeps its length and bytes through construction, appending, wide text and
 * direct buffer access; lengths count bytes, so a GBK character adds two.
 */
#include "engine2d/widgets/CString.h"

#include <gtest/gtest.h>

#include <cstring>

namespace rk::e2d {
namespace {

TEST(CString, ConstructCopyAppendCompare) {
  CString empty(static_cast<const char*>(nullptr));
  EXPECT_STREQ(empty.GetString(), "");
  EXPECT_TRUE(empty.IsEmpty());
  CString a("ab");
  CString b = a;
  b += "\xC4\xE3";
  b += 'z';
  EXPECT_EQ(b.GetLength(), 5);
  EXPECT_STREQ(b, "ab\xC4\xE3z");
  EXPECT_TRUE(a == "ab");
  EXPECT_FALSE(a == b);
  b += b;
  EXPECT_EQ(b.GetLength(), 10);
  // The source points into a's own buffer, so the assignment must not free or overwrite it before
  // copying.
  a = a.GetString() + 1;  // a part of itself
  EXPECT_TRUE(a == "b");
  CString withZero("x\0y", 3);
  EXPECT_EQ(withZero.GetLength(), 3);
  // Comparison must not stop at the embedded zero byte, or both would read as "x".
  EXPECT_FALSE(withZero == CString("x"));
}

TEST(CString, WideTextBecomesGbk) {
  CString c(L"你好a");
  EXPECT_TRUE(c == "\xC4\xE3\xBA\xC3" "a");
  CString none(static_cast<const wchar_t*>(nullptr));
  EXPECT_EQ(none.GetLength(), 0);
}

TEST(CString, BufferRoundTrip) {
  CString s("abc");
  char* p = s.GetBuffer(10);
  EXPECT_STREQ(p, "abc");
  std::strcpy(p, "hello");
  s.ReleaseBuffer();
  EXPECT_EQ(s.GetLength(), 5);
  s.GetBuffer(2);
  s.ReleaseBuffer(2);
  EXPECT_TRUE(s == "he");
  s.ReleaseBuffer(1000);  // clamped to the buffer
  EXPECT_LE(s.GetLength(), 10);
}

}  // namespace
}  // namespace rk::e2d
