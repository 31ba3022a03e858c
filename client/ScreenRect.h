// A rectangle in screen pixels, as the window rules of the client pass them around.
#pragma once

namespace rk {

struct ScreenRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const ScreenRect&) const = default;
};

}  // namespace rk
