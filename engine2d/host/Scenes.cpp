// Engine2DScenes.dll: a game module of the demonstration host, built against LumoGameEngine.dll's
// import library. RunScene builds a scene on the host window, runs the message loop for a while
// (or until the window closes), optionally writes a snapshot, and tears the scene down.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "engine2d/include/LumoGameEngine.h"

namespace {

// The widgets' textures, drawn on first use with the engine's device when they are missing.
void SaveFrames(IDirect3DDevice9* dev, const std::string& path, UINT w, UINT h, UINT across, UINT down,
                const std::vector<DWORD>& colours) {
  // A file that is already there is kept, so changed colours or sizes below take effect only after
  // the old PNG is deleted.
  if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) return;
  IDirect3DTexture9* t = nullptr;
  // One mip level, in the managed pool because a texture there can be locked and written directly
  // by the CPU.
  if (FAILED(dev->CreateTexture(w, h, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr))) return;
  D3DLOCKED_RECT lr{};
  t->LockRect(0, &lr, nullptr, 0);
  for (UINT y = 0; y < h; ++y) {
    // Pitch counts bytes and may exceed w * 4, so the row start is found on a BYTE pointer before
    // the cast to DWORD.
    auto* row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch);
    for (UINT x = 0; x < w; ++x) {
      // Position inside the current frame. A 72x120 sheet with 1 across and 5 down has 72x24
      // frames, so y = 50 gives fy = 2 in frame row 2.
      const UINT fx = x % (w / across), fy = y % (h / down);
      const bool edge = fx == 0 || fy == 0 || fx + 1 == w / across || fy + 1 == h / down;
      // Frames take colours row by row, and the modulo wraps when there are fewer colours than
      // frames. In the 72x120 sheet y = 50 picks index 2, the third colour.
      const DWORD c = colours[((y / (h / down)) * across + x / (w / across)) % colours.size()];
      // Only sheets of five frames get the white outline; nine-part boxes and single images stay
      // plain up to their edges.
      row[x] = edge && across * down == 5 ? 0xFFFFFFFF : c;
    }
  }
  t->UnlockRect(0);
  D3DXSaveTextureToFileA(path.c_str(), D3DXIFF_PNG, t, nullptr);
  t->Release();
}

std::string Texture(const char* file) { return std::string(g_szBaseDirect) + "\\TovraGameUIEngine\\Texture\\" + file; }

void MakeTextures(IDirect3DDevice9* d) {
  const std::string dir = std::string(g_szBaseDirect) + "\\TovraGameUIEngine";
  // CreateDirectoryA makes one level at a time, so the parent comes first. Its failure when the
  // folder exists is harmless and ignored.
  CreateDirectoryA(dir.c_str(), nullptr);
  CreateDirectoryA((dir + "\\Texture").c_str(), nullptr);
  const std::vector<DWORD> states = {0xFF3060A0, 0xFF204070, 0xFF4080D0, 0xFF5090E0, 0xFF606060};
  // Row-major 3x3 order: the fifth entry is the centre, and its alpha of F0 makes it slightly
  // translucent.
  const std::vector<DWORD> nine = {0xFF6A4A2A, 0xFF8A6A3A, 0xFF6A4A2A, 0xFF8A6A3A, 0xF0302418,
                                   0xFF8A6A3A, 0xFF6A4A2A, 0xFF8A6A3A, 0xFF6A4A2A};
  SaveFrames(d, Texture("DlgBg.png"), 48, 48, 3, 3, nine);
  SaveFrames(d, Texture("MessageBoxBg.png"), 24, 24, 3, 3, {0xFF504030, 0xFF605040, 0xFF504030, 0xFF605040,
                                                             0xFF201810, 0xFF605040, 0xFF504030, 0xFF605040,
                                                             0xFF504030});
  SaveFrames(d, Texture("MessageBoxTopTex.png"), 160, 14, 1, 1, {0xFFC08020});
  SaveFrames(d, Texture("MsgIconInfo.png"), 24, 24, 1, 1, {0xFF2060E0});
  SaveFrames(d, Texture("MsgIconAsk.png"), 24, 24, 1, 1, {0xFF20C060});
  for (const char* name : {"btOk.png", "btCancel.png", "btYes.png", "btNo.png"}) {
    SaveFrames(d, Texture(name), 72, 120, 1, 5, states);
  }
  SaveFrames(d, Texture("checked.png"), 16, 80, 1, 5, {0xFF20A020, 0xFF108010, 0xFF30C030, 0xFF40D040, 0xFF606060});
  SaveFrames(d, Texture("unchecked.png"), 16, 80, 1, 5, {0xFF404040, 0xFF303030, 0xFF505050, 0xFF585858, 0xFF606060});
  // Radio frames run across the sheet (5 by 1), while the button and check box frames run down it
  // (1 by 5). Both check and radio frames come out at 16x16.
  SaveFrames(d, Texture("radiosel.png"), 80, 16, 5, 1, {0xFFE0A020, 0xFFC08010, 0xFFF0B030, 0xFFF0C040, 0xFF606060});
  SaveFrames(d, Texture("radiounsel.png"), 80, 16, 5, 1, {0xFF404040, 0xFF303030, 0xFF505050, 0xFF585858, 0xFF606060});
  SaveFrames(d, Texture("gallery_tile.png"), 32, 24, 2, 1, {0xFFE04040, 0xFF40A0E0});
}

