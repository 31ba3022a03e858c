// A button of the widget library in the engine under Wine: its frames follow the mouse through the
// child window, and a click reaches its parent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine2d/Widgets.h"
#include "engine2d/win/Engine.h"
#include "engine2d/tests/win/PopupHost.h"

namespace rk::e2d::win {
namespace {

using Host = PopupHost;

// Five 20 x 10 frames stacked, one colour each.
const DWORD kFrameColours[5] = {0xFF100000, 0xFF200000, 0xFF300000, 0xFF400000, 0xFF500000};

// Returns the path of the saved strip, or an empty string when the texture can't be created or
// saved.
std::string MakeButtonStrip(IDirect3DDevice9* dev) {
  char tmp[MAX_PATH];
  GetTempPathA(MAX_PATH, tmp);
  const std::string path = std::string(tmp) + "rk_button.png";
  IDirect3DTexture9* t = nullptr;
  if (FAILED(dev->CreateTexture(20, 50, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr))) return {};
  D3DLOCKED_RECT lr{};
  t->LockRect(0, &lr, nullptr, 0);
  for (int y = 0; y < 50; ++y) {
    auto* row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch);
    // Ten rows share a colour: y = 27 gives 27 / 10 = 2, the third frame.
    for (int x = 0; x < 20; ++x) row[x] = kFrameColours[y / 10];
  }
  t->UnlockRect(0);
  const HRESULT hr = D3DXSaveTextureToFileA(path.c_str(), D3DXIFF_PNG, t, nullptr);
  t->Release();
  return SUCCEEDED(hr) ? path : std::string();
}

// Keeps each message as "code x,y", with x from the low word of l and y from the rest; the sender
// and w are not recorded.
class Panel : public Layer {
 public:
  using Layer::Layer;
  void OnMessage(Layer*, std::uint32_t msg, std::uintptr_t w, std::intptr_t l) override {
    messages.push_back(std::to_string(msg) + " " + std::to_string(l & 0xFFFF) + "," + std::to_string(l >> 16));
  }
  std::vector<std::string> messages;
};

TEST(EngineWidgets, ButtonFramesFollowTheMouse) {
  Host host;
  Engine e(GetModuleHandleA(nullptr), host.hwnd, RECT{0, 0, 200, 100}, "widgets", true, EngineIntervals{1000, 1000});
  ASSERT_TRUE(e.HasDevice());
  const std::string path = MakeButtonStrip(e.device());
  const ImageView* strip = e.GetImage(path, 1, 5);
  ASSERT_NE(strip, nullptr);
  Panel panel(e.root(), Rect{0, 0, 200, 100});
  // The rectangle is 20 x 10, the size of one frame.
  Button button(&panel, Rect{30, 20, 50, 30}, strip);
  // Samples (40, 25), the middle of the button, and reads the picture anew on each call, so it
  // sees the state after the last message.
  auto shown = [&] { return e.ReadPicture()[25 * 200 + 40]; };
  EXPECT_EQ(shown(), kFrameColours[0]);
  SendMessageA(e.child(), WM_MOUSEMOVE, 0, MAKELPARAM(35, 25));
  EXPECT_EQ(shown(), kFrameColours[2]);
  SendMessageA(e.child(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(35, 25));
  EXPECT_EQ(shown(), kFrameColours[1]);
  // Released one pixel right of the press, so the message shows which position is reported.
  SendMessageA(e.child(), WM_LBUTTONUP, 0, MAKELPARAM(36, 25));
  EXPECT_EQ(shown(), kFrameColours[3]);
  ASSERT_EQ(panel.messages.size(), 1u);
  // The coordinates are those of the release, relative to the button: 36 - 30 = 6 and 25 - 20 = 5.
  EXPECT_EQ(panel.messages[0], "1025 6,5");
  // (150, 80) is outside the button, which must fall back to its first frame.
  SendMessageA(e.child(), WM_MOUSEMOVE, 0, MAKELPARAM(150, 80));
  EXPECT_EQ(shown(), kFrameColours[0]);
  // Disabling has a frame of its own, the fifth, shown without any mouse message.
  button.EnableWindows(false);
  EXPECT_EQ(shown(), kFrameColours[4]);
  EXPECT_TRUE(e.SnapShot(RK_TEST_ARTIFACTS "engine2d_button.png"));
  DeleteFileA(path.c_str());
}

}  // namespace
}  // namespace rk::e2d::win
