/*
 * Checks the conversion of GBK text to pinyin and the search logic built on it. An edit in a
 * focused box makes TDataCollection fill itself through OnFill, announce the mode through
 * OnSearchMode and report matching IDs through OnFound. Users are found by their text, extra text,
 * initials or full syllables. The fixture writes mode and hits into one log string, so the order
 * of the calls is tested along with the hits.
 */
#include "client/UserSearch.h"

#include <gtest/gtest.h>

#include "client/GbkToPinyin.h"

namespace rk {
namespace {

TEST(GbkToPinyin, FlagsChooseInitialsSyllablesMarksAndOthers) {
  // Flag 1 writes whole syllables, 2 writes initials, and adding 4 keeps characters that are
  // neither letters nor digits: "Ab3!" gives AB3 with 1 and AB3! with 5. maxLen counts output
  // characters, so 7 cuts ZHANGSAN to ZHANGSA.
  struct Case { const char* text; int flags; int maxLen; const char* out; } cases[] = {
      {"张三", 1, 255, "ZHANGSAN"}, {"张三", 2, 255, "ZS"},
      {"Ab3!", 1, 255, "AB3"},      {"Ab3!", 5, 255, "AB3!"},
      {"给你", 2, 255, "GN"},       {"给你", 1, 255, "GEINI"},
      {"张三", 1, 7, "ZHANGSA"},    {"张三", 1, 0, ""},   {"张三", -1, 255, ""},
      {"", 1, 255, ""},             {"a b", 4, 255, "A B"}, {"a b", 0, 255, "AB"},
  };
  for (const auto& c : cases) EXPECT_EQ(GbkToPinyin(c.text, c.flags, c.maxLen), c.out) << c.text << " " << c.flags;
}

TEST(GbkToPinyin, TellingCharactersReadAsTheSearchExpects) {
  struct Case { const char* ch; const char* syl; } cases[] = {
      {"啊", "a"}, {"张", "zhang"}, {"长", "zhang"}, {"行", "hang"}, {"乐", "le"}, {"重", "zhong"},
      {"单", "dan"}, {"曾", "ceng"}, {"朝", "chao"}, {"还", "huan"}, {"了", "le"}, {"着", "zhe"},
      {"地", "di"}, {"得", "de"}, {"会", "hui"}, {"藏", "cang"}, {"差", "cha"}, {"绿", "lv"},
      {"女", "nv"}, {"略", "lue"}, {"虐", "nue"}, {"嗯", "en"}, {"丂", "yu"}, {"龘", "da"},
      {"齄", "zha"}, {"给", "gei"},
  };
  for (const auto& c : cases) {
    std::string_view s = c.ch;
    // Holds only when the literals are compiled as GBK, with two bytes a character; in UTF-8 these
    // characters take three.
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(PinyinOf(static_cast<unsigned char>(s[0]), static_cast<unsigned char>(s[1])), c.syl) << c.syl;
  }
}

TEST(GbkToPinyin, SymbolRowsFullWidthAndGreek) {
  // One symbol may yield several characters: the numbered ten gives 10 and theta gives TH. With
  // flags 3 a character without a reading becomes "?", but the unassigned numbered symbol gives
  // nothing.
  struct Case { const char* text; int flags; const char* out; } cases[] = {
      {"\xA2\xA1\xA2\xAA", 1, "110"},          // 1. and 10.
      {"\xA2\xF1\xA2\xFC", 1, "112"},          // Roman one and twelve
      {"\xA2\xAB", 3, ""},                     // unassigned numbered symbol: empty even when marking
      {"\xA2\x50", 3, "?"},                    // below 0xA1
      {"\xA3\xC1\xA3\xE1\xA3\xB1", 1, "Aa1"},  // full-width letters keep their case
      {"\xA3\xA1", 1, ""}, {"\xA3\xA1", 5, "!"},
      {"\xA3\x80", 3, "?"},                    // not a full-width ASCII character
      {"\xA6\xA1\xA6\xC2\xA6\xC8", 1, "ABTH"}, // Alpha, beta, theta
      {"\xA6\xB9", 3, "?"},
      {"\xA1\xA1", 3, "?"},                    // ideographic space: symbol rows have no reading
      {"\xFF\x41\x81\xFF", 3, "??"},           // lead 0xFF and trail 0xFF have none
      {"a\xB0", 1, "A"}, {"a\xB0", 5, "A\xB0"},// a lone lead byte at the end is a single byte
      {"\xB0\x20", 5, "\xB0 "},                // lead before a byte below 0x40
  };
  for (const auto& c : cases) EXPECT_EQ(GbkToPinyin(c.text, c.flags, 255), c.out) << c.text;
}

TEST(GbkToPinyin, EveryGb2312IdeographHasAReadingAndSymbolRowsNone) {
  int missing = 0;
  // 72 leads times 94 trails less the 5 unassigned cells make 6763 characters. Counting the gaps
  // reports them in one failure instead of one for each.
  for (int lead = 0xB0; lead <= 0xF7; ++lead)
    for (int trail = 0xA1; trail <= 0xFE; ++trail) {
      if (lead == 0xD7 && trail >= 0xFA) continue;  // unassigned
      if (PinyinOf(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)).empty()) ++missing;
    }
  EXPECT_EQ(missing, 0);
  for (int lead : {0xA1, 0xA5, 0xA9, 0xFE})
    for (int trail = 0x40; trail <= 0xFE; ++trail)
      EXPECT_TRUE(PinyinOf(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)).empty());
}