// Every drawing primitive in one layer.
class Primitives : public LumoLayer {
 public:
  // The images are loaded from the files MakeTextures writes, so it has to run before the first
  // Primitives is built. The frame counts given here must match those sheets.
  Primitives(iLumoLayer* parent, Lumo& e) : LumoLayer(parent, CRect(10, 10, 470, 250), D3DXCOLOR(0.1f, 0.1f, 0.15f, 1)) {
    tile_ = e.GetImage(Texture("gallery_tile.png").c_str(), 2, 1);
    box_ = e.GetImage(Texture("DlgBg.png").c_str(), 3, 3);
    font_ = e.GetFont(12, 0, 600, 0, "宋体");
  }
  void OnDraw() override {
    DrawImage(tile_, 0, 0.0f, 0.0f, PtTopLeft, 255);
    DrawImage(tile_, 1, 1.0f, 0.0f, PtTopRight, 160);
    DrawImage(tile_, CRect(10, 30, 110, 90), nullptr, 255);
    SIZE part{10, 10};
    DrawImage(tile_, 1, CRect(120, 30, 200, 90), &part, 255);
    // The source rectangle is the first 16x24 frame alone; the parallelogram below takes the whole
    // 32x24 sheet, both frames.
    StretchImage(tile_, CRect(210, 30, 330, 90), CRect(0, 0, 16, 24), 255);
    const CPoint corners[3] = {CPoint(340, 30), CPoint(440, 50), CPoint(330, 90)};
    DrawImageToParl(tile_, corners, CRect(0, 0, 32, 24), 255);
    DrawImageRotatedBy(tile_, 1, CPoint(40, 120), CPoint(48, 132), 30.0f, CSize(0, 0), 255);
    _tagImageBoxdef9 box{};
    for (UINT i = 0; i < 9; ++i) box.parts[i] = {box_, i};
    box.box = {100, 100, 300, 180};
    // The centre is inset by 16 pixels on each side (100 + 16 = 116, 300 - 16 = 284), which equals
    // the frame size of the 48x48 sheet cut 3 by 3, so the corners keep their size.
    box.centre = {116, 116, 284, 164};
    DrawImageBox(box, 255);
    RECT text{20, 190, 450, 230};
    DrawTextA(font_, "中文文字 Lumo 2D 引擎: 图片, 平铺, 九宫格, 旋转", -1, &text, 0, 0xFFFFE080);
  }

 private:
  iLumoImage* tile_;
  iLumoImage* box_;
  LumoFont* font_;
};

