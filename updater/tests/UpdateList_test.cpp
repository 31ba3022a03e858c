/*
 * Feeds update list texts to ParseUpdateList and checks both the verdict and the entries. A line
 * is digest, name and size between bars, and one bad line voids the whole list, while an odd size
 * or an overlong line does not. The tests share the digest D and otherwise stand alone.
 */
#include "updater/UpdateList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rk::updater {
namespace {

// Its mixed case also shows that the parser hands the digest on with its letters unchanged.
const std::string D = "0123456789abcdef0123456789ABCDEF";  // any 32 characters

// names and sizes run in parallel; both stay empty for a void list, so the count check also proves
// that no earlier entry survives.
struct ListCase {
  const char* what;
  std::string text;
  bool valid;
  std::vector<std::string> names;  // expected entries (valid lists only)
  std::vector<std::uint32_t> sizes;
};

TEST(UpdateList, ParsesOrVoidsAsTheEntryRulesSay) {
  const std::string name511(511, 'n');
  // 32 + 1 + 511 + 1 + 478 = 1023. The case after it adds one blank to reach 1024: reading stops
  // there, the entry before it stays and the one after it is lost.
  const std::string size478 = std::string(477, ' ') + "1";  // with them: a 1023-character line
  // Sizes are read leniently: "  +12x" gives 12, "abc" gives 0, "-5" wraps to 4294967291 and too
  // large a number stops at 2147483647. One final LF starts no new line, but a second one leaves
  // an empty line, which is no entry.
  const std::vector<ListCase> cases = {
      {"empty file", "", true, {}, {}},
      {"comments only", ";a comment\n;another\n", true, {}, {}},
      {"final LF", D + "|a.dll|10\n", true, {"a.dll"}, {10}},
      {"no final LF", D + "|a.dll|10\n" + D + "|b.dll|20", true, {"a.dll", "b.dll"}, {10, 20}},
      {"CR LF", D + "|a.dll|10\r\n;c\r\n" + D + "|b.dll|20\r\n", true, {"a.dll", "b.dll"}, {10, 20}},
      {"comment between entries", D + "|a|1\n;x|y\n" + D + "|b|2\n", true, {"a", "b"}, {1, 2}},
      {"two LF at the end", D + "|a.dll|10\n\n", false, {}, {}},
      {"blank first line", "\n" + D + "|a.dll|10\n", false, {}, {}},
      {"digest of 31", D.substr(1) + "|a.dll|10\n", false, {}, {}},
      {"digest of 33", D + "0|a.dll|10\n", false, {}, {}},
      {"empty name", D + "||10\n", false, {}, {}},
      {"empty size", D + "|a.dll|\n", false, {}, {}},
      {"third bar", D + "|a|b|1\n", false, {}, {}},
      {"bar inside the digest", "|" + D.substr(1) + "|a|1\n", false, {}, {}},
      {"bad line voids earlier entries", D + "|a|1\nnot an entry\n" + D + "|b|2\n", false, {}, {}},
      {"non-numeric size", D + "|a.dll|abc\n", true, {"a.dll"}, {0}},
      {"blanks, sign, trailing junk", D + "|a|  +12x\n" + D + "|b|-5\n", true, {"a", "b"}, {12, 0xFFFFFFFBu}},
      {"size saturates", D + "|a|99999999999\n", true, {"a"}, {2147483647u}},
      {"1023-character line", D + "|" + name511 + "|" + size478 + "\n", true, {name511}, {1}},
      {"1024-character line ends the reading", D + "|a|1\n" + D + "|" + name511 + "| " + size478 + "\n" + D + "|b|2\n",
       true, {"a"}, {1}},
      {"sub-folders", D + "|sub/dir\\a.dll|3\n", true, {"sub\\dir\\a.dll"}, {3}},
      {"GBK trail bytes | and \\ in a name", D + "|\x81|\x81\\.dll|4\n", true, {"\x81|\x81\\.dll"}, {4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ParsedList list = ParseUpdateList(c.text);
    EXPECT_EQ(list.valid, c.valid);
    // ASSERT, because the loop below indexes the entries by the expected count.
    ASSERT_EQ(list.entries.size(), c.names.size());
    for (std::size_t i = 0; i < c.names.size(); ++i) {
      EXPECT_EQ(list.entries[i].name, c.names[i]);
      EXPECT_EQ(list.entries[i].size, c.sizes[i]);
      EXPECT_EQ(list.entries[i].digest, D);
    }
  }
}

TEST(UpdateList, NamesThatCouldLeaveTheInstallFolderVoidTheList) {
  // Covers parent steps, drives, roots, streams, device names with or without extension, empty or
  // dot parts, and characters Windows refuses. The last literal is split because "\x7Fa" would be
  // read as one escape.
  for (const char* name : {"..\\evil.dll", "a/../../b.dll", "C:\\Windows\\x.dll", "C:x.dll", "\\abs.dll", "/abs.dll",
                           "\\\\server\\share\\x", "a.dll:stream", "CON", "nul.txt", "sub\\COM1.log", "lpt9",
                           "a\\\\b", "dir/", "./a", "trail.", "trail ", "a?b", "a*b", "a<b", "tab\tname",
                           // lead bytes whose next byte is no trail byte: read apart, "/" splits
                           "\x81/..\x81/evil.dll", "end\x81", "\x81\x7F" "a"}) {
    SCOPED_TRACE(name);
    const ParsedList list = ParseUpdateList(D + "|" + name + "|1\n");
    EXPECT_FALSE(list.valid);
    EXPECT_TRUE(list.entries.empty());
  }
  // Names that only resemble them stay.
  for (const char* name : {"console.dll", "com10.txt", "a..b.dll", ".hidden", "dir\\nul2.txt"}) {
    SCOPED_TRACE(name);
    // A device name counts only as the whole part before the extension, and dots inside a name are
    // no parent step.
    EXPECT_TRUE(ParseUpdateList(D + "|" + name + "|1\n").valid);
  }
}

TEST(UpdateList, OverlongNameVoidsTheList) {
  EXPECT_TRUE(ParseUpdateList(D + "|" + std::string(511, 'x') + "|1").valid);
  // This line has only 32 + 1 + 512 + 1 + 1 = 547 characters, so it is the name limit that voids
  // it, not the line limit.
  EXPECT_FALSE(ParseUpdateList(D + "|" + std::string(512, 'x') + "|1").valid);
}

}  // namespace
}  // namespace rk::updater