class FakeBox : public ISearchBox {
 public:
  std::string text;
  bool focused = true;
  std::string Text() const override { return text; }
  bool Focused() const override { return focused; }
};

struct User { std::string id, nick, extra; };

class UserSearchTest : public ::testing::Test {
 protected:
  UserSearchTest() {
    search.OnFill = [this](TDataCollection& c) {
      ++fills;
      for (const auto& u : users) c.AddItem(u.id, u.nick + "\t" + u.id, u.extra);
    };
    search.OnSearchMode = [this](bool all) { log += all ? "all;" : "search;"; };
    search.OnFound = [this](const std::string& id) { log += id + ";"; };
  }
  // Clears the log first, so that it holds this edit alone; fills keeps counting across edits.
  void Type(const std::string& text) {
    box.text = text;
    log.clear();
    search.EditChange();
  }
  FakeBox box;
  TDataCollection search{&box};
  std::vector<User> users = {{"1001", "张三", "公麦\t"}, {"1002", "李四", "\t会员"},
                             {"1003", "★☆", ""},       {"1004", "Zs_fan", "摄像头\t会员"}};
  std::string log;
  int fills = 0;
};

TEST_F(UserSearchTest, FindsByInitialsSyllablesIdExtraAndIgnoresAsciiCase) {
  // A search without hits reports its mode twice, and an emptied box reports "all" once with no
  // IDs.
  struct Case { const char* typed; const char* log; } cases[] = {
      {"zs", "search;1001;1004;"}, {"ZS", "search;1001;1004;"}, {"zhang", "search;1001;"},
      {"1001", "search;1001;"},    {"会员", "search;1002;1004;"}, {"公麦", "search;1001;"},
      {"1003", "search;1003;"},    {"nobody", "search;search;"},  {"", "all;"},
  };
  for (const auto& c : cases) {
    Type(c.typed);
    EXPECT_EQ(log, c.log) << c.typed;
  }
}

TEST_F(UserSearchTest, MatchesStartOnCharacterBoundaries) {
  users = {{"7", "啊啊", ""}};  // B0 A1 B0 A1
  Type("\xA1\xB0");             // a real character, but only found across the two
  // The typed bytes do occur at offset 1, but that is the middle of the first character, so the
  // match is refused.
  EXPECT_EQ(log, "search;search;");
  Type("啊");
  EXPECT_EQ(log, "search;7;");
}

TEST_F(UserSearchTest, ChangeWithoutFocusOnlyForwardsAndRefreshRefills) {
  int changes = 0;
  search.OnChange = [&] { ++changes; };
  box.focused = false;
  Type("zs");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(fills, 0);
  EXPECT_EQ(log, "");
  users.push_back({"1005", "赵森", ""});
  log.clear();
  // Refresh works without focus and calls OnFill, so the user added after the edit is found by the
  // initials ZS.
  search.Refresh();
  EXPECT_EQ(log, "search;1001;1004;1005;");
  EXPECT_EQ(search.Items().size(), 5u);
}

TEST_F(UserSearchTest, HandlersMayRefreshOrChangeTheBoxAgain) {
  // A found handler that refreshes, and a fill that changes the box, neither recurse nor crash.
  bool once = false;
  search.OnFound = [&](const std::string& id) {
    log += id + ";";
    if (!once) {
      once = true;
      search.Refresh();
    }
  };
  search.OnFill = [&](TDataCollection& c) {
    ++fills;
    // Without the guard this would start another fill from inside the fill, without end.
    search.EditChange();  // guarded
    for (const auto& u : users) c.AddItem(u.id, u.nick, u.extra);
  };
  Type("zs");
  // The inner Refresh runs to its end inside the first OnFound and logs search;1001;1004;. The
  // outer pass then goes on to its own 1004, although the items were filled anew in the meantime,
  // so it must not depend on the old ones.
  EXPECT_EQ(log, "search;1001;search;1001;1004;1004;");
  EXPECT_EQ(fills, 2);
}

TEST(UserSearch, ItemRecomputesPinyinWithItsText) {
  TDataCollectionItem item("9", "张三", "");
  EXPECT_EQ(item.Initials(), "ZS");
  EXPECT_EQ(item.FullPinyin(), "ZHANGSAN");
  item.SetText("李四★");
  // The initials mark the star as "?", while the full pinyin drops it.
  EXPECT_EQ(item.Initials(), "LS?");
  EXPECT_EQ(item.FullPinyin(), "LISI");
  EXPECT_TRUE(item.Matches("lisi"));
  EXPECT_FALSE(item.Matches("zs"));
  EXPECT_EQ(LowerAscii("AB\x81\x41Z"), "ab\x81\x41z");  // a trail byte in the letter range stays
}

}  // namespace
}  // namespace rk
