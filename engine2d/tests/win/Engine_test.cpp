// The engine window, device and presentation under Wine: exact pixels of the composed picture and
// of the layered DIB, injected device failure and loss, input through the child window.
#include "engine2d/win/Engine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace rk::e2d::win {
namespace {

// A plain popup for an engine to attach to. Tests declare it before the Engine, so the engine is
// destroyed while its host window still exists.
struct Host {
  HWND hwnd = nullptr;
  Host(int x, int y, int w, int h) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "RkEngineHost";
    RegisterClassA(&wc);
    hwnd = CreateWindowExA(0, "RkEngineHost", "host", WS_POPUP | WS_VISIBLE, x, y, w, h, nullptr, nullptr,
                           wc.hInstance, nullptr);
  }
  ~Host() { DestroyWindow(hwnd); }
};

// Writes each event it receives as one line into a log shared between layers, so a test can check
// both the receiver and the order. The log is held by reference and must outlive the layer.
class Clicks : public Layer {
 public:
  Clicks(Layer* parent, const Rect& r, std::vector<std::string>& log, const char* name)
      : Layer(parent, r), log_(log), name_(name) {}
  void OnLeftClick(std::uint32_t, Point p) override {
    log_.push_back(name_ + " click " + std::to_string(p.x) + "," + std::to_string(p.y));
  }
  void OnKeyDown(std::uintptr_t w, std::intptr_t) override { log_.push_back(name_ + " key " + std::to_string(w)); }
  void OnHotKey(int id) override { log_.push_back(name_ + " hotkey " + std::to_string(id)); }
  void OnCopyData(std::uintptr_t, std::intptr_t l) override {
    const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(l);
    log_.push_back(name_ + " copydata " + std::to_string(cds ? cds->dwData : 0));
  }

 private:
  std::vector<std::string>& log_;
  std::string name_;
};

// Row-major lookup without a range check, so tests assert the vector's size first. With w = 400,
// (10, 10) is element 4010.
DWORD At(const std::vector<DWORD>& px, int w, int x, int y) { return px[static_cast<std::size_t>(y * w + x)]; }

const EngineIntervals kSlow{1000, 1000};  // the tests present by hand

