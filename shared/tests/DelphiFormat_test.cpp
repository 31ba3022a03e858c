#include "shared/DelphiFormat.h"

#include <gtest/gtest.h>

namespace {
using rk::Format;

TEST(DelphiFormat, FormatsEveryPlaceholderKind) {
  struct Case {
    const char* pattern;
    std::string expected;
  } cases[] = {
      {"%s|%d|%u|%x", "ab|-5|7|FF"},
      {"%.3d|%.2x|%5d|%-5d|", "-005|0A|   42|42   |"},
      {"100%%", "100%"},
      {"%.2s", "ab"},
  };
  EXPECT_EQ(Format(cases[0].pattern, {"ab", -5, 7u, 255}), cases[0].expected);
  // Precision on a number is a minimum count of digits without the sign, so -5 with .3 gives -005;
  // width pads with blanks, on the right after a minus.
  EXPECT_EQ(Format(cases[1].pattern, {-5, 10, 42, 42}), cases[1].expected);
  EXPECT_EQ(Format(cases[2].pattern, {}), cases[2].expected);
  EXPECT_EQ(Format(cases[3].pattern, {"abc"}), cases[3].expected);
  // A negative 32-bit value in %x is its two's complement, as the platform's own formatter gives it.
  EXPECT_EQ(Format("%x", {-1}), "FFFFFFFF");
}

TEST(DelphiFormat, IndexIsZeroBasedAndLaterPlaceholdersContinueAfterIt) {
  EXPECT_EQ(Format("%s <%1:s(%2:d)> %2:d", {"dir\\", "nick", 42}), "dir\\ <nick(42)> 42");
  // Index 1 takes "b", the plain placeholder moves on to "c", and index 0 goes back to "a".
  EXPECT_EQ(Format("%1:s %s %0:s", {"a", "b", "c"}), "b c a");
}

TEST(DelphiFormat, PrecisionNeverSplitsADoubleByteCharacter) {
  // Three bytes would end inside the second two-byte character, so that character is dropped
  // whole.
  EXPECT_EQ(Format("%.3s", {"中文"}), "中");
}

TEST(DelphiFormat, FaultyPlaceholdersAreReportedAndCopied) {
  struct Case {
    const char* pattern;
    const char* expected;
  } cases[] = {
      {"a%db", "a%db"},        // missing argument
      {"%s|%d", "x|%d"},       // second missing
      {"%q", "%q"},            // unknown type
      {"end%", "end%"},        // unterminated
      {"%9:s", "%9:s"},        // index out of range
  };
  for (const auto& c : cases) {
    std::string out;
    EXPECT_FALSE(rk::TryFormat(c.pattern, {"x"}, out)) << c.pattern;
    // The output is filled even when the result is false, with the faulty placeholder left as
    // written.
    EXPECT_EQ(out, c.expected) << c.pattern;
  }
  std::string out;
  EXPECT_FALSE(rk::TryFormat("%d", {"text"}, out));  // kind mismatch
  EXPECT_FALSE(rk::TryFormat("%s", {5}, out));
  EXPECT_TRUE(rk::TryFormat("%s=%d", {"k", 1}, out));
  EXPECT_EQ(out, "k=1");
}

TEST(DelphiFormat, ArgumentTextIsNeverReadAsAPattern) {
  EXPECT_EQ(Format("[%s]", {"%s%d%n"}), "[%s%d%n]");
}

}  // namespace
