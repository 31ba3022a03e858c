// LumoGameEngine.dll loaded by full path: every C export by name, the host folder and the
// re-anchoring functions across the boundary.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine2d/include/LumoGeometry.h"

namespace {

// module stays null if the variable is unset or the load fails, so tests assert it first.
// Addresses taken from the module are valid only while this object lives.
struct Dll {
  HMODULE module = nullptr;
  Dll() {
    const char* path = std::getenv("RK_LUMO_DLL");
    if (path) module = LoadLibraryA(path);
  }
  ~Dll() {
    if (module) FreeLibrary(module);
  }
};

using MapFn = void(__cdecl*)(int, int, int, int, RECT*, int);

template <typename F>
F Export(HMODULE m, const char* name) {
  // Gives null for a name that is not exported; callers check before calling.
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(m, name)));
}

TEST(LumoDll, ExportsByNameAndTheHostFolder) {
  Dll dll;
  ASSERT_NE(dll.module, nullptr) << "set RK_LUMO_DLL to the full path of LumoGameEngine.dll";
  for (const char* name : {"g_szBaseDirect", "LumoMapRectAbsolute", "LumoMapRectRelative", "LumoMapRectCompound"}) {
    EXPECT_NE(GetProcAddress(dll.module, name), nullptr) << name;
  }
  // For exported data GetProcAddress returns the address of the variable itself, so this reads
  // g_szBaseDirect as a character array, not as a pointer to one.
  const char* base = reinterpret_cast<const char*>(GetProcAddress(dll.module, "g_szBaseDirect"));
  ASSERT_NE(base, nullptr);
  char exe[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, exe, MAX_PATH);
  std::string folder(exe);
  // Cuts before the last backslash: C:\a\b.exe becomes C:\a, with no trailing separator.
  folder.resize(folder.find_last_of('\\'));
  EXPECT_EQ(std::string(base), folder);
  EXPECT_NE(std::string(base).back(), '\\');
}

TEST(LumoDll, ReAnchoringAcrossTheBoundary) {
  Dll dll;
  ASSERT_NE(dll.module, nullptr);
  auto rel = Export<MapFn>(dll.module, "LumoMapRectRelative");
  auto abs = Export<MapFn>(dll.module, "LumoMapRectAbsolute");
  auto comp = Export<MapFn>(dll.module, "LumoMapRectCompound");
  ASSERT_TRUE(rel && abs && comp);
  CRect r(50, 10, 70, 30);
  // The width doubles from 200 to 400, so left goes from 50 to 100. The height is unchanged, and
  // the 20 x 20 size stays.
  rel(200, 100, 400, 100, &r, 3);
  EXPECT_EQ(r, CRect(100, 10, 120, 30));
  // Continues from the previous result: the growth of 50 and 30 is added, giving 100 + 50 = 150
  // and 10 + 30 = 40.
  abs(200, 100, 250, 130, &r, 3);
  EXPECT_EQ(r, CRect(150, 40, 170, 60));
  comp(200, 100, 400, 300, &r, 4);  // an unknown anchor leaves it
  EXPECT_EQ(r, CRect(150, 40, 170, 60));
  rel(200, 100, 400, 100, nullptr, 3);  // null does nothing
  EXPECT_EQ(CRect(CPoint(1, 2), CSize(3, 4)), CRect(1, 2, 4, 6));
}

}  // namespace
