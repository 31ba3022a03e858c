// Window-test support for the list widgets: a host window with a plain engine, mouse input sent to
// the engine's window, the composed picture, and a parent layer that records notifications.
#pragma once
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine2d/include/LumoGameEngine.h"
#include "engine2d/include/LumoTestHooks.h"

namespace widgettest {

struct HostWindow {
  HWND hwnd = nullptr;
  HostWindow(int w, int h) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "RkWidgetTestHost";
    // A second host's registration fails because the name is taken; the result is ignored, and the
    // window is made from the class already registered.
    RegisterClassA(&wc);
    hwnd = CreateWindowExA(0, wc.lpszClassName, "widgets", WS_POPUP | WS_VISIBLE, 0, 0, w, h, nullptr, nullptr,
                           wc.hInstance, nullptr);
  }
  ~HostWindow() { DestroyWindow(hwnd); }
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;
};

inline void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// The condition is tested before the deadline, so one that already holds succeeds even with ms at
// 0. False means the time ran out.
inline bool PumpUntil(const std::function<bool()>& done, unsigned ms = 10000) {
  const ULONGLONG deadline = GetTickCount64() + ms;
  while (!done()) {
    if (GetTickCount64() > deadline) return false;
    Pump();
    // Sleeps until a message arrives or 5 ms pass, so a condition that depends on time alone is
    // still tested again.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
  return true;
}

inline std::string TexturePath(const char* file) {
  return std::string(g_szBaseDirect) + "\\TovraGameUIEngine\\Texture\\" + file;
}

// A plain engine on its own host window.
struct Stage {
  explicit Stage(int w = 400, int h = 300)
      : host(w, h), engine(GetModuleHandleA(nullptr), host.hwnd, CRect(0, 0, w, h), "widgets", false), width(w) {}
  // The host must stay declared before the engine: it is built first, so its window exists when
  // the engine takes it, and is destroyed last.
  HostWindow host;
  Lumo engine;
  int width;

  // The message is sent, not posted, so the window has handled it by the time this returns.
  // Coordinates are client ones.
  void Send(UINT msg, WPARAM w, int x, int y) { SendMessageA(engine.GetWnd(), msg, w, MAKELPARAM(x, y)); }
  void Move(int x, int y) { Send(WM_MOUSEMOVE, 0, x, y); }
  void Down(int x, int y) { Send(WM_LBUTTONDOWN, MK_LBUTTON, x, y); }
  void Up(int x, int y) { Send(WM_LBUTTONUP, 0, x, y); }
  void Click(int x, int y) {
    Move(x, y);
    Down(x, y);
    Up(x, y);
  }
  void RightClick(int x, int y) {
    Move(x, y);
    Send(WM_RBUTTONDOWN, MK_RBUTTON, x, y);
    Send(WM_RBUTTONUP, 0, x, y);
  }
  // WM_MOUSEWHEEL carries screen coordinates, unlike the other mouse messages, hence the
  // conversion. The cast to WORD keeps the bits of a negative delta: -120 travels as 0xFF88.
  void Wheel(int x, int y, short delta) {
    POINT p{x, y};
    ClientToScreen(engine.GetWnd(), &p);
    SendMessageA(engine.GetWnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(delta)), MAKELPARAM(p.x, p.y));
  }
  // The first call, without a buffer, only asks for the pixel count; the second fills the vector.
  std::vector<DWORD> Picture() {
    std::vector<DWORD> px(static_cast<std::size_t>(LumoTestReadPicture(&engine, nullptr, 0)));
    LumoTestReadPicture(&engine, px.data(), static_cast<int>(px.size()));
    return px;
  }
  // Pixels lie row by row: with w 400, the point (10, 2) is element 810. An index past the end
  // throws, and the mask drops the alpha byte.
  static DWORD At(const std::vector<DWORD>& px, int w, int x, int y) {
    return px.at(static_cast<std::size_t>(y * w + x)) & 0xFFFFFF;
  }
  // Reads the whole picture for one pixel; to probe several points of one frame, call Picture once
  // and use At.
  DWORD Pixel(int x, int y) { return At(Picture(), width, x, y); }
};

// The parent of widgets under test: records (code, WPARAM, LPARAM) of what reaches it.
class Recorder : public LumoLayer {
 public:
  Recorder(iLumoLayer* parent, const CRect& r) : LumoLayer(parent, r, D3DXCOLOR(0, 0, 0, 1)) {}
  struct Note {
    UINT code;
    WPARAM w;
    LPARAM l;
    iLumoLayer* from;
  };
  void OnMessage(iLumoLayer* sender, UINT msg, WPARAM w, LPARAM l) override {
    // Recorded before the callback and the base handler run, so both find the note in place. The
    // reference given to onNote points into notes and holds only until the next note is added.
    notes.push_back({msg, w, l, sender});
    if (onNote) onNote(notes.back());
    LumoLayer::OnMessage(sender, msg, w, l);
  }
  std::vector<Note> Of(UINT code) const {
    std::vector<Note> out;
    for (const Note& n : notes)
      if (n.code == code) out.push_back(n);
    return out;
  }
  std::vector<Note> notes;
  std::function<void(const Note&)> onNote;
};

}  // namespace widgettest
