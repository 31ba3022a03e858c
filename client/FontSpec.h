// The font text of the chat font and the stored user fonts: "name,size,colour,bold,italic,
// underline", for example "宋体,9,0,0,0,0" (colour a 32-bit signed decimal, red in the low byte;
// each flag "1" or "0").
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace rk {

struct ChatFont {
  std::string name = "宋体";
  std::int32_t size = 9;   // points
  std::int32_t color = 0;  // 0x00BBGGRR
  bool bold = false, italic = false, underline = false;
  bool operator==(const ChatFont&) const = default;
};

inline constexpr const char* kDefaultFontSpec = "宋体,9,0,0,0,0";
inline constexpr std::int32_t kMinFontSize = 6, kMaxFontSize = 72;

// Parses a font text. Never fails: a missing, empty or non-numeric field takes its value from
// kDefaultFontSpec, a size outside 6..72 is 9, a flag is on only when it is the number 1. False
// (and font unchanged) for an empty text.
bool ParseFontSpec(std::string_view spec, ChatFont& font);
// The font text of a font: "宋体" for an empty name, 9 for size 0.
std::string FontToSpecText(const ChatFont& font);

}  // namespace rk
