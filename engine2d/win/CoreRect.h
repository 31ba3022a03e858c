// Conversions between the Win32 geometry types and the engine core's.
#pragma once
#include <windows.h>

#include "engine2d/Geometry.h"

namespace rk::e2d::win {

inline Rect ToCore(const RECT& r) {
  return {static_cast<std::int32_t>(r.left), static_cast<std::int32_t>(r.top), static_cast<std::int32_t>(r.right),
          static_cast<std::int32_t>(r.bottom)};
}
inline RECT ToWin(const Rect& r) { return {r.left, r.top, r.right, r.bottom}; }
inline Point ToCore(const POINT& p) { return {static_cast<std::int32_t>(p.x), static_cast<std::int32_t>(p.y)}; }

// The host program's folder without a trailing backslash (GBK), from the process's executable.
std::string HostProgramFolder();

}  // namespace rk::e2d::win
