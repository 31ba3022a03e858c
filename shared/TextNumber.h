// Numbers typed or read as text: outer blanks ignored, an optional sign, decimal digits only, within
// signed 32 bits. "$10", "0x1A", "1 314" and full-width digits are not numbers.
#pragma once
#include <cstdint>
#include <string_view>

namespace rk {

struct TextNumber {
  enum Status { Ok, NotANumber, TooLarge } status = NotANumber;
  std::int32_t value = 0;
  explicit operator bool() const { return status == Ok; }
};

TextNumber ParseTextNumber(std::string_view text);

// The number, or fallback when the text is not one.
inline std::int32_t TextToIntDef(std::string_view text, std::int32_t fallback) {
  TextNumber n = ParseTextNumber(text);
  return n ? n.value : fallback;
}

}  // namespace rk
