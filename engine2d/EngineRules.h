// Small rules of the engine: the configuration intervals, the cache look-ups of fonts and images,
// the texture format of file images, the copy of render-target rows into the bottom-up DIB, the
// atom name of a hot key and the pixel rules of the background fill and colour keys.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine2d/Geometry.h"

namespace rk::e2d {

struct EngineIntervals {
  std::uint32_t update = 40;  // presentation timer (id 1)
  std::uint32_t layer = 15;   // layer-timer tick (id 10)
};
// Values outside 1..1000 ms take the defaults.
EngineIntervals CheckedIntervals(long long update, long long layer);
// "UpdateToLayerWindow": 1 layered, anything else plain.
inline bool LayeredFromConfig(long long value) { return value == 1; }
// g_szBaseDirect + "\" + name + "\cfg.ini"; name is the host executable's name without extension.
std::string ConfigPath(std::string_view baseDir, std::string_view exePath);
// The folder of a path without its trailing backslash ("C:\a\b.exe" -> "C:\a").
std::string FolderOf(std::string_view path);

struct FontKey {
  int height = 0;
  std::uint32_t width = 0, weight = 0;
  int italic = 0;
  std::string face;
  // Face names compare case-sensitively.
  bool Matches(int h, std::uint32_t w, std::uint32_t wt, int it, std::string_view f) const {
    return height == h && width == w && weight == wt && italic == it && face == f;
  }
};

struct ImageKey {
  std::string path;
  std::uint32_t across = 1, down = 1;
  bool Matches(std::string_view p, std::uint32_t x, std::uint32_t y) const {
    return path == p && across == x && down == y;
  }
};

// Paths of 1024 bytes or more are refused.
inline bool ImagePathFits(std::string_view path) { return path.size() < 1024; }

enum class TextureFormat { kA8R8G8B8, kDxt5 };
// 100 MiB of video memory or more: A8R8G8B8; less (or an unknown 0): DXT5.
inline TextureFormat FileTextureFormat(std::uint32_t videoMiB) {
  return videoMiB >= 100 ? TextureFormat::kA8R8G8B8 : TextureFormat::kDxt5;
}
// AdapterRAM read unsigned, in MiB.
inline std::uint32_t AdapterRamMiB(std::uint32_t bytes) { return bytes / 0x100000u; }

// Copies the area of a top-down source (rows of pitch bytes, area's top row first) into a bottom-up
// 32-bit DIB of dibWidth x dibHeight. The area is clipped to the DIB; false when nothing is left.
bool CopyRowsToDib(const std::uint8_t* src, std::size_t pitch, const Rect& area, std::uint8_t* dib,
                   std::int32_t dibWidth, std::int32_t dibHeight);

// "%08X+%d" of the layer's address and the owner's id.
std::string HotKeyAtomName(std::uintptr_t layer, int id);

// A8R8G8B8 colour keys: file images turn exactly 0x00FFFFFF into transparent black; a restored
// render copy keeps its pixels (no key).
inline std::uint32_t FileColorKey(std::uint32_t argb) { return argb == 0x00FFFFFFu ? 0u : argb; }

}  // namespace rk::e2d
