/*
 * Runs sign-ups against a real accounts file in the temp directory and reads it back as raw bytes,
 * then checks form decoding by itself. The first test is one sequence: ids continue from the
 * seeded file, so each expected id depends on the sign-ups before it.
 */
#include "tools/webserver/SignUp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace rk::web {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(SignUp, AccountsAreAppendedWithTheNextId) {
  fs::path file = fs::temp_directory_path() / ("signup_" + std::to_string(::getpid()) + ".txt");
  {
    std::ofstream out(file, std::ios::binary);
    // The highest id is 40001, so the first new account gets 40002.
    out << "# account password id\n12345 secret 12345 tester\nalice wonder 40001 爱丽丝\n";
  }
  SignUp s(file.string());
  std::string error;
  auto a = s.Register("bob2", "pa$$", " 鲍 勃 ", error);
  ASSERT_TRUE(a) << error;
  EXPECT_EQ(a->userId, 40002);
  auto v = s.Visitor(error);
  ASSERT_TRUE(v) << error;
  EXPECT_EQ(v->account, "40003");
  EXPECT_EQ(v->password, "v40003");
  // The blanks in the nick are gone, as they would split the line's columns.
  EXPECT_NE(Read(file).find("bob2 pa$$ 40002 鲍勃\n"), std::string::npos);
  // A taken name comes first. Refusals use up no id: the next success gets 40004.
  for (auto [acc, pw] : {std::pair{"alice", "x"}, {"ab", "x"}, {"a/b", "x"}, {"carol", ""}, {"carol", "a b"}}) {
    EXPECT_FALSE(s.Register(acc, pw, "", error)) << acc;
    EXPECT_FALSE(error.empty());
  }
  std::string page = SignUpResultPage(*a);
  EXPECT_NE(page.find("<span id=\"Account\">bob2</span>"), std::string::npos);
  EXPECT_NE(page.find("<span id=\"LogonPassword\">pa$$</span>"), std::string::npos);
  EXPECT_NE(page.find("id=\"Label1\""), std::string::npos);
  EXPECT_NE(page.find("id=\"Label2\""), std::string::npos);
  // The last character takes several bytes and is dropped whole, never cut in the middle.
  auto long_nick = s.Register("dave", "pw", std::string(29, 'n') + "长", error);
  ASSERT_TRUE(long_nick);
  EXPECT_NE(Read(file).find("dave pw 40004 " + std::string(29, 'n') + "\n"), std::string::npos);
  fs::remove(file);
}

TEST(SignUp, FormBodies) {
  std::multimap<std::string, std::string> f;
  // "%26" is decoded after the split at '&', and '+' becomes a space, unlike in PercentDecode.
  ASSERT_TRUE(ParseFormBody("account=bob&password=a%26b&nick=%C4%E3+%BA%C3&empty", f));
  EXPECT_EQ(f.find("account")->second, "bob");
  EXPECT_EQ(f.find("password")->second, "a&b");
  EXPECT_EQ(f.find("nick")->second, "\xC4\xE3 \xBA\xC3");
  EXPECT_EQ(f.find("empty")->second, "");
  std::multimap<std::string, std::string> bad;
  EXPECT_FALSE(ParseFormBody("a=%zz", bad));
}

}  // namespace
}  // namespace rk::web