TEST(Engine, PlainModeComposesBackgroundsAndPartialRedraws) {
  Host host(20, 20, 400, 300);
  Engine e(GetModuleHandleA(nullptr), host.hwnd, RECT{0, 0, 400, 300}, "plain", false, kSlow);
  ASSERT_TRUE(e.HasDevice());
  EXPECT_FALSE(GetWindowLongPtrA(host.hwnd, GWL_EXSTYLE) & WS_EX_LAYERED);
  Layer red(e.root(), Rect{10, 10, 60, 60});
  red.SetBackgroundColor(1, 0, 0, 1);
  Layer blue(&red, Rect{20, 20, 40, 40});  // at (30, 30) in the root
  // 1.2 is above the normal range on purpose: the expected 0xFF below shows that the component
  // saturates instead of wrapping.
  blue.SetBackgroundColor(0, 0, 1.2f, 1);
  red.UpdateLayer(nullptr);
  auto px = e.ReadPicture();
  ASSERT_EQ(px.size(), 400u * 300);
  // Right and bottom edges are exclusive, so 59 is the last red pixel and 60 is background. The
  // mask drops alpha, leaving only the colour to compare.
  EXPECT_EQ(At(px, 400, 10, 10) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(At(px, 400, 59, 59) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(At(px, 400, 60, 60) & 0xFFFFFF, 0u);
  EXPECT_EQ(At(px, 400, 30, 30) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(At(px, 400, 9, 30) & 0xFFFFFF, 0u);
  // A partial redraw: only the dirty rectangle is recomposed.
  red.SetBackgroundColor(0, 1, 0, 1);
  // Given in the layer's own coordinates, so it covers 10 to 14 in the root. (12, 12) turns green,
  // while (16, 16) keeps the old red although the layer's colour has already changed.
  const Rect corner{0, 0, 5, 5};
  red.UpdateLayer(&corner);
  px = e.ReadPicture();
  EXPECT_EQ(At(px, 400, 12, 12) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(At(px, 400, 16, 16) & 0xFFFFFF, 0xFF0000u);
  // Composing marks the picture as not yet shown; presenting clears the mark.
  EXPECT_TRUE(e.dirty());
  e.OnPresentTimer();
  EXPECT_FALSE(e.dirty());
  EXPECT_TRUE(e.SnapShot(RK_TEST_ARTIFACTS "engine2d_plain.png"));
}

// The back buffer's pixels (top row first).
std::vector<DWORD> BackBuffer(IDirect3DDevice9* d) {
  std::vector<DWORD> out;
  IDirect3DSurface9* back = nullptr;
  IDirect3DSurface9* mem = nullptr;
  D3DSURFACE_DESC desc{};
  // Each step runs only if the one before succeeded, and any failure gives an empty result. The
  // copy uses the back buffer's own size and format, as GetRenderTargetData requires. Both
  // pointers start null so that the releases at the end fit whichever step failed.
  if (SUCCEEDED(d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back)) && SUCCEEDED(back->GetDesc(&desc)) &&
      SUCCEEDED(d->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &mem, nullptr)) &&
      SUCCEEDED(d->GetRenderTargetData(back, mem))) {
    D3DLOCKED_RECT lr{};
    if (SUCCEEDED(mem->LockRect(&lr, nullptr, D3DLOCK_READONLY))) {
      for (UINT y = 0; y < desc.Height; ++y) {
        const auto* row = reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(lr.pBits) + y * lr.Pitch);
        out.insert(out.end(), row, row + desc.Width);
      }
      mem->UnlockRect();
    }
  }
  if (mem) mem->Release();
  if (back) back->Release();
  return out;
}

TEST(Engine, PlainPresentationShowsTheComposedPictureTexelForTexel) {
  Host host(20, 20, 200, 120);
  std::vector<DWORD> shown;
  EngineSeams seams;
  // Copies the back buffer when the engine calls this hook during presentation. The lambda writes
  // to shown by reference, so shown is declared before the engine and outlives it.
  seams.presenting = [&](IDirect3DDevice9* d) { shown = BackBuffer(d); };
  Engine e(GetModuleHandleA(nullptr), host.hwnd, RECT{0, 0, 200, 120}, "plain", false, kSlow, seams);
  ASSERT_TRUE(e.HasDevice());
  // One-pixel stripes: any filtering or half-pixel shift of the copy would mix them.
  std::vector<std::unique_ptr<Layer>> stripes;
  // Stripes sit on the even columns only, leaving the odd ones as black background.
  for (int x = 0; x < 200; x += 2) {
    stripes.push_back(std::make_unique<Layer>(e.root(), Rect{x, 0, x + 1, 120}));
    // Neighbouring stripes get different colours. x = 4 gives red 0 and blue 0, so green; x = 6
    // gives red 1 and blue 1, so white. Both are checked below, with the empty column 5 between
    // them.
    stripes.back()->SetBackgroundColor(x % 4 ? 1.0f : 0.0f, 1, x % 3 ? 0.0f : 1.0f, 1);
  }
  e.root()->UpdateLayer(nullptr);
  e.OnPresentTimer();
  const auto composed = e.ReadPicture();
  ASSERT_EQ(shown.size(), composed.size());
  std::size_t differ = 0;
  // Adds one for each pixel whose colour differs. Alpha is masked out on both sides.
  for (std::size_t i = 0; i < shown.size(); ++i) differ += (shown[i] & 0xFFFFFF) != (composed[i] & 0xFFFFFF);
  EXPECT_EQ(differ, 0u);
  EXPECT_EQ(At(shown, 200, 4, 7) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(At(shown, 200, 6, 7) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(At(shown, 200, 5, 7) & 0xFFFFFF, 0u);
}

TEST(Engine, LayeredModeBlendsPremultipliedIntoAHostSizedDibAndKeepsTheHost) {
  Host host(30, 40, 300, 200);
  RECT before{};
  GetWindowRect(host.hwnd, &before);
  // The engine area starts at (50, 40) inside the 300 x 200 host, so every engine coordinate below
  // is shifted by that much in the DIB.
  Engine e(GetModuleHandleA(nullptr), host.hwnd, RECT{50, 40, 250, 190}, "layered", true, kSlow);
  ASSERT_TRUE(e.HasDevice());
  EXPECT_TRUE(GetWindowLongPtrA(host.hwnd, GWL_EXSTYLE) & WS_EX_LAYERED);
  Layer half(e.root(), Rect{10, 10, 60, 60});
  // Half of 255 rounds to 0x80. Premultiplying scales the white by the same half, so all four
  // bytes come out as 0x80.
  half.SetBackgroundColor(1, 1, 1, 0.5f);
  Layer opaque(e.root(), Rect{100, 100, 120, 120});
  opaque.SetBackgroundColor(0, 1, 0, 1);
  half.UpdateLayer(nullptr);
  opaque.UpdateLayer(nullptr);
  e.OnPresentTimer();
  const SIZE s = e.DibSize();
  ASSERT_EQ(s.cx, 300);
  ASSERT_EQ(s.cy, 200);
  // The DIB is stored bottom row first, so y is flipped: for y = 50 the row is 200 - 1 - 50 = 149.
  auto dib = [&](int x, int y) { return e.DibBits()[(s.cy - 1 - y) * s.cx + x]; };
  EXPECT_EQ(dib(50 + 10, 40 + 10), 0x80808080u);  // 50 % white over transparent, premultiplied
  EXPECT_EQ(dib(50 + 59, 40 + 59), 0x80808080u);
  EXPECT_EQ(dib(50 + 100, 40 + 100), 0xFF00FF00u);
  EXPECT_EQ(dib(50 + 9, 40 + 10), 0u);
  EXPECT_EQ(dib(10, 10), 0u);  // outside the engine area
  RECT after{};
  // Updating a layered window can also move and resize it, so the position and width are compared
  // with those from before.
  GetWindowRect(host.hwnd, &after);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(after.right - after.left, 300);
  EXPECT_TRUE(e.SnapShot(RK_TEST_ARTIFACTS "engine2d_layered.png"));
}

TEST(Engine, InjectedCreateDeviceFailureShowsOneBoxAndStaysInert) {
  Host host(0, 0, 200, 100);
  std::vector<std::string> boxes;
  EngineSeams seams;
  seams.failureBox = [&](const std::string& t) { boxes.push_back(t); };
  seams.failCreateDevice = true;
  {
    // The inner scope destroys the engine before the boxes are counted, so a second message from
    // the timer call or the teardown would be caught as well.
    Engine e(GetModuleHandleA(nullptr), host.hwnd, RECT{0, 0, 200, 100}, "failing", true, kSlow, seams);
    EXPECT_FALSE(e.HasDevice());
    EXPECT_EQ(e.root(), nullptr);
    // The child window exists even without a device, so input can still arrive while root() is
    // null and must be ignored.
    SendMessageA(e.child(), WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
    e.OnPresentTimer();
    EXPECT_TRUE(e.ReadPicture().empty());
  }
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "CreateDevice() Failed: D3DERR_NOTAVAILABLE");
}

TEST(Engine, InjectedLossRecoversToTheSamePicture) {
  Host host(0, 0, 200, 100);
  std::vector<HRESULT> script;  // what the next TestCooperativeLevel calls report, then the real one
  EngineSeams seams;
  // Receives the real result and replaces it while the script has entries, taking one per call.
  // Once the script is empty the real state passes through, so the device works normally before
  // and after the staged loss.
  seams.cooperativeLevel = [&](HRESULT real) {
    if (script.empty()) return real;
    const HRESULT r = script.front();
    script.erase(script.begin());
    return r;
  };
  Engine e(GetModuleHandleA(nullptr), host.hwnd, RECT{0, 0, 200, 100}, "loss", true, kSlow, seams);
  ASSERT_TRUE(e.HasDevice());
  Layer l(e.root(), Rect{5, 5, 50, 50});
  l.SetBackgroundColor(1, 0.5f, 0, 0.75f);
  l.UpdateLayer(nullptr);
  const auto before = e.ReadPicture();
  // The first timer call meets DEVICELOST and leaves the engine lost; the next meets
  // DEVICENOTRESET, which starts the recovery. The later check for an empty script shows that both
  // were consumed.
  script = {D3DERR_DEVICELOST, D3DERR_DEVICENOTRESET};
  e.OnPresentTimer();
  EXPECT_TRUE(e.IsDeviceLost());
  l.UpdateLayer(nullptr);  // nothing composes while lost
  EXPECT_TRUE(e.ReadPicture().empty());
  e.OnPresentTimer();      // the recovery: a new device, its surfaces, a full redraw
  EXPECT_TRUE(script.empty());
  EXPECT_FALSE(e.IsDeviceLost());
  ASSERT_TRUE(e.HasDevice());
  // Compares every pixel including alpha. The layer keeps its rectangle and colour through the
  // loss, so the redraw needs nothing from the test.
  EXPECT_EQ(e.ReadPicture(), before);
}

TEST(Engine, InputReachesOnlyItsOwnEngine) {
  Host h1(0, 0, 200, 100), h2(0, 150, 200, 100);
  Engine a(GetModuleHandleA(nullptr), h1.hwnd, RECT{0, 0, 200, 100}, "a", false, kSlow);
  Engine b(GetModuleHandleA(nullptr), h2.hwnd, RECT{0, 0, 200, 100}, "b", false, kSlow);
  ASSERT_TRUE(a.HasDevice() && b.HasDevice());
  std::vector<std::string> log;
  Clicks la(a.root(), Rect{10, 10, 50, 50}, log, "a");
  Clicks lb(b.root(), Rect{10, 10, 50, 50}, log, "b");
  // The press is at (20, 25) and the release at (21, 25). The logged 11,15 is the release point
  // minus the layer's origin (10, 10), so a click is reported on release and in layer coordinates.
  SendMessageA(a.child(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 25));
  SendMessageA(a.child(), WM_LBUTTONUP, 0, MAKELPARAM(21, 25));
  EXPECT_EQ(GetFocus(), a.child());  // a press gives the child window the keyboard focus
  // No position comes with a key: it goes to the layer clicked before. 'K' is 75, the number in
  // the log.
  SendMessageA(a.child(), WM_KEYDOWN, 'K', 0);
  SendMessageA(b.child(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 30));
  SendMessageA(b.child(), WM_LBUTTONUP, 0, MAKELPARAM(30, 30));
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0], "a click 11,15");
  EXPECT_EQ(log[1], "a key 75");
  EXPECT_EQ(log[2], "b click 20,20");
  EXPECT_EQ(Engine::FromWindow(a.child()), &a);
  EXPECT_EQ(Engine::FromWindow(b.child()), &b);
}

TEST(Engine, HotKeysAndCopyData) {
  Host h(0, 0, 200, 100);
  Engine e(GetModuleHandleA(nullptr), h.hwnd, RECT{0, 0, 200, 100}, "keys", false, kSlow);
  ASSERT_TRUE(e.HasDevice());
  std::vector<std::string> log;
  // Held by pointer so that the test can destroy the layer while the engine is still running.
  auto layer = std::make_unique<Clicks>(e.root(), Rect{0, 0, 10, 10}, log, "l");
  // Modifiers go in the high byte and the key in the low one: control 2 and alt 1 give 3, so with
  // 'J' the value is 0x034A. The same layer and id are refused a second time.
  ASSERT_TRUE(e.scene().RegistHotKey(layer.get(), 7, (MOD_CONTROL | MOD_ALT) << 8 | 'J'));
  EXPECT_FALSE(e.scene().RegistHotKey(layer.get(), 7, (MOD_CONTROL | MOD_ALT) << 8 | 'J'));
  // The system id is the atom of "<address>+7" plus 0x4000.
  char name[32];
  // Built while the layer is alive, because the name contains its address; the text is needed
  // again after the layer is gone.
  std::snprintf(name, sizeof name, "%08X+%d", static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(layer.get())), 7);
  const ATOM atom = GlobalFindAtomA(name);
  ASSERT_NE(atom, 0);
  // The message is sent directly, so no real key press is needed. wParam carries the system id,
  // which the engine must map back to the layer and its own id 7.
  SendMessageA(e.child(), WM_HOTKEY, (atom + 0x4000) & 0xFFFF, 0);
  COPYDATASTRUCT cds{42, 0, nullptr};
  SendMessageA(e.child(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0], "l hotkey 7");
  EXPECT_EQ(log[1], "l copydata 42");
  layer.reset();  // destruction unregisters the hot key and deletes its atom
  EXPECT_EQ(GlobalFindAtomA(name), 0);
  EXPECT_EQ(e.scene().HotKeyCount(), 0u);
}

}  // namespace
}  // namespace rk::e2d::win