class Scene {
 public:
  Scene(const char* name, HINSTANCE instance, HWND host, const RECT& area, bool layered)
      : engine_(instance, host, CRect(area), "gallery", layered) {
    // Leaves the scene empty when the engine did not start; RunScene checks the back layer again
    // and returns 2.
    if (!engine_.GetDevice() || !engine_.GetBackLayer()) return;
    MakeTextures(engine_.GetDevice());
    iLumoLayer* root = engine_.GetBackLayer();
    // A std::string must not be built from null. A null or unknown name falls through to the
    // gallery branch.
    const std::string scene = name ? name : "";
    if (scene == "bench200") {
      for (int i = 0; i < 200; ++i) {
        layers_.push_back(std::make_unique<Primitives>(root, engine_));
        // Spreads the layers in a fixed pattern, the same on each run: i = 20 lands at (740 % 500,
        // 1060 % 400) = (240, 260).
        layers_.back()->SetPos(POINT{(i * 37) % 500, (i * 53) % 400});
      }
    } else {
      back_ = std::make_unique<LumoLayer>(root, CRect(0, 0, area.right - area.left, area.bottom - area.top),
                                          D3DXCOLOR(0.05f, 0.08f, 0.12f, 0.9f));
      layers_.push_back(std::make_unique<Primitives>(back_.get(), engine_));
      buttons_.push_back(std::make_unique<LumoButton>(back_.get(), CPoint(500, 20), D3DXCOLOR(0, 0, 0, 0),
                                                      Texture("btOk.png").c_str(), DXBT_DOWN));
      buttons_.back()->SetText("确定");
      buttons_.back()->SetTextColor(D3DXCOLOR(1, 1, 1, 1));
      check_ = std::make_unique<LumoCheckBox>(back_.get(), CRect(500, 60, 516, 76), "check", nullptr, nullptr, false,
                                              false);
      check_->SetCheck(1);
      for (int i = 0; i < 3; ++i) {
        // Left edges fall at 500, 524 and 548, leaving 8 pixels between the 16-pixel buttons.
        radios_.push_back(std::make_unique<LumoRadio>(&engine_, RECT{500 + 24 * i, 90, 516 + 24 * i, 106}, "r", 1,
                                                      back_.get()));
      }
      radios_[1]->SetCheck(1);
      dialog_ = std::make_unique<LumoDialog2>(back_.get(), CRect(560, 420, 760, 540), nullptr);
      owner_ = std::make_unique<LumoLayer>(back_.get(), CRect(0, 380, area.right - area.left, area.bottom - area.top),
                                           D3DXCOLOR(0, 0, 0, 0));
      owner_->PopMsgBox("这是一个消息框: 是否继续?", MsgBtYesNo, MsgIconQuestion, -1);
    }
    root->UpdateLayer(nullptr);
  }
  // Widgets go before back_, the parent they were given. engine_ is destroyed after this body,
  // once no layer is left.
  ~Scene() {
    radios_.clear();
    check_.reset();
    buttons_.clear();
    dialog_.reset();
    owner_.reset();
    layers_.clear();
    back_.reset();
  }
  Lumo& engine() { return engine_; }

 private:
  // Declared first so that it is constructed before, and destroyed after, the layers and widgets
  // that use it.
  Lumo engine_;
  std::unique_ptr<LumoLayer> back_;
  std::vector<std::unique_ptr<LumoLayer>> layers_;
  std::vector<std::unique_ptr<LumoButton>> buttons_;
  std::unique_ptr<LumoCheckBox> check_;
  std::vector<std::unique_ptr<LumoRadio>> radios_;
  std::unique_ptr<LumoDialog2> dialog_;
  std::unique_ptr<LumoLayer> owner_;
};

}  // namespace

// Runs scene name ("gallery", "bench200") on host for runMs (0: until WM_QUIT); the snapshot (when
// given) is written at the end. 0 on success.
extern "C" __declspec(dllexport) int __cdecl RunScene(const char* name, HINSTANCE instance, HWND host,
                                                      const RECT* area, BOOL layered, const char* snapshot,
                                                      DWORD runMs) {
  // No exception may cross the C interface into the host, so each becomes code 3. The scene lives
  // inside the try block and is torn down during unwinding.
  try {
    if (!area) return 1;
    Scene scene(name, instance, host, *area, layered != FALSE);
    if (!scene.engine().GetBackLayer()) return 2;
    // With runMs = 0 this is already the current time, so the loop tests runMs == 0 before it
    // looks at the clock.
    const ULONGLONG end = GetTickCount64() + runMs;
    bool quit = false;
    while (!quit && (runMs == 0 || GetTickCount64() < end)) {
      MSG msg;
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // The flag stays set once WM_QUIT is seen, while the rest of the queue is still drained.
        quit = quit || msg.message == WM_QUIT;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
      // Sleeps until input arrives or 10 ms pass, which avoids a busy loop and still lets the
      // deadline be checked when no messages come.
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    // Has to happen here, while the scene and its engine are still alive.
    if (snapshot) scene.engine().SnapShot(snapshot);
    return 0;
  } catch (...) {
    return 3;
  }
}
