// widgetgallery.exe: every list widget of LumoGameEngine.dll on one engine window.
//   widgetgallery.exe [--state initial|listmenu|contextmenu|droplist] [--shot file.png]
// With --shot the picture is saved once the state is reached and the program exits.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "tools/widgetgallery/GalleryScene.h"

namespace {

// Closing the window posts the quit message that ends the loop in main.
LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, w, l);
}

}  // namespace

// Exit codes: 2 for an unknown state, 3 without a window, 4 without a Direct3D device, 5 when no
// picture was written.
int main(int argc, char** argv) {
  std::string state = "initial", shot;
  // Options are read in pairs, so a last option without a value is ignored.
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--state")) state = argv[i + 1];
    else if (!std::strcmp(argv[i], "--shot")) shot = argv[i + 1];
  }
  if (state != "initial" && state != "listmenu" && state != "contextmenu" && state != "droplist") {
    std::fprintf(stderr, "unknown --state %s\n", state.c_str());
    return 2;
  }
  WNDCLASSA wc{};
  wc.lpfnWndProc = HostProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = "RkWidgetGallery";
  RegisterClassA(&wc);
  // Grows the frame so that the client area, not the whole window, has the gallery's size.
  RECT frame{0, 0, gallery::kWidth, gallery::kHeight};
  AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
  HWND host = CreateWindowExA(0, wc.lpszClassName, "Widget gallery", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40,
                              frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, wc.hInstance, nullptr);
  if (!host) return 3;
  int rc = 0;
  {
    // The inner block destroys the scene, then the engine, while the host window they draw on
    // still exists.
    Lumo engine(wc.hInstance, host, CRect(0, 0, gallery::kWidth, gallery::kHeight), "gallery", false);
    if (!engine.GetDevice()) {
      std::fprintf(stderr, "no Direct3D device\n");
      rc = 4;
    } else {
      gallery::Scene scene(engine);
      scene.Pump(100);
      if (state == "listmenu") scene.OpenListMenu();
      else if (state == "contextmenu") scene.OpenContextMenu();
      else if (state == "droplist") scene.OpenDropList();
      if (!shot.empty()) {
        scene.Pump(300);
        engine.SnapShot(shot.c_str());
        // Success is judged by whether the file is there.
        DWORD attr = GetFileAttributesA(shot.c_str());
        rc = attr == INVALID_FILE_ATTRIBUTES ? 5 : 0;
      } else {
        MSG msg;
        // GetMessage returns 0 on quit and -1 on an error, and both must end the loop.
        while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
          TranslateMessage(&msg);
          DispatchMessageA(&msg);
        }
      }
    }
  }
  // After the message loop the window is usually gone already; after a shot it is still open.
  if (IsWindow(host)) DestroyWindow(host);
  return rc;
}
