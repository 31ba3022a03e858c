/*
 * Parses INI text held in memory, reads and edits it through IniFile, and checks the values or the
 * text that Text() gives back. Several tests parse that text again, because a value must survive
 * the trip through the file form and not just sit in the object. Names match without regard to
 * ASCII case, the first of several equal names wins, and edits leave unrelated lines alone.
 */
#include "shared/IniFile.h"

#include <gtest/gtest.h>

namespace {

using rk::IniFile;

// The lines end in \r\n, \n or \r on purpose, and each form has to end a line. Quotes go only as a
// matching pair: Server3 opens one without closing it and keeps it. A line without "=" is a key
// with an empty value, so reading "bare" gives "" and not the default.
TEST(IniFile, ReadsNamesWithoutCaseValuesTrimmedAndUnquoted) {
  const IniFile ini(
      "; comment=1\r\n"
      "[Server]\r\n"
      "ServerCount = 3 \r\n"
      "server1=\"  spaced  \"\n"
      "Server2='a'\r"
      "Server3=\"half\n"
      "ServerCount=9\r\n"
      "bare\r\n"
      "[server]\r\n"
      "Extra=second section of the same name\r\n"
      "[用户]\r\n"
      "名=中文\r\n");
  EXPECT_EQ(ini.ReadInteger("SERVER", "servercount", 0), 3);  // first duplicate wins
  EXPECT_EQ(ini.ReadString("server", "Server1"), "  spaced  ");
  EXPECT_EQ(ini.ReadString("server", "Server2"), "a");
  EXPECT_EQ(ini.ReadString("server", "Server3"), "\"half");
  EXPECT_TRUE(ini.ValueExists("server", "bare"));
  EXPECT_EQ(ini.ReadString("server", "bare", "x"), "");
  EXPECT_FALSE(ini.ValueExists("server", "comment"));
  EXPECT_EQ(ini.ReadString("server", "Extra", "none"), "none");  // only the first [server] is read
  EXPECT_EQ(ini.ReadString("用户", "名"), "中文");
  EXPECT_EQ(ini.ReadSection("Server"), (std::vector<std::string>{"ServerCount", "server1", "Server2", "Server3", "bare"}));
}

TEST(IniFile, CaseFoldingNeverTouchesTrailBytes) {
  // 癅 (0xF0 0x40) and 癭 (0xF0 0x60): trail bytes '@' and '`'; 丄 (0x81 0x41) and 乤 (0x81 0x61)
  // differ only in a trail byte that looks like 'A' / 'a'.
  EXPECT_FALSE(IniFile::SameName("\x81\x41", "\x81\x61"));
  EXPECT_TRUE(IniFile::SameName("Ab\x81\x41", "aB\x81\x41"));
  EXPECT_FALSE(IniFile::SameName("a", "ab"));
}

// 99 is the default and marks text that is not accepted as a number. Decimals must fit a signed
// 32-bit value, so 2147483648 falls back to 99, while hex may use all 32 bits and $FFFFFFFF reads
// as -1.
TEST(IniFile, IntegersAndTruthValues) {
  struct Case {
    const char* value;
    std::int32_t expected;
  } cases[] = {
      {"7400", 7400},      {" -12 ", -12},         {"+5", 5},          {"$1F", 31},
      {"0x10", 16},        {"2147483647", 2147483647}, {"-2147483648", INT32_MIN},
      {"2147483648", 99},  {"12abc", 99},           {"", 99},           {"-", 99},
      {"0x", 99},          {"99999999999999999999", 99}, {"$FFFFFFFF", -1},
  };
  for (const auto& c : cases) {
    IniFile ini;
    ini.WriteString("s", "k", c.value);
    EXPECT_EQ(ini.ReadInteger("s", "k", 99), c.expected) << c.value;
  }
  IniFile ini("[s]\r\non=2\r\noff=0\r\nword=yes\r\n");
  EXPECT_TRUE(ini.ReadBool("s", "on", false));
  EXPECT_FALSE(ini.ReadBool("s", "off", true));
  EXPECT_TRUE(ini.ReadBool("s", "word", true));  // not a number: the default
  EXPECT_FALSE(ini.ReadBool("s", "missing", false));
  ini.WriteBool("s", "on", true);
  ini.WriteBool("s", "off", false);
  EXPECT_EQ(ini.ReadString("s", "on"), "1");
  EXPECT_EQ(ini.ReadString("s", "off"), "0");
}

// The exact text is compared, so line order, blank lines and line ends all count. The replaced
// line carries the key as the caller wrote it, ISP, while the header stays [user] although USER
// was asked for. A new section gets a blank line before it.
TEST(IniFile, WritesKeepOtherLinesAndKeyOrder) {
  IniFile ini(
      "; kept\r\n"
      "[user]\r\n"
      "type=0\r\n"
      "isp=0\r\n"
      "\r\n"
      "[Font]\r\n"
      "Chat=宋体,9,0,0,0,0\r\n");
  ini.WriteString("USER", "ISP", "1");       // replaced in place, spelling of the file kept
  ini.WriteString("user", "path", "DP1:00");  // appended to its section, before the blank line
  ini.WriteString("other", "a", "b");         // new section at the end
  EXPECT_EQ(ini.Text(),
            "; kept\r\n"
            "[user]\r\n"
            "type=0\r\n"
            "ISP=1\r\n"
            "path=DP1:00\r\n"
            "\r\n"
            "[Font]\r\n"
            "Chat=宋体,9,0,0,0,0\r\n"
            "\r\n"
            "[other]\r\n"
            "a=b\r\n");
  ini.DeleteKey("user", "type");
  ini.EraseSection("font");
  EXPECT_FALSE(ini.ValueExists("user", "type"));
  EXPECT_FALSE(ini.SectionExists("Font"));
  EXPECT_EQ(ini.ReadString("other", "a"), "b");
}

// Reads see only the first [Auto], so erasing just that one would bring the second forward with
// 1=old and 2=stale. Both must go, leaving the later write to start a section that holds key 1
// alone.
TEST(IniFile, ErasingADoubledSectionLeavesNoStaleCopy) {
  IniFile ini("[Auto]\r\n1=new\r\n[x]\r\nk=v\r\n[auto]\r\n1=old\r\n2=stale\r\n");
  ini.EraseSection("Auto");
  EXPECT_FALSE(ini.SectionExists("Auto"));
  ini.WriteString("Auto", "1", "a");
  EXPECT_EQ(ini.ReadSection("Auto"), std::vector<std::string>{"1"});
  EXPECT_EQ(ini.ReadString("x", "k"), "v");
}

// Reading trims blanks and strips a pair of quotes, so writing has to protect values that begin or
// end with either. The explicit length 8 keeps the zero byte and what follows it in the string.
TEST(IniFile, WrittenValuesReadBackUnchanged) {
  const std::string values[] = {" lead", "trail\t", "\"quoted\"", "'q'", "\"", "a=b=c", "[x]", "; not a comment",
                                std::string("nul\0byte", 8)};
  IniFile ini;
  for (const auto& v : values) {
    ini.WriteString("s", "k", v);
    EXPECT_EQ(IniFile(ini.Text()).ReadString("s", "k"), v) << v;
  }
  // A line break would start a new line (and a forged key): it becomes a blank.
  ini.WriteString("s", "k", "one\r\nisp=1");
  IniFile back(ini.Text());
  EXPECT_EQ(back.ReadString("s", "k"), "one  isp=1");
  EXPECT_FALSE(back.ValueExists("s", "isp"));
}

TEST(IniFile, OddBytesParse) {
  static const char raw[] = "[\0\xFF]\r\n\xFF=\x81\r\n[\r\n=\r\n]\n\n\r\r";
  // The size is passed because the text contains a zero byte; minus 1 leaves out the literal's own
  // terminator.
  const std::string bytes(raw, sizeof raw - 1);
  IniFile ini(bytes);
  EXPECT_EQ(ini.ReadString(std::string("\0\xFF", 2), "\xFF"), "\x81");
  EXPECT_TRUE(ini.SectionExists(""));
  ini.WriteString("s", "k", "v");
  EXPECT_EQ(IniFile(ini.Text()).ReadString("s", "k"), "v");
}

}  // namespace
