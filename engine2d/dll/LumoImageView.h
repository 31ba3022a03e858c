// What the drawing primitives see of an exported image, and the device notifications of images.
#pragma once
#include "engine2d/DrawPlan.h"
#include "engine2d/include/LumoGameEngine.h"

namespace lumo {

// The engine's own images give their view; another implementation of iLumoImage is seen through
// its texture and frame sizes (tmp holds that view). Null for a null image.
const rk::e2d::ImageView* ViewOf(iLumoImage* image, rk::e2d::ImageView& tmp);
void ImageLost(LumoImage* image);
void ImageReset(LumoImage* image);
// The engine goes before the image: it keeps its size and loses its texture.
void ImageOrphan(LumoImage* image);

}  // namespace lumo
