// A message box in the engine under Wine: it pops on the layer timers, locks the input, and Enter
// answers it through the child window.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine2d/MessageBox.h"
#include "engine2d/win/Engine.h"
#include "engine2d/tests/win/PopupHost.h"

namespace rk::e2d::win {
namespace {

// The same 600 x 300 as the engine's rectangle and the owner layer below, so the pixel indexes in
// the test can use 600 as the row length.
struct Host : PopupHost {
  Host() : PopupHost(600, 300) {}
};

bool SaveSolid(IDirect3DDevice9* dev, const std::string& path, UINT w, UINT h, DWORD colour) {
  IDirect3DTexture9* t = nullptr;
  if (FAILED(dev->CreateTexture(w, h, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr))) return false;
  D3DLOCKED_RECT lr{};
  t->LockRect(0, &lr, nullptr, 0);
  for (UINT y = 0; y < h; ++y) {
    // Pitch counts bytes and can exceed w * 4, so the row start is found on a BYTE pointer before
    // it is used as pixels.
    auto* row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch);
    for (UINT x = 0; x < w; ++x) row[x] = colour;
  }
  t->UnlockRect(0);
  const bool ok = SUCCEEDED(D3DXSaveTextureToFileA(path.c_str(), D3DXIFF_PNG, t, nullptr));
  t->Release();
  return ok;
}

// Waits for a condition while the window messages (and the engine's timers) run.
bool PumpUntil(const std::function<bool()>& done) {
  const ULONGLONG deadline = GetTickCount64() + 10000;
  while (!done()) {
    if (GetTickCount64() > deadline) return false;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    // Sleeps until a message arrives or 10 ms pass, so done() is checked again even when the queue
    // stays empty, and the loop does not spin.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return true;
}

// Records the answers with their ids in call order, so a wrong button, a wrong id or a second call
// shows up in the vector.
class Owner : public OwnerLayer {
 public:
  using OwnerLayer::OwnerLayer;
  void OnMsgBoxBtOk(int id) override { answers.push_back("ok " + std::to_string(id)); }
  void OnMsgBoxBtYes(int id) override { answers.push_back("yes " + std::to_string(id)); }
  std::vector<std::string> answers;
};

TEST(EngineMessageBox, PopsLocksAndEnterAnswers) {
  Host host;
  Engine e(GetModuleHandleA(nullptr), host.hwnd, RECT{0, 0, 600, 300}, "box", true, EngineIntervals{1000, 15});
  ASSERT_TRUE(e.HasDevice());
  char tmp[MAX_PATH];
  GetTempPathA(MAX_PATH, tmp);
  const std::string folder = std::string(tmp) + "rk_box_textures\\";
  CreateDirectoryA(folder.c_str(), nullptr);
  // Each file has its own solid colour, so a single pixel tells which texture was drawn there.
  struct Tex { const char* name; UINT w, h; DWORD colour; } textures[] = {
      {"DlgBg.png", 30, 30, 0xFF203040}, {"MessageBoxTopTex.png", 100, 12, 0xFF806040},
      {"MessageBoxBg.png", 30, 30, 0xFF102030}, {"MsgIconInfo.png", 24, 24, 0xFF00A0FF},
      {"MsgIconAsk.png", 24, 24, 0xFFFFA000}, {"btOk.png", 60, 100, 0xFF00C000},
      {"btCancel.png", 60, 100, 0xFFC00000}, {"btYes.png", 60, 100, 0xFF00C0C0}, {"btNo.png", 60, 100, 0xFFC000C0}};
  for (const Tex& t : textures) ASSERT_TRUE(SaveSolid(e.device(), folder + t.name, t.w, t.h, t.colour));
  e.SetTextureFolder(folder);

  // Declared after the engine and so destroyed before it, while the root layer it hangs on still
  // exists.
  Owner owner(e.root(), Rect{0, 0, 600, 300});
  const int id = owner.PopMsgBox("中文的消息", kMbOk, kMiInfo, -1);
  ASSERT_EQ(id, -1);
  MessageBoxLayer* box = owner.BoxOf(id);
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return e.scene().lock() == box; }));
  const auto px = e.ReadPicture();
  // The box sits in the middle: (600 - 470) / 2 = 65, (300 - 170) / 2 = 65; Ok at (348, 98) in it.
  EXPECT_EQ(px[(65 + 98 + 5) * 600 + 65 + 348 + 5], 0xFF00C000u);
  // x = 65 + 45 + 5 = 115 and y = 65 + 58 + 5 = 128, five pixels in from the icon's corner.
  EXPECT_EQ(px[(65 + 58 + 5) * 600 + 65 + 45 + 5], 0xFF00A0FFu);  // the information icon
  // The point (10, 10) lies outside the box, which starts at (65, 65); the pixel must be zero in
  // alpha as well as colour.
  EXPECT_EQ(px[10 * 600 + 10], 0u);
  EXPECT_TRUE(e.SnapShot(RK_TEST_ARTIFACTS "engine2d_message_box.png"));
  // SendMessageA returns only after the window procedure has handled the character, so the answer
  // is checked without pumping.
  SendMessageA(e.child(), WM_CHAR, VK_RETURN, 0);
  ASSERT_EQ(owner.answers.size(), 1u);
  EXPECT_EQ(owner.answers[0], "ok -1");
  EXPECT_EQ(e.scene().lock(), nullptr);
  // The lock must be gone at once, but hiding may take further timer ticks, so this condition is
  // pumped for.
  ASSERT_TRUE(PumpUntil([&] { return box->GetVisible() == 0; }));
  // RemoveDirectoryA removes only an empty folder, so the files have to go first.
  for (const Tex& t : textures) DeleteFileA((folder + t.name).c_str());
  RemoveDirectoryA(folder.c_str());
}

}  // namespace
}  // namespace rk::e2d::win
