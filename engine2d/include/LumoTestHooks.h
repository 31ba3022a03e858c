// Test hooks of LumoGameEngine.dll (C exports, not for game modules): injected device faults and
// failure boxes for engines made afterwards, and a look at the composed picture.
#pragma once
#include "engine2d/include/LumoGameEngine.h"

struct LumoTestSeams {
  void (*failureBox)(const char* text, void* user);  // null: MessageBoxA
  void* user;
  BOOL failCreateDevice;
  HRESULT (*cooperativeLevel)(HRESULT real, void* user);  // null: the device's own answer
};

// Seams for the engines constructed after the call; null restores the defaults.
LUMO_C_API void __cdecl LumoTestSetSeams(const LumoTestSeams* seams);
// One step of the presentation timer, now.
LUMO_C_API void __cdecl LumoTestPresent(Lumo* engine);
// The composed picture (A8R8G8B8, top row first) into out; the engine's pixel count (0 without device).
LUMO_C_API int __cdecl LumoTestReadPicture(Lumo* engine, DWORD* out, int count);
// Layered mode: the host-sized DIB, bottom row first; null in plain mode.
LUMO_C_API const DWORD* __cdecl LumoTestDib(Lumo* engine, SIZE* size);
