/*
 * Runs the text-to-integer parser over a table of accepted, oversized and malformed strings, then
 * checks the variant that falls back to a default. Spaces around a number are accepted, while
 * spaces inside it are not.
 */
#include "shared/TextNumber.h"

#include <gtest/gtest.h>

namespace rk {
namespace {

TEST(TextNumber, DecimalWithinSigned32BitsOnly) {
  struct Case { const char* text; TextNumber::Status status; std::int32_t value; } cases[] = {
      {"12", TextNumber::Ok, 12},          {" 12 ", TextNumber::Ok, 12},
      {"+7", TextNumber::Ok, 7},           {"-5", TextNumber::Ok, -5},
      {"2147483647", TextNumber::Ok, 2147483647},
      {"-2147483648", TextNumber::Ok, -2147483647 - 1},
      {"2147483648", TextNumber::TooLarge, 0},
      {"99999999999999999999999", TextNumber::TooLarge, 0},
      {"-2147483649", TextNumber::TooLarge, 0},
      {"", TextNumber::NotANumber, 0},     {"  ", TextNumber::NotANumber, 0},
      {"-", TextNumber::NotANumber, 0},    {"1 314", TextNumber::NotANumber, 0},
      {"$10", TextNumber::NotANumber, 0},  {"0x1A", TextNumber::NotANumber, 0},
      {"１２", TextNumber::NotANumber, 0}, {"12a", TextNumber::NotANumber, 0},
      {"+-1", TextNumber::NotANumber, 0},  {"99999999999x", TextNumber::NotANumber, 0},
  };
  for (const auto& c : cases) {
    TextNumber n = ParseTextNumber(c.text);
    // Malformed text outranks overflow: "99999999999x" is NotANumber, although its digits alone
    // would be TooLarge.
    EXPECT_EQ(n.status, c.status) << c.text;
    // The value is compared only on success, so the zeros in the failing rows promise nothing.
    if (c.status == TextNumber::Ok) {
      EXPECT_EQ(n.value, c.value) << c.text;
    }
  }
  EXPECT_EQ(TextToIntDef("x", 9), 9);
  EXPECT_EQ(TextToIntDef(" -3", 9), -3);
}

}  // namespace
}  // namespace rk
