/*
 * Trims the text, takes one sign and sums the digits in 64 bits, so that the 32-bit range can be
 * checked afterwards.
 */
#include "shared/TextNumber.h"

namespace rk {

TextNumber ParseTextNumber(std::string_view text) {
  // The cast keeps bytes from 0x80 up from counting as negative, and so as blanks.
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  TextNumber r;
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return r;
  std::int64_t value = 0;
  bool tooLarge = false;
  for (char c : text) {
    if (c < '0' || c > '9') return r;
    // The sum stops growing once too large, but the scan goes on: a later non-digit still makes
    // the text NotANumber.
    if (!tooLarge) {
      value = value * 10 + (c - '0');
      tooLarge = value > 2147483648LL;
    }
  }
  if (negative) value = -value;
  // 2147483648 passes the loop because it is valid after a minus; without one it is refused here.
  if (tooLarge || value > 2147483647LL) {
    r.status = TextNumber::TooLarge;
    return r;
  }
  r.status = TextNumber::Ok;
  r.value = static_cast<std::int32_t>(value);
  return r;
}

}  // namespace rk
