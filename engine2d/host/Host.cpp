// Engine2DHost.exe: the demonstration host of the 2D engine. It imports nothing of the engine: it
// loads LumoGameEngine.dll by full path from its own folder, checks the C exports by name, loads
// the game module Engine2DScenes.dll the same way (bound to the loaded engine) and runs a scene.
//   Engine2DHost.exe [--scene gallery|bench200] [--mode layered|plain] [--size WxH]
//                    [--area l,t,r,b] [--snapshot file.png] [--exit ms]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using RunSceneFn = int(__cdecl*)(const char*, HINSTANCE, HWND, const RECT*, BOOL, const char*, DWORD);

std::string Folder() {
  char exe[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, exe, MAX_PATH);
  std::string f(exe);
  f.resize(f.find_last_of('\\'));
  return f;
}

LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, w, l);
}

}  // namespace

int main(int argc, char** argv) {
  std::string scene = "gallery", snapshot;
  bool layered = true;
  int width = 800, height = 600;
  RECT area{0, 0, 0, 0};
  DWORD exitMs = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string k = argv[i], v = argv[i + 1];
    if (k == "--scene") scene = v;
    else if (k == "--mode") layered = v != "plain";
    else if (k == "--size") std::sscanf(v.c_str(), "%dx%d", &width, &height);
    else if (k == "--area") std::sscanf(v.c_str(), "%ld,%ld,%ld,%ld", &area.left, &area.top, &area.right, &area.bottom);
    else if (k == "--snapshot") snapshot = v;
    else if (k == "--exit") exitMs = static_cast<DWORD>(std::strtoul(v.c_str(), nullptr, 10));
  }
  if (width < 64 || height < 64 || width > 4096 || height > 4096) {
    std::fprintf(stderr, "bad --size\n");
    return 2;
  }
  if (area.right <= area.left || area.bottom <= area.top) area = {0, 0, width, height};
  const std::string folder = Folder();
  HMODULE engine = LoadLibraryExA((folder + "\\LumoGameEngine.dll").c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!engine) {
    std::fprintf(stderr, "LumoGameEngine.dll did not load\n");
    return 3;
  }
  int missing = 0;
  for (const char* name : {"g_szBaseDirect", "LumoMapRectAbsolute", "LumoMapRectRelative", "LumoMapRectCompound",
                           "SoundServicePlay", "SoundServicePlayResource", "SoundServicePlayNamedResource",
                           "SoundServiceStopAll", "SoundServiceStopOne", "SoundServiceKeepAllSilent"}) {
    if (!GetProcAddress(engine, name)) {
      std::fprintf(stderr, "missing export %s\n", name);
      ++missing;
    }
  }
  if (missing) return 4;
  HMODULE scenes = LoadLibraryExA((folder + "\\Engine2DScenes.dll").c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  auto run = scenes ? reinterpret_cast<RunSceneFn>(reinterpret_cast<void*>(GetProcAddress(scenes, "RunScene"))) : nullptr;
  if (!run) {
    std::fprintf(stderr, "Engine2DScenes.dll did not load\n");
    return 5;
  }
  WNDCLASSA wc{};
  wc.lpfnWndProc = HostProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = "Engine2DHost";
  RegisterClassA(&wc);
  // Layered: a popup of the given size; plain: a framed window whose client area has that size.
  RECT frame{0, 0, width, height};
  const DWORD style = layered ? WS_POPUP : WS_OVERLAPPEDWINDOW;
  if (!layered) AdjustWindowRect(&frame, style, FALSE);
  HWND host = CreateWindowExA(0, "Engine2DHost", "Engine2DHost", style | WS_VISIBLE, 40, 40, frame.right - frame.left,
                              frame.bottom - frame.top, nullptr, nullptr, wc.hInstance, nullptr);
  if (!host) return 6;
  const int rc = run(scene.c_str(), wc.hInstance, host, &area, layered ? TRUE : FALSE,
                     snapshot.empty() ? nullptr : snapshot.c_str(), exitMs);
  if (IsWindow(host)) DestroyWindow(host);
  return rc;
}
