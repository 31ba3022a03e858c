// The look's pictures of named skin elements ("panel", "button_mic_state_-1", ...): our own PNGs in
// the program's resources, named "skin_<element>" with "-" written as "n". An element the look does
// not have gives nothing, and its control draws its plain face.
#pragma once
#include <string>
#include <string_view>

namespace rk::ui {
class Picture;
}

namespace rk {

std::string SkinResourceName(std::string_view element);
// The element's PNG bytes; empty when the program has none.
std::string SkinElementBytes(std::string_view element);
// false (and the picture cleared) when the element is missing or does not decode.
bool LoadSkinElement(ui::Picture& picture, std::string_view element);

}  // namespace rk
