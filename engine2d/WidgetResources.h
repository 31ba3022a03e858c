// What portable widgets ask of the engine: images of the texture folder by file name, the fonts of
// the font cache and text measurement. The Win32 engine implements it; tests fake it.
#pragma once
#include <cstdint>
#include <string_view>

#include "engine2d/DrawPlan.h"

namespace rk::e2d {

class IWidgetResources {
 public:
  virtual ~IWidgetResources() = default;
  // An image of the texture folder ("DlgBg.png"); null when it does not load. The engine keeps it.
  virtual const ImageView* TextureImage(std::string_view file, std::uint32_t across, std::uint32_t down) = 0;
  // A font of the cache (face GBK); may be null.
  virtual const void* Font(int height, std::uint32_t weight, std::string_view face) = 0;
  // Extent of count bytes of text (-1: to the end) in font.
  virtual Size MeasureText(const void* font, std::string_view text) = 0;
};

}  // namespace rk::e2d
