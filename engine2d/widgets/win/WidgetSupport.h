// What the exported widget classes share: texture paths, image loading through the engine's cache,
// conversions between the engine's and the models' types.
#pragma once
#ifndef LUMO_BUILDING_ENGINE
#define LUMO_BUILDING_ENGINE
#endif
#include "engine2d/include/LumoGameEngine.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "engine2d/Geometry.h"
#include "engine2d/widgets/Seams.h"
#include "shared/TextCodec.h"

namespace lumo::widgets {

inline std::string Texture(const char* file) {
  return std::string(g_szBaseDirect) + "\\TovraGameUIEngine\\Texture\\" + file;
}

inline iLumoImage* Load(iLumoLayer* layer, const std::string& path, UINT across, UINT down) {
  Lumo* e = layer ? layer->GetMainPresent() : nullptr;
  return e && !path.empty() ? e->GetImage(path.c_str(), across, down) : nullptr;
}
inline iLumoImage* LoadTexture(iLumoLayer* layer, const char* file, UINT across, UINT down) {
  return Load(layer, Texture(file), across, down);
}

inline rk::e2d::Point ToModel(POINTS p) { return {p.x, p.y}; }
inline rk::e2d::Rect ToModel(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }
inline CRect ToWin(const rk::e2d::Rect& r) { return CRect(r.left, r.top, r.right, r.bottom); }

inline CRect LocalRect(iLumoLayer* layer) {
  RECT r{};
  layer->GetRect(r);
  return CRect(0, 0, r.right - r.left, r.bottom - r.top);
}
inline CRect RectOf(iLumoLayer* layer) {
  RECT r{};
  layer->GetRect(r);
  return CRect(r);
}

inline int FrameW(iLumoImage* i) { return i ? i->GetFrameWidth() : 0; }
inline int FrameH(iLumoImage* i) { return i ? i->GetFrameHeight() : 0; }

inline D3DCOLOR Argb(const D3DXCOLOR& c) {
  auto b = [](float v) { return static_cast<unsigned>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
  return D3DCOLOR_ARGB(b(c.a), b(c.r), b(c.g), b(c.b));
}

// Each frame of a 3 x 3 image as a nine-grid over box (empty centre when hollow).
inline _tagImageBoxdef9 NineGrid(iLumoImage* image, const CRect& box, bool hollow = false) {
  _tagImageBoxdef9 d{};
  for (UINT i = 0; i < 9; ++i) d.parts[i] = {image, i};
  if (hollow) d.parts[4].image = nullptr;
  d.box = box;
  const int fw = FrameW(image), fh = FrameH(image);
  d.centre = CRect(box.left + fw, box.top + fh, box.right - fw, box.bottom - fh);
  return d;
}

// Copies a host's text into a fixed field, cut to fit without splitting a character.
void CopyField(char* field, std::size_t size, const char* text);

}  // namespace lumo::widgets
