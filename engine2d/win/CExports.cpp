// The engine library's C exports that need no engine: the host folder and the re-anchoring
// functions.
#define LUMO_BUILDING_ENGINE
#include "engine2d/include/LumoExports.h"

#include <string>

#include "engine2d/EngineRules.h"
#include "engine2d/win/CoreRect.h"

// Zeroed, so it reads as an empty string until a folder is put in.
char g_szBaseDirect[260] = {};

namespace rk::e2d::win {

std::string HostProgramFolder() {
  char path[MAX_PATH + 1] = {};
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  // A result of MAX_PATH means the path was cut, and a cut path would name a wrong folder; both
  // this and a failure give an empty string.
  if (n == 0 || n >= MAX_PATH) return {};
  return FolderOf(std::string_view(path, n));
}

}  // namespace rk::e2d::win

namespace {

// Runs one of the core's mapping functions on a copy in core types, then writes the result over
// the caller's rectangle; a null rectangle is turned away before anything is read.
template <typename F>
void Map(F f, int oldW, int oldH, int newW, int newH, RECT* rect, int anchor) {
  if (!rect) return;
  rk::e2d::Rect r = rk::e2d::win::ToCore(*rect);
  f(oldW, oldH, newW, newH, r, anchor);
  *rect = rk::e2d::win::ToWin(r);
}

}  // namespace

extern "C" void __cdecl LumoMapRectAbsolute(int oldW, int oldH, int newW, int newH, RECT* rect, int anchor) {
  Map(rk::e2d::MapRectAbsolute, oldW, oldH, newW, newH, rect, anchor);
}

extern "C" void __cdecl LumoMapRectRelative(int oldW, int oldH, int newW, int newH, RECT* rect, int anchor) {
  Map(rk::e2d::MapRectRelative, oldW, oldH, newW, newH, rect, anchor);
}

extern "C" void __cdecl LumoMapRectCompound(int oldW, int oldH, int newW, int newH, RECT* rect, int anchor) {
  Map(rk::e2d::MapRectCompound, oldW, oldH, newW, newH, rect, anchor);
}
