/*
 * Checks the table of enciphered text constants and the layers under it: hex parsing, Base64 and
 * big-number arithmetic. GetConst is compared with the plain table, while DecipherConst is handed
 * the stored hex digits directly, first good and then damaged. A damaged entry or an unusable key
 * must come back as an empty text plus a log line, not as an exception or as garbage.
 */
#include "shared/ConstUtils.h"

#include <gtest/gtest.h>

#include "tests/support/DefaultAddresses.h"

#include "shared/Base64.h"
#include "shared/Rsa.h"
#include "tests/support/LogCapture.h"

namespace {

// An empty text counts as 0, not as a failure, and eight digits fill all 32 bits, so ffffffff
// reads as -1. A sign or a trailing blank makes the whole text invalid.
TEST(ConstUtils, HexToInt) {
  struct Case {
    const char* text;
    std::optional<std::int32_t> value;
  } cases[] = {{"4f", 79}, {"4F", 79}, {"", 0}, {"00", 0}, {"7fffffff", 0x7fffffff}, {"ffffffff", -1},
               {"G0", std::nullopt}, {"4 ", std::nullopt}, {"-1", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(rk::HexToInt(c.text), c.value) << c.text;
}

TEST(ConstUtils, EntriesComposeFromTheirBase) {
  // The built-in table (tools/constgen/addresses.txt), each entry after its base entry's text.
  const auto& kAddresses = rk::testing::kDefaultAddresses;
  for (int i = 0; i < 17; ++i) EXPECT_EQ(rk::GetConst(static_cast<std::uint8_t>(i)), kAddresses[i]) << i;
  EXPECT_EQ(rk::DecipherConst(rk::StoredConst(3)), "hallpage.html?uid=%s&pass=%s");  // stored without its base
  // 17 is the first index past the table and 255 the largest that the 8-bit index can hold; both
  // must give an empty text.
  EXPECT_EQ(rk::GetConst(17), "");
  EXPECT_EQ(rk::GetConst(255), "");
}

TEST(ConstUtils, CorruptEntriesGiveAnEmptyTextAndALogLine) {
  const std::string good(rk::StoredConst(0));
  // 176 hex digits are 88 Base64 characters, which is what 64 bytes encode to. The 64-byte block
  // built below therefore has the same stored length and passes any check of length alone.
  ASSERT_EQ(good.size(), 176u);
  EXPECT_EQ(rk::DecipherConst(good + "A"), rk::GetConst(0));  // an odd last digit is ignored

  std::string flipped = good;
  flipped[100] = flipped[100] == '4' ? '5' : '4';  // another Base64 character: another block
  std::string notHex = good;
  notHex[10] = 'G';
  // A block that decrypts to something without the padding's shape.
  std::string wrongShape;
  for (char c : rk::Base64Encode(std::string(64, '\x01'))) {
    static const char d[] = "0123456789ABCDEF";
    // Each Base64 character becomes two hex digits, high half first, so 'A' (0x41) becomes "41".
    wrongShape += d[static_cast<unsigned char>(c) >> 4];
    wrongShape += d[c & 15];
  }
  // The short text holds 50 characters, not a multiple of four, and the run of F digits is valid
  // hex whose bytes lie outside the Base64 alphabet.
  struct Case {
    std::string stored;
    const char* log;
  } cases[] = {
      {flipped, "does not decipher"},
      {notHex, "not a Hex String"},
      {good.substr(0, 100), "does not decipher"},
      {"", "does not decipher"},
      {std::string(176, 'F'), "does not decipher"},
      {wrongShape, "does not decipher"},
  };
  for (const auto& c : cases) {
    // A new capture for each case keeps one case's log line from satisfying the next.
    rk::test::LogCapture log;
    EXPECT_EQ(rk::DecipherConst(c.stored), "") << c.stored;
    EXPECT_TRUE(log.Contains(c.log)) << c.stored;
  }
  rk::test::LogCapture log;
  EXPECT_EQ(rk::DecipherConst(good, rk::ConstKey{"XYZ", "1"}), "");
  EXPECT_EQ(rk::DecipherConst(good, rk::ConstKey{"10", "1"}), "");  // even modulus
  EXPECT_EQ(log.Lines().size(), 2u);
}

TEST(ConstUtils, Base64) {
  struct Case {
    std::string bytes, text;
  } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
               {std::string("\0\xFF\xFE", 3), "AP/+"}};
  for (const auto& c : cases) {
    EXPECT_EQ(rk::Base64Encode(c.bytes), c.text);
    std::string back;
    EXPECT_TRUE(rk::Base64Decode(c.text, back));
    EXPECT_EQ(back, c.bytes);
  }
  std::string out;
  for (const char* bad : {"Zg=", "Z===", "Zg==Zg==", "Zm9*", "=Zm9", "Zm=v"})
    EXPECT_FALSE(rk::Base64Decode(bad, out)) << bad;
}

TEST(ConstUtils, BigNumArithmetic) {
  rk::BigNum a, b, q, r, e;
  ASSERT_TRUE(rk::BigNum::FromHex("FFFFFFFFFFFFFFFFFFFFFFFF", a));
  ASSERT_TRUE(rk::BigNum::FromHex("10001", b));
  EXPECT_EQ(rk::BigNum::Mul(a, b).ToHex(), "10000FFFFFFFFFFFFFFFFFFFEFFFF");
  ASSERT_TRUE(rk::BigNum::DivMod(a, b, q, r));
  // Rebuilding a from quotient and remainder checks the division without a second set of
  // constants.
  EXPECT_EQ(rk::BigNum::Add(rk::BigNum::Mul(q, b), r), a);
  EXPECT_FALSE(rk::BigNum::DivMod(a, rk::BigNum(), q, r));
  // 4^13 mod 497 = 445; a modulus spanning limbs: 2^100 mod (2^61 - 1) = 2^39.
  ASSERT_TRUE(rk::BigNum::ModExp(rk::BigNum(4), rk::BigNum(13), rk::BigNum(497), r));
  EXPECT_EQ(r, rk::BigNum(445));
  rk::BigNum m, two(2), hundred(100);
  ASSERT_TRUE(rk::BigNum::FromHex("1FFFFFFFFFFFFFFF", m));
  ASSERT_TRUE(rk::BigNum::ModExp(two, hundred, m, r));
  EXPECT_EQ(r.ToHex(), "8000000000");
  EXPECT_FALSE(rk::BigNum::ModExp(two, hundred, rk::BigNum(10), r));
  // Unlike HexToInt, an empty text is a failure here; zero is printed as a single digit.
  EXPECT_FALSE(rk::BigNum::FromHex("", e));
  EXPECT_EQ(rk::BigNum().ToHex(), "0");
}

}  // namespace
