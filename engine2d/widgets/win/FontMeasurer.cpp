/*
 * Gets a text's extents by letting D3DX compute the rectangle without drawing; a missing font, an
 * empty text or one longer than INT_MAX gives a default Size.
 */
#include "engine2d/widgets/win/FontMeasurer.h"

#include <climits>

namespace rk::e2d::win {

Size D3dxMeasurer::Measure(std::u16string_view text) {
  ID3DXFont* f = font_ ? font_() : nullptr;
  if (!f || text.empty() || text.size() > INT_MAX) return {};
  RECT r{0, 0, 0, 0};
  f->DrawTextW(nullptr, reinterpret_cast<const wchar_t*>(text.data()), static_cast<INT>(text.size()), &r,
               DT_CALCRECT | format_, 0xFFFFFFFF);
  return {r.right - r.left, r.bottom - r.top};
}

}  // namespace rk::e2d::win
