// Small text helpers of the engine.
#pragma once
#include <string>
#include <string_view>

namespace rk {

// A zero-terminated argument from the host; null reads as empty.
inline std::string_view CText(const char* text) { return text ? std::string_view(text) : std::string_view(); }

// Without leading and trailing blanks and control characters (bytes up to ' ').
inline std::string Trim(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
  return std::string(text.substr(b, e - b));
}

}  // namespace rk
