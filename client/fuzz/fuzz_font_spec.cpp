// The font text of a settings file: any text gives a sound font (size within 6..72) whose written
// text reads back as the same font.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "client/FontSpec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view spec(reinterpret_cast<const char*>(data), size);
  rk::ChatFont font;
  if (!rk::ParseFontSpec(spec, font)) {
    if (!spec.empty()) std::abort();
    return 0;
  }
  if (font.size < rk::kMinFontSize || font.size > rk::kMaxFontSize || font.name.empty()) std::abort();
  const std::string text = rk::FontToSpecText(font);
  rk::ChatFont again;
  if (!rk::ParseFontSpec(text, again) || !(again == font) || rk::FontToSpecText(again) != text) std::abort();
  return 0;
}
