/*
 * Derives intervals, path strings, an atom name and bitmap rows from the arguments alone: the
 * functions share no state and do not call one another. Unusable input shows in the result, as a
 * default, an empty string or false.
 */
#include "engine2d/EngineRules.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace rk::e2d {

// Each value is checked on its own: (0, 20) gives update 40 and layer 20.
EngineIntervals CheckedIntervals(long long update, long long layer) {
  EngineIntervals r;
  if (update >= 1 && update <= 1000) r.update = static_cast<std::uint32_t>(update);
  if (layer >= 1 && layer <= 1000) r.layer = static_cast<std::uint32_t>(layer);
  return r;
}

std::string FolderOf(std::string_view path) {
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

std::string ConfigPath(std::string_view baseDir, std::string_view exePath) {
  const std::size_t slash = exePath.find_last_of("\\/");
  std::string_view name = slash == std::string_view::npos ? exePath : exePath.substr(slash + 1);
  // The folder is already cut off, so a dot in it does not count; only the last extension goes:
  // a.b.exe gives a.b.
  if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos) name = name.substr(0, dot);
  std::string out(baseDir);
  out += '\\';
  out += name;
  out += "\\cfg.ini";
  return out;
}

bool CopyRowsToDib(const std::uint8_t* src, std::size_t pitch, const Rect& area, std::uint8_t* dib,
                   std::int32_t dibWidth, std::int32_t dibHeight) {
  const Rect clipped = Intersect(area, {0, 0, dibWidth, dibHeight});
  if (!src || !dib || clipped.Empty()) return false;
  const std::size_t skipRows = static_cast<std::size_t>(clipped.top - area.top);
  // What clipping took off the left is skipped in the source too: area.left -3 skips 12 bytes.
  const std::size_t skipBytes = 4 * static_cast<std::size_t>(clipped.left - area.left);
  const std::size_t bytes = 4 * static_cast<std::size_t>(clipped.Width());
  for (std::int32_t i = 0; i < clipped.Height(); ++i) {
    const std::uint8_t* from = src + (skipRows + static_cast<std::size_t>(i)) * pitch + skipBytes;
    // With dibHeight 10 and clipped.top 2, the first row goes to DIB row 7, the next to row 6.
    const std::size_t row = static_cast<std::size_t>(dibHeight - clipped.top - 1 - i);
    std::uint8_t* to = dib + row * 4 * static_cast<std::size_t>(dibWidth) + 4 * static_cast<std::size_t>(clipped.left);
    std::memcpy(to, from, bytes);
  }
  return true;
}

std::string HotKeyAtomName(std::uintptr_t layer, int id) {
  char name[48];
  std::snprintf(name, sizeof name, "%08llX+%d", static_cast<unsigned long long>(layer), id);
  return name;
}

}  // namespace rk::e2d
