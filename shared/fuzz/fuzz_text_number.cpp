// The number rule over any text: a result is Ok exactly when the trimmed text is an optional sign
// and decimal digits whose value fits in 32 bits, and then it is that value.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "shared/TextNumber.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  rk::TextNumber n = rk::ParseTextNumber(text);
  std::size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
  std::string t = text.substr(b, e - b);
  std::size_t i = !t.empty() && (t[0] == '+' || t[0] == '-') ? 1 : 0;
  bool digits = i < t.size();
  for (std::size_t k = i; k < t.size(); ++k) digits = digits && t[k] >= '0' && t[k] <= '9';
  if (!digits) {
    if (n.status != rk::TextNumber::NotANumber) std::abort();
    return 0;
  }
  std::size_t first = t.find_first_not_of('0', i);
  std::string mag = first == std::string::npos ? "0" : t.substr(first);
  bool fits = mag.size() <= 10 && std::stoll(mag) <= (t[0] == '-' ? 2147483648LL : 2147483647LL);
  if (fits != static_cast<bool>(n)) std::abort();
  if (fits && n.value != static_cast<std::int32_t>(t[0] == '-' ? -std::stoll(mag) : std::stoll(mag))) std::abort();
  if (!fits && n.status != rk::TextNumber::TooLarge) std::abort();
  return 0;
}
