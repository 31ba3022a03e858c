// The C exports of LumoGameEngine.dll (undecorated, __cdecl) and the C++ forms of the re-anchoring
// functions. Hosts built with the same toolchain link the import library; others look the names up.
#pragma once
#include <windows.h>

#include "engine2d/include/LumoGeometry.h"

#ifdef LUMO_BUILDING_ENGINE
#define LUMO_C_API extern "C" __declspec(dllexport)
#else
#define LUMO_C_API extern "C" __declspec(dllimport)
#endif

// The host program's folder (the process's executable), without a trailing backslash; GBK.
LUMO_C_API char g_szBaseDirect[260];

// Re-anchoring of a child rectangle when its container changes size from (oldW, oldH) to
// (newW, newH). Absolute anchors: 1 right, 2 bottom, 3 both. Relative anchors 0..8: top-left ..
// bottom-right, the anchored point scaled. Compound: 0 horizontal centre scaled, 1 vertical centre
// scaled, 2 horizontal centre scaled and moved down, 3 moved right and vertical centre scaled.
// A null rect does nothing.
LUMO_C_API void __cdecl LumoMapRectAbsolute(int oldW, int oldH, int newW, int newH, RECT* rect, int anchor);
LUMO_C_API void __cdecl LumoMapRectRelative(int oldW, int oldH, int newW, int newH, RECT* rect, int anchor);
LUMO_C_API void __cdecl LumoMapRectCompound(int oldW, int oldH, int newW, int newH, RECT* rect, int anchor);

enum MapAbsoluteAnchor { MapAbsoluteNone = 0, MapAbsoluteRight = 1, MapAbsoluteBottom = 2, MapAbsoluteRightBottom = 3 };
enum MapRelativeAnchor {
  MapRelativeTopLeft = 0, MapRelativeTopCentre, MapRelativeTopRight, MapRelativeMiddleLeft, MapRelativeCentre,
  MapRelativeMiddleRight, MapRelativeBottomLeft, MapRelativeBottomCentre, MapRelativeBottomRight
};
enum MapCompoundAnchor {
  MapCompoundHCentre = 0, MapCompoundVCentre = 1, MapCompoundHCentreBottom = 2, MapCompoundRightVCentre = 3
};

inline void LumoMapRectAbsolute(int oldW, int oldH, int newW, int newH, CRect& rect, MapAbsoluteAnchor anchor) {
  LumoMapRectAbsolute(oldW, oldH, newW, newH, static_cast<RECT*>(&rect), static_cast<int>(anchor));
}
inline void LumoMapRectRelative(int oldW, int oldH, int newW, int newH, CRect& rect, MapRelativeAnchor anchor) {
  LumoMapRectRelative(oldW, oldH, newW, newH, static_cast<RECT*>(&rect), static_cast<int>(anchor));
}
inline void LumoMapRectCompound(int oldW, int oldH, int newW, int newH, CRect& rect, MapCompoundAnchor anchor) {
  LumoMapRectCompound(oldW, oldH, newW, newH, static_cast<RECT*>(&rect), static_cast<int>(anchor));
}

// The sound service of the library: a growing pool of players (SoundPlayer.dll beside this
// library, loaded at the first play), fed in blocks of 0x4000 bytes. Each play gives the player's
// index, or -1. Resource formats: 0 WAV, 1 MP3, 2 OGG Vorbis; anything else is refused.
enum SoundFormat { SoundFormatWav = 0, SoundFormatMp3 = 1, SoundFormatOgg = 2 };
LUMO_C_API int __cdecl SoundServicePlay(const char* path, BOOL loop);
LUMO_C_API int __cdecl SoundServicePlayResource(HINSTANCE module, UINT id, const char* type, int format, BOOL loop);
LUMO_C_API int __cdecl SoundServicePlayNamedResource(HINSTANCE module, const char* name, const char* type, int format,
                                                     BOOL loop);
LUMO_C_API void __cdecl SoundServiceStopAll();
// A negative or unknown index does nothing.
LUMO_C_API void __cdecl SoundServiceStopOne(int index);
// Mutes (volume 0) or restores (100) every player, also those made later.
LUMO_C_API void __cdecl SoundServiceKeepAllSilent(BOOL silent);

inline int SoundServicePlay(const char* path, bool loop) { return SoundServicePlay(path, loop ? TRUE : FALSE); }
inline int SoundServicePlay(HINSTANCE module, UINT id, const char* type, SoundFormat format, bool loop) {
  return SoundServicePlayResource(module, id, type, static_cast<int>(format), loop ? TRUE : FALSE);
}
inline int SoundServicePlay(HINSTANCE module, const char* name, const char* type, SoundFormat format, bool loop) {
  return SoundServicePlayNamedResource(module, name, type, static_cast<int>(format), loop ? TRUE : FALSE);
}
