// A canvas that records every draw with the transform in force.
#pragma once
#include <vector>

#include "engine2d/DrawPlan.h"

namespace rk::e2d::test {

struct Draw {
  Rect src;
  float x, y;
  std::uint32_t color;
  Affine m;
  friend bool operator==(const Draw&, const Draw&) = default;
};

// Leaves out the transform, which operator== does compare, so two unequal draws can print alike.
inline std::ostream& operator<<(std::ostream& o, const Draw& d) {
  return o << "src(" << d.src.left << "," << d.src.top << "," << d.src.right << "," << d.src.bottom << ") at "
           << d.x << "," << d.y << " colour " << std::hex << d.color << std::dec;
}

class RecordingCanvas : public ICanvas {
 public:
  std::int32_t Draw(const ImageView&, const Rect& src, float x, float y, std::uint32_t color) override {
    // Stores a copy of the transform, so a later SetTransform leaves earlier records as they were.
    draws.push_back({src, x, y, color, current});
    return 0;
  }
  Affine GetTransform() override { return current; }
  void SetTransform(const Affine& m) override { current = m; }

  // Needs the test:: prefix because the method Draw hides the type's name in this class.
  std::vector<test::Draw> draws;
  Affine current;
};

}  // namespace rk::e2d::test
