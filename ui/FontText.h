// Font texts as the system stores them: "name,size,colour,bold,italic,underline", for example
// "宋体,9,0,0,0,0" (colour a signed decimal with red in the low byte; flags "1" or "0").
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace rk::ui {

struct FontText {
  std::string name = "宋体";  // GBK
  int size = 9;               // points
  std::uint32_t color = 0;    // 0x00BBGGRR
  bool bold = false, italic = false, underline = false;
  bool operator==(const FontText&) const = default;
};

// Parses a font text; a missing or bad field keeps its default (an empty name too), extra fields
// are ignored. Sizes outside 1..200 keep the default.
FontText ParseFontText(std::string_view text);
std::string FormatFontText(const FontText& font);

}  // namespace rk::ui
