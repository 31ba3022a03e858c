/*
 * Checks the build-time table code against the runtime lookup that reads its result. Text goes
 * through the parsers and EncipherEntry, then back through GetConst or DecipherConst, so both
 * sides must agree on key, padding and stored form. Two tests read the real address and key files
 * from RK_CONSTGEN_DIR; the others make their input in memory.
 */
#include "tools/constgen/ConstGen.h"

#include <gtest/gtest.h>

#include "tests/support/DefaultAddresses.h"

#include <fstream>
#include <sstream>

#include "shared/ConstUtils.h"

namespace {
using namespace rk::constgen;

// A file that cannot be opened gives an empty string, which then fails in the parser, for
// addresses with "entry 0 is missing".
std::string ReadSource(const char* name) {
  std::ifstream f(std::string(RK_CONSTGEN_DIR) + "/" + name, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(ConstGen, EveryEntryOfTheAddressFileRoundTripsThroughTheBuiltTable) {
  std::array<std::string, 17> plain;
  std::string error;
  ASSERT_TRUE(ParseAddresses(ReadSource("addresses.txt"), plain, error)) << error;
  EXPECT_EQ(plain[3], "hallpage.html?uid=%s&pass=%s");
  EXPECT_EQ(plain[16], "http://127.0.0.1:8080/profile.html");
  const auto& kAddresses = rk::testing::kDefaultAddresses;
  for (int i = 0; i < 17; ++i) {
    EXPECT_EQ(rk::GetConst(static_cast<std::uint8_t>(i)), kAddresses[i]) << i;
    // A 512-bit block is 64 bytes, its Base64 text 88 characters, and two hexadecimal digits for
    // each of those make 176.
    EXPECT_EQ(rk::StoredConst(static_cast<std::size_t>(i)).size(), 176u) << i;
  }
}

TEST(ConstGen, EncipheredEntriesDecipherWithTheBuildKey) {
  KeyPair key;
  std::string error;
  ASSERT_TRUE(ParseKeyFile(ReadSource("build-key.txt"), key, error)) << error;
  std::string stored;
  // PKCS #1 encryption padding takes at least 11 of the block's 64 bytes, which leaves 53 for
  // text; one byte more must fail.
  const std::string longest(53, 'x');
  ASSERT_TRUE(EncipherEntry(key, longest, 7, stored));
  EXPECT_EQ(stored.size(), 176u);
  EXPECT_EQ(rk::DecipherConst(stored), longest);
  std::string again;
  ASSERT_TRUE(EncipherEntry(key, longest, 7, again));
  EXPECT_EQ(again, stored);  // reproducible builds
  EXPECT_FALSE(EncipherEntry(key, std::string(54, 'x'), 7, stored));
  ASSERT_TRUE(EncipherEntry(key, "", 1, stored));
  EXPECT_EQ(rk::DecipherConst(stored), "");
}

TEST(ConstGen, BadInputFilesAreRefusedWithAReason) {
  std::array<std::string, 17> entries;
  std::string error, all;
  for (int i = 0; i < 17; ++i) all += std::to_string(i) + "=e" + std::to_string(i) + "\n";
  EXPECT_TRUE(ParseAddresses("# comment\n\n" + all, entries, error)) << error;
  EXPECT_EQ(entries[16], "e16");
  // reason is only a part of the expected message, since most messages begin with the line number.
  struct Case {
    std::string text;
    const char* reason;
  } cases[] = {
      {all.substr(0, all.find("16=")), "entry 16 is missing"},
      {all + "3=again\n", "not a new entry number"},
      {all + "17=x\n", "not a new entry number"},
      {"0=" + std::string(54, 'a') + "\n" + all.substr(all.find("1=")), "longer than 53 bytes"},
      {all + "junk\n", "no '='"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(ParseAddresses(c.text, entries, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  KeyPair key;
  // All three values are present and readable, but 0x12 has only 5 bits, so the length check
  // refuses the key.
  EXPECT_FALSE(ParseKeyFile("modulus=12\npublic=3\nprivate=5\n", key, error));
  EXPECT_FALSE(ParseKeyFile("modulus=XYZ\n", key, error));
}

TEST(ConstGen, GeneratedKeysWork) {
  // The fixed seed gives the same primes on every run.
  KeyPair key = GenerateKeyPair(12345);
  EXPECT_EQ(key.modulus.BitLength(), 512u);
  KeyPair parsed;
  std::string error;
  ASSERT_TRUE(ParseKeyFile(FormatKeyFile(key), parsed, error)) << error;
  EXPECT_EQ(parsed.privateExponent, key.privateExponent);
  std::string stored;
  ASSERT_TRUE(EncipherEntry(key, "http://127.0.0.1:8080/x", 3, stored));
  rk::ConstKey setting{key.modulus.ToHex(), key.privateExponent.ToHex()};
  EXPECT_EQ(rk::DecipherConst(stored, setting), "http://127.0.0.1:8080/x");
  EXPECT_EQ(rk::DecipherConst(stored), "");  // not the build's key
}

}  // namespace
