// LumoGameEngine.dll as a game module sees it: this program includes only the public headers and
// links the import library. Engines in host windows, layers with images and text, a button clicked
// by real mouse input, check boxes and radios, a dialog and message boxes answered, device loss and
// recovery, a resize, render-to-image; exact pixels of the composed picture and the layered DIB.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine2d/include/LumoGameEngine.h"
#include "engine2d/TilePack.h"  // the packing tool's builder, for the store's fixture
#include "engine2d/include/LumoTestHooks.h"

namespace {

// A bare top-level window for an engine to live in. WS_POPUP without a border makes the client
// area exactly w x h, so engine coordinates can be checked against it. Tests declare it before the
// engine, so it is destroyed after the engine.
struct Host {
  HWND hwnd = nullptr;
  Host(int x, int y, int w, int h) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "RkLumoApiHost";
    // The result is ignored on purpose of reuse: for the second and later hosts the class is
    // already registered, the call fails, and CreateWindowExA finds the first registration.
    RegisterClassA(&wc);
    hwnd = CreateWindowExA(0, "RkLumoApiHost", "host", WS_POPUP | WS_VISIBLE, x, y, w, h, nullptr, nullptr,
                           wc.hInstance, nullptr);
  }
  ~Host() { DestroyWindow(hwnd); }
};

// Runs the message loop of this thread until done() holds, or gives up after ten seconds. done()
// is asked before any message is handled and again after each drained queue, so it may itself send
// input, as the message box test does.
bool PumpUntil(const std::function<bool()>& done) {
  const ULONGLONG deadline = GetTickCount64() + 10000;
  while (!done()) {
    if (GetTickCount64() > deadline) return false;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    // Sleeps until input arrives, but at most 10 ms, so that a condition that changes without a
    // message is still noticed.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return true;
}

// One colour per frame of a w x h image of across x down frames.
bool SaveFrames(IDirect3DDevice9* dev, const std::string& path, UINT w, UINT h, UINT across, UINT down,
                const std::vector<DWORD>& colours) {
  IDirect3DTexture9* t = nullptr;
  // A managed texture without usage flags can be locked directly, so no staging surface is needed.
  if (FAILED(dev->CreateTexture(w, h, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr))) return false;
  D3DLOCKED_RECT lr{};
  t->LockRect(0, &lr, nullptr, 0);
  for (UINT y = 0; y < h; ++y) {
    // Pitch is in bytes and may be larger than w * 4, so each row is found from the byte pointer
    // before the cast to pixels.
    auto* row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch);
    for (UINT x = 0; x < w; ++x) {
      // Frames count row by row. In a 30x30 image of 3x3 frames, the pixel (25, 12) is in frame
      // (12 / 10) * 3 + 25 / 10 = 5. The size must divide evenly by the frame counts, or the last
      // pixels get a frame number past the end. The modulo lets a single colour fill all frames.
      const UINT frame = (y / (h / down)) * across + x / (w / across);
      row[x] = colours[frame % colours.size()];
    }
  }
  t->UnlockRect(0);
  const bool ok = SUCCEEDED(D3DXSaveTextureToFileA(path.c_str(), D3DXIFF_PNG, t, nullptr));
  t->Release();
  return ok;
}

// Returns the folder without the closing backslash; callers add their own separator.
std::string ExeFolder() {
  char exe[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, exe, MAX_PATH);
  std::string folder(exe);
  folder.resize(folder.find_last_of('\\'));
  return folder;
}

// One grey per button state, indexed by frame: the tests look for 0 as normal, 3 as released and 4
// as disabled. All differ, so one pixel tells which frame was drawn.
const std::vector<DWORD> kStates = {0xFF101010, 0xFF202020, 0xFF303030, 0xFF404040, 0xFF505050};
// The nine parts of a stretched background, row by row: 0 is the top-left corner, 4 the centre, 8
// the bottom-right corner.
const std::vector<DWORD> kNine = {0xFF800000, 0xFF008000, 0xFF000080, 0xFF808000, 0xFF202020,
                                  0xFF008080, 0xFF800080, 0xFF404040, 0xFFC0C0C0};

// The widgets' textures in <exe folder>\TovraGameUIEngine\Texture\, drawn with an engine's device.
class Textures : public ::testing::Environment {
 public:
  // Runs once before the first test. An ASSERT that fails here leaves the function at once, so the
  // files after it are not written.
  void SetUp() override {
    const std::string dir = ExeFolder() + "\\TovraGameUIEngine";
    CreateDirectoryA(dir.c_str(), nullptr);
    CreateDirectoryA((dir + "\\Texture").c_str(), nullptr);
    const std::string t = dir + "\\Texture\\";
    Host host(0, 0, 64, 64);
    // This engine only lends its device for making textures and is gone when SetUp returns, before
    // any test creates its own.
    Lumo maker(GetModuleHandleA(nullptr), host.hwnd, CRect(0, 0, 64, 64), "textures", false);
    IDirect3DDevice9* d = maker.GetDevice();
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(SaveFrames(d, t + "DlgBg.png", 30, 30, 3, 3, kNine));
    ASSERT_TRUE(SaveFrames(d, t + "MessageBoxBg.png", 24, 24, 3, 3, kNine));
    ASSERT_TRUE(SaveFrames(d, t + "MessageBoxTopTex.png", 100, 12, 1, 1, {0xFFE0A000}));
    ASSERT_TRUE(SaveFrames(d, t + "MsgIconInfo.png", 24, 24, 1, 1, {0xFF2060E0}));
    ASSERT_TRUE(SaveFrames(d, t + "MsgIconAsk.png", 24, 24, 1, 1, {0xFF20E060}));
    // Five frames below each other, 60x20 each; the button test relies on that frame size for its
    // rectangle.
    for (const char* name : {"btOk.png", "btCancel.png", "btYes.png", "btNo.png", "checked.png", "unchecked.png"}) {
      ASSERT_TRUE(SaveFrames(d, t + name, 60, 100, 1, 5, kStates));
    }
    // The radio pictures lie the other way, five 20x20 frames side by side. The selected and
    // unselected sets share no colour, so a pixel shows both the check and the state.
    ASSERT_TRUE(SaveFrames(d, t + "radiosel.png", 100, 20, 5, 1, kStates));
    ASSERT_TRUE(SaveFrames(d, t + "radiounsel.png", 100, 20, 5, 1, {0xFF600000, 0xFF610000, 0xFF620000, 0xFF630000,
                                                                      0xFF640000}));
    ASSERT_TRUE(SaveFrames(d, t + "tile30x20.png", 30, 20, 1, 1, {0xFF00C0FF}));
    // A picture only the game-data store has: <exe folder>\Packed\frames.png in TileVault\test.pak
    // (the pack written with the store's own builder, as the packing tool does).
    const std::string made = ExeFolder() + "\\packed_source.png";
    // Three frames of 10x20 in red, green and blue, so the frame split can be recognised after
    // loading.
    ASSERT_TRUE(SaveFrames(d, made, 30, 20, 3, 1, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF}));
    std::string png;
    if (std::FILE* f = std::fopen(made.c_str(), "rb")) {
      char buf[4096];
      for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) png.append(buf, n);
      std::fclose(f);
    }
    DeleteFileA(made.c_str());
    ASSERT_FALSE(png.empty());
    const std::string vault = ExeFolder() + "\\TileVault";
    CreateDirectoryA(vault.c_str(), nullptr);
    // The stored name differs from the requested "\packed\frames.png" in slash and letter case, so
    // finding it also shows that the store's lookup ignores both.
    const std::string pack = rk::e2d::TilePack::Build({{"Packed/FRAMES.png", png}});
    std::FILE* f = std::fopen((vault + "\\test.pak").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(pack.data(), 1, pack.size(), f);
    std::fclose(f);
  }
};
// Registered while the program's globals are set up, that is before RUN_ALL_TESTS. GoogleTest
// takes ownership of the environment and deletes it, so the pointer is not freed here.
const auto* const kTextures = ::testing::AddGlobalTestEnvironment(new Textures);

// Builds on the engine's own base folder, which has to be the exe folder for the files written in
// SetUp to be found.
std::string TexturePath(const char* file) { return std::string(g_szBaseDirect) + "\\TovraGameUIEngine\\Texture\\" + file; }

// Reads the composed picture in two calls: the first, without a buffer, returns the number of
// pixels, the second fills a vector of that size. An engine without a device reports 0 and gives
// an empty vector.
std::vector<DWORD> Picture(Lumo& e) {
  std::vector<DWORD> px(static_cast<std::size_t>(LumoTestReadPicture(&e, nullptr, 0)));
  LumoTestReadPicture(&e, px.data(), static_cast<int>(px.size()));
  return px;
}

// Drops the alpha byte, so expected colours are written as 0xRRGGBB. w must be the picture's
// width; at() throws past the end of the picture, but an x beyond w lands silently in the next
// row.
DWORD Rgb(const std::vector<DWORD>& px, int w, int x, int y) { return px.at(static_cast<std::size_t>(y * w + x)) & 0xFFFFFF; }

// A game's layer: draws a tiled image and a line of Chinese text, hears clicks and box answers.
class GameLayer : public LumoLayer {
 public:
  GameLayer(iLumoLayer* parent, const CRect& r) : LumoLayer(parent, r, D3DXCOLOR(0, 0, 0, 0)) {}
  void OnDraw() override {
    // 70x50 is deliberately no multiple of the 30x20 tile: two full columns and a 10 wide rest,
    // two full rows and a 10 high rest.
    if (tile) DrawImage(tile, CRect(0, 0, 70, 50), nullptr, 255);
    if (font) {
      RECT r{0, 60, 200, 90};
      DrawTextA(font, "中文 Lumo", -1, &r, 0, 0xFFFFFFFF);
    }
  }
  // Writes the message to the log and then passes it to the base class, so the normal handling
  // still takes place. The coordinates are logged as they arrive, relative to the sender.
  void OnMessage(iLumoLayer* sender, UINT msg, WPARAM w, LPARAM l) override {
    if (msg == LUMO_MSG_HITPRESSED) {
      const POINTS p = MAKEPOINTS(l);
      log.push_back("pressed at " + std::to_string(p.x) + "," + std::to_string(p.y));
    }
    if (msg == LUMO_MSG_CLICKED) {
      const POINTS p = MAKEPOINTS(l);
      log.push_back("clicked by " + std::string(sender ? sender->GetTypeName() : "?") + " at " + std::to_string(p.x) +
                    "," + std::to_string(p.y));
    }
    LumoLayer::OnMessage(sender, msg, w, l);
  }
  void OnMsgBoxBtYes(int id) override { log.push_back("yes " + std::to_string(id)); }
  void OnMsgBoxBtNo(int id) override { log.push_back("no " + std::to_string(id)); }
  void OnMsgBoxBtOk(int id) override { log.push_back("ok " + std::to_string(id)); }
  void OnKeyDown(WPARAM w, LPARAM) override { log.push_back("key " + std::to_string(w)); }
  void OnHotKey(int id) override { log.push_back("hotkey " + std::to_string(id)); }
  void OnCopyData(WPARAM, LPARAM l) override {
    const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(l);
    log.push_back("copydata " + std::to_string(cds ? cds->dwData : 0));
  }
  // Both pointers are borrowed, not owned; while one is null, OnDraw leaves that part out.
  iLumoImage* tile = nullptr;
  LumoFont* font = nullptr;
  std::vector<std::string> log;
};

TEST(LumoApi, PlainEngineDrawsLayersImagesAndText) {
  Host host(10, 10, 400, 300);
  Lumo e(GetModuleHandleA(nullptr), host.hwnd, CRect(0, 0, 400, 300), "plain", false);
  ASSERT_NE(e.GetDevice(), nullptr);
  ASSERT_NE(e.GetBackLayer(), nullptr);
  EXPECT_TRUE(e.MachWND(e.GetWnd()));
  EXPECT_EQ(e.GetParentWnd(), host.hwnd);
  EXPECT_EQ(e.GetBackRect(), CRect(0, 0, 400, 300));
  LumoLayer red(e.GetBackLayer(), CRect(300, 10, 350, 60), D3DXCOLOR(1, 0, 0, 1));
  GameLayer game(e.GetBackLayer(), CRect(20, 20, 220, 120));
  // Indexes count from the top, and a new layer goes in at 0, which pushes the older red one to 1.
  EXPECT_EQ(e.GetBackLayer()->GetSubLayerIndex(&game), 0);  // the newest is on top
  EXPECT_EQ(e.GetBackLayer()->GetSubLayerIndex(&red), 1);
  EXPECT_TRUE(e.IsSubLayer(&game));
  game.tile = e.GetImage(TexturePath("tile30x20.png").c_str(), 1, 1);
  ASSERT_NE(game.tile, nullptr);
  EXPECT_EQ(e.GetImage(TexturePath("tile30x20.png").c_str(), 1, 1), game.tile);  // cached
  EXPECT_NE(e.GetImage(TexturePath("tile30x20.png").c_str(), 3, 1), game.tile);  // other frames: another
  EXPECT_EQ(game.tile->GetWidth(), 30);
  game.font = e.GetFont(12, 0, 600, 0, "宋体");
  ASSERT_NE(game.font, nullptr);
  EXPECT_EQ(e.GetFont(12, 0, 600, 0, "宋体"), game.font);
  EXPECT_EQ(e.GetImage(TexturePath("missing.png").c_str(), 1, 1), nullptr);
  // A file that is not on disk comes from the game-data store with its size and frames.
  iLumoImage* packed = e.GetImage((std::string(g_szBaseDirect) + "\\packed\\frames.png").c_str(), 3, 1);
  ASSERT_NE(packed, nullptr);
  EXPECT_EQ(packed->GetWidth(), 30);
  EXPECT_EQ(packed->GetFrameWidth(), 10);
  // Frame 2 starts at 2 * 10 = 20 pixels.
  EXPECT_EQ(packed->GetFrameX(2), 20u);
  LumoButton fromPack(e.GetBackLayer(), CPoint(360, 200), D3DXCOLOR(0, 0, 0, 0), packed);
  e.GetBackLayer()->UpdateLayer(nullptr);
  const auto px = Picture(e);
  ASSERT_EQ(px.size(), 400u * 300u);
  EXPECT_EQ(Rgb(px, 400, 300, 10), 0xFF0000u);
  // Right and bottom edges are exclusive: the rectangle ends at 350, 60, so 349, 59 is the last
  // red pixel and 350, 60 is already background.
  EXPECT_EQ(Rgb(px, 400, 349, 59), 0xFF0000u);
  EXPECT_EQ(Rgb(px, 400, 350, 60), 0u);
  EXPECT_EQ(Rgb(px, 400, 365, 205), 0xFF0000u);  // frame 0 of the packed picture
  EXPECT_EQ(Rgb(px, 400, 370, 205), 0u);         // 10 wide
  // Tiles of 30x20 over 70x50: full tiles and reduced remainders, nothing outside.
  for (int x : {0, 29, 30, 59, 60, 69}) EXPECT_EQ(Rgb(px, 400, 20 + x, 20), 0x00C0FFu) << x;
  // The layer itself is 200 wide, so this black pixel shows that the tiling stops at the 70 pixels
  // asked for and not at the layer's edge.
  EXPECT_EQ(Rgb(px, 400, 20 + 70, 20), 0u);
  EXPECT_EQ(Rgb(px, 400, 20 + 69, 20 + 49), 0x00C0FFu);
  EXPECT_EQ(Rgb(px, 400, 20 + 69, 20 + 50), 0u);
  int lit = 0;  // the text's pixels
  // The text's rectangle is 60 to 90 in the layer, and the layer starts at 20, so its rows in the
  // picture are 80 to 110.
  for (int y = 80; y < 110; ++y) {
    for (int x = 20; x < 220; ++x) lit += Rgb(px, 400, x, y) != 0;
  }
  // Glyph shapes depend on the installed font, so only a low minimum of lit pixels is asked for,
  // not an exact count.
  EXPECT_GT(lit, 40);
  e.SnapShot(RK_TEST_ARTIFACTS "engine2d_api_plain.png");
}

TEST(LumoApi, LayeredEngineBlendsIntoTheHostsDibAndKeepsTheHost) {
  Host host(30, 40, 300, 200);
  RECT before{};
  GetWindowRect(host.hwnd, &before);
  // The engine covers only part of the host: 200x150 pixels starting at 50, 40. Layer positions
  // count from there, while the DIB has the host's full 300x200.
  Lumo e(GetModuleHandleA(nullptr), host.hwnd, CRect(50, 40, 250, 190), "layered", true);
  ASSERT_NE(e.GetBackLayer(), nullptr);
  LumoLayer half(e.GetBackLayer(), CRect(10, 10, 60, 60), D3DXCOLOR(1, 1, 1, 0.5f));
  LumoLayer green(e.GetBackLayer(), CRect(100, 100, 120, 120), D3DXCOLOR(0, 1, 0, 1));
  half.UpdateLayer(nullptr);
  green.UpdateLayer(nullptr);
  LumoTestPresent(&e);
  SIZE s{};
  const DWORD* dib = LumoTestDib(&e, &s);
  ASSERT_NE(dib, nullptr);
  ASSERT_EQ(s.cx, 300);
  // The DIB is stored bottom row first. For y = 50 in a height of 200, the row in memory is 200 -
  // 1 - 50 = 149.
  auto at = [&](int x, int y) { return dib[(s.cy - 1 - y) * s.cx + x]; };
  // The layer's corner 10, 10 plus the engine's offset 50, 40 gives 60, 50. Premultiplied means
  // each colour channel is already scaled by the alpha: 255 * 0.5 gives 0x80 in all four bytes.
  EXPECT_EQ(at(60, 50), 0x80808080u);  // 50 % white over transparent, premultiplied
  EXPECT_EQ(at(150, 140), 0xFF00FF00u);
  // One pixel further left nothing is drawn, and the DIB stays fully transparent there.
  EXPECT_EQ(at(59, 50), 0u);
  RECT after{};
  GetWindowRect(host.hwnd, &after);
  // The engine's rectangle starts at 50, 40 within the host; it must not have been used to move
  // the host window itself.
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  e.SnapShot(RK_TEST_ARTIFACTS "engine2d_api_layered.png");
}

// Real mouse input: the cursor moves over the button and the left button goes down and up.
// Other test programs share the display: the host goes above every window first.
void ClickAt(HWND child, int x, int y) {
  // The engine's window is a child of the host, and only a top-level window can be raised above
  // those of other programs.
  HWND top = GetAncestor(child, GA_ROOT);
  SetWindowPos(top, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetForegroundWindow(top);
  POINT p{x, y};
  // The position is given in the child's client coordinates, but the cursor is placed in screen
  // coordinates.
  ClientToScreen(child, &p);
  SetCursorPos(p.x, p.y);
  INPUT in[2] = {};
  in[0].type = in[1].type = INPUT_MOUSE;
  in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  // Both events go in with one call, so no other input can slip between press and release. They
  // are only queued here: the caller has to pump messages before the click has any effect.
  SendInput(2, in, sizeof(INPUT));
}

TEST(LumoApi, ButtonClickedByRealMouseInputTellsItsParent) {
  Host host(0, 0, 300, 200);
  Lumo e(GetModuleHandleA(nullptr), host.hwnd, CRect(0, 0, 300, 200), "button", false);
  ASSERT_NE(e.GetBackLayer(), nullptr);
  GameLayer game(e.GetBackLayer(), CRect(0, 0, 300, 200));
  LumoButton bt(&game, CPoint(40, 30), D3DXCOLOR(0, 0, 0, 0), TexturePath("btOk.png").c_str(), DXBT_DOWN);
  RECT r{};
  bt.GetRect(r);
  EXPECT_EQ(CRect(r), CRect(40, 30, 100, 50));  // the frame's size: 60x20
  bt.SetText("0123456789012345678901234567890123456789");
  bt.SetTextColor(D3DXCOLOR(1, 1, 1, 1));
  // A new background must have the total size of the old one: 30x30 does not fit 60x100, so the
  // call is refused and the old picture stays.
  EXPECT_FALSE(bt.SetBg(TexturePath("DlgBg.png").c_str()));  // another total size
  ClickAt(e.GetWnd(), 45, 35);
  ASSERT_TRUE(PumpUntil([&] { return !game.log.empty(); }));
  // 45, 35 in the window less the button's corner 40, 30 gives 5, 5. The button does not give a
  // type name of its own, so the base name appears.
  EXPECT_EQ(game.log[0], "clicked by iLumoLayer at 5,5");
  EXPECT_EQ(bt.GetState(), DXBT_RELEASED);
  // Disabled: frame 4, the mouse changes nothing, clicks are not told.
  bt.EnableWindows(false);
  EXPECT_FALSE(bt.IsWindowEnabled());
  auto px = Picture(e);
  EXPECT_EQ(Rgb(px, 300, 41, 31), kStates[4] & 0xFFFFFF);
  // SendMessageA returns only after the window has handled the message, so the log can be checked
  // right afterwards without pumping.
  SendMessageA(e.GetWnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(45, 35));
  SendMessageA(e.GetWnd(), WM_LBUTTONUP, 0, MAKELPARAM(45, 35));
  EXPECT_EQ(game.log.size(), 1u);
  bt.EnableWindows(true);
  px = Picture(e);
  // Enabling goes back to the normal frame and does not keep the state from before the disabling.
  EXPECT_EQ(Rgb(px, 300, 41, 31), kStates[0] & 0xFFFFFF);
  // An engine's button without parent is a layer of that engine (its timers run), outside the tree.
  LumoButton lone(&e, POINT{0, 0}, D3DXCOLOR(0, 0, 0, 0), nullptr, TexturePath("btOk.png").c_str(), DXBT_DOWN);
  EXPECT_EQ(lone.GetMainPresent(), &e);
  EXPECT_EQ(lone.GetParentLayer(), nullptr);
  // SetTimer returns 0 when the timer was accepted.
  EXPECT_EQ(lone.SetTimer(1, 1, 10), 0);
  LumoImage missing(e, TexturePath("missing.png").c_str(), 1, 5);
  LumoButton empty(&game, CPoint(200, 100), D3DXCOLOR(0, 0, 0, 0), &missing);
  empty.GetRect(r);
  EXPECT_EQ(CRect(r), CRect(200, 100, 200, 100));  // a failed image gives a 0x0 button
  // The same size rule applies to a button whose image failed: it has no size that a 60x100
  // picture could match.
  EXPECT_FALSE(empty.SetBg(TexturePath("btOk.png").c_str()));
}

TEST(LumoApi, HitableImagesAndLabelsTakeTheirSizeAndTellPresses) {
  Host host(0, 0, 300, 200);
  Lumo e(GetModuleHandleA(nullptr), host.hwnd, CRect(0, 0, 300, 200), "hitable", false);
  ASSERT_NE(e.GetBackLayer(), nullptr);
  GameLayer game(e.GetBackLayer(), CRect(0, 0, 300, 200));
  LumoMouseHitableLayer picture(&game, CPoint(10, 10), TexturePath("tile30x20.png").c_str());
  RECT r{};
  picture.GetRect(r);
  // The position is given, the size comes from the image: 10 + 30 and 10 + 20.
  EXPECT_EQ(CRect(r), CRect(10, 10, 40, 30));
  LumoMouseHitableLayer missing(&game, CPoint(100, 100), TexturePath("missing.png").c_str());
  missing.GetRect(r);
  EXPECT_EQ(CRect(r), CRect(100, 100, 101, 101));  // stays 1x1 and draws nothing
  LumoFont* font = e.GetFont(12, 0, 0, 0, "宋体");
  LumoMouseHitableLayer label(&game, CPoint(50, 50), font, "链接", D3DXCOLOR(1, 1, 0, 1), D3DXCOLOR(0, 0, 1, 1));
  label.GetRect(r);
  // The label measures its text itself; asking for the extent separately keeps the check
  // independent of the font's real metrics.
  const CSize extent = LumoMouseHitableLayer::CalcTxtSize(&game, "链接", font);
  EXPECT_GT(extent.cx, 10);
  EXPECT_EQ(CRect(r), CRect(CPoint(50, 50), extent));
  SendMessageA(e.GetWnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(12, 15));
  SendMessageA(e.GetWnd(), WM_LBUTTONUP, 0, MAKELPARAM(12, 15));
  SendMessageA(e.GetWnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(51, 51));
  SendMessageA(e.GetWnd(), WM_LBUTTONUP, 0, MAKELPARAM(51, 51));
  // Each press is told once, relative to the layer's corner: 12, 15 less 10, 10 gives 2, 5. The
  // release adds no entry, neither a second press nor a click.
  EXPECT_EQ(game.log, (std::vector<std::string>{"pressed at 2,5", "pressed at 1,1"}));
  const auto px = Picture(e);
  EXPECT_EQ(Rgb(px, 300, 39, 29), 0x00C0FFu);
  EXPECT_EQ(Rgb(px, 300, 40, 30), 0u);
  int background = 0, ink = 0;  // the label: blue behind yellow text
  for (int y = 50; y < 50 + extent.cy; ++y) {
    for (int x = 50; x < 50 + extent.cx; ++x) {
      background += Rgb(px, 300, x, y) == 0x0000FFu;
      // Smoothed text mixes yellow with the blue behind it, so exact yellow would miss the edges.
      // The background has no red at all, which makes a red value above 0x60 a sign of text.
      ink += (Rgb(px, 300, x, y) >> 16) > 0x60;
    }
  }
  EXPECT_GT(background, extent.cx * extent.cy / 3);
  EXPECT_GT(ink, 10);
  e.SnapShot(RK_TEST_ARTIFACTS "engine2d_api_hitable.png");
}

// Logs each callback as group:checked, so the order in which radios change can be compared as a
// whole.
class RadioLog : public RadioCheckCallbacker {
 public:
  void OnRadioCheck(LumoRadio* r) override { log.push_back(std::to_string(r->GetGroup()) + ":" + std::to_string(r->GetChecked())); }
  std::vector<std::string> log;
};

TEST(LumoApi, CheckBoxAndRadioGroups) {
  Host host(0, 0, 300, 200);
  Lumo e(GetModuleHandleA(nullptr), host.hwnd, CRect(0, 0, 300, 200), "toggles", false);
  ASSERT_NE(e.GetBackLayer(), nullptr);
  GameLayer game(e.GetBackLayer(), CRect(0, 0, 300, 200));
  LumoCheckBox box(&game, CRect(10, 10, 70, 30), "box", nullptr, nullptr, false, false);
  EXPECT_STREQ(box.GetTypeName(), "LumoCheckBox");
  SendMessageA(e.GetWnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(15, 15));
  SendMessageA(e.GetWnd(), WM_LBUTTONUP, 0, MAKELPARAM(15, 15));
  EXPECT_EQ(box.GetChecked(), 1);
  ASSERT_EQ(game.log.size(), 1u);
  // Unlike the plain button, the check box gives its own type name to its parent.
  EXPECT_EQ(game.log[0], "clicked by LumoCheckBox at 5,5");
  box.SetCheck(0);
  EXPECT_EQ(game.log.size(), 1u);  // SetCheck tells nobody
  RadioLog cb;
  // a and b share group 7 and exclude each other; the third radio has the same parent but group 8,
  // so it must keep its check.
  LumoRadio a(&e, RECT{10, 50, 30, 70}, "a", 7, &game), b(&e, RECT{40, 50, 60, 70}, "b", 7, &game);
  LumoRadio other(&e, RECT{70, 50, 90, 70}, "c", 8, &game);
  for (LumoRadio* r : {&a, &b, &other}) r->RegistCheckCallbacker(&cb);
  a.SetCheck(1);
  other.SetCheck(1);
  // The two SetCheck calls above may have been logged too; from here on only the click counts.
  cb.log.clear();
  SendMessageA(e.GetWnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(45, 55));
  SendMessageA(e.GetWnd(), WM_LBUTTONUP, 0, MAKELPARAM(45, 55));
  // The radio that loses the check reports first, then the clicked one, so a listener that keeps
  // the last checked radio ends up with the right one.
  EXPECT_EQ(cb.log, (std::vector<std::string>{"7:0", "7:1"}));
  EXPECT_EQ(a.GetChecked(), 0);
  EXPECT_EQ(b.GetChecked(), 1);
  EXPECT_EQ(other.GetChecked(), 1);
  const auto px = Picture(e);
  EXPECT_EQ(Rgb(px, 300, 12, 52), 0x600000u);      // a: unselected, normal frame
  // After the click the mouse button is up again, which leaves b in the released state, frame 3 of
  // the selected picture.
  EXPECT_EQ(Rgb(px, 300, 42, 52), kStates[3] & 0xFFFFFF);  // b: selected, released frame
}

TEST(LumoApi, MessageBoxesLockAndAreAnswered) {
  Host host(0, 0, 600, 300);
  Lumo e(GetModuleHandleA(nullptr), host.hwnd, CRect(0, 0, 600, 300), "boxes", false);
  ASSERT_NE(e.GetBackLayer(), nullptr);
  GameLayer game(e.GetBackLayer(), CRect(0, 0, 600, 300));
  LumoLayer beside(e.GetBackLayer(), CRect(0, 0, 20, 20), D3DXCOLOR(0, 0, 1, 1));
  // PopMsgBox gives back the id of the accepted box. The -1 here is the id that was passed in, not
  // an error; the refused duplicate of a waiting id gives 0.
  EXPECT_EQ(game.PopMsgBox("第一个问题?", MsgBtYesNo, MsgIconQuestion, -1), -1);
  EXPECT_EQ(game.PopMsgBox("再来一个", MsgBtOk, MsgIconInformation, 5), 5);
  EXPECT_EQ(game.PopMsgBox("重复", MsgBtOk, MsgIconNone, 5), 0);
  // The lock is on an engine layer of the box (not an exported one): wait until input is confined
  // and the second box has popped on top (its information icon at full scale in the middle).
  ASSERT_TRUE(PumpUntil([&] {
    // The click falls on the layer in the corner, which lies above the game layer. As long as no
    // box confines the input it takes the focus, so the focus tells whether the lock works.
    SendMessageA(e.GetWnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageA(e.GetWnd(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    // Only the second box has the information icon, and the question icon is green, so this colour
    // also shows which of the two boxes is on top.
    return e.GetFocusLayer() != &beside && Rgb(Picture(e), 600, 65 + 45 + 2, 65 + 58 + 2) == 0x2060E0u;
  }));
  e.SnapShot(RK_TEST_ARTIFACTS "engine2d_api_msgbox.png");
  // Enter answers the top box (5, Ok); then the first one is locked again and "n" answers No.
  ASSERT_TRUE(PumpUntil([&] {
    // The key is sent again in each round, because a box that has not finished popping may not
    // answer yet. The log is looked at right after each key, so the loop stops with the first
    // answer and no extra Enter goes to the next box.
    SendMessageA(e.GetWnd(), WM_CHAR, 13, 0);
    return !game.log.empty();
  }));
  EXPECT_EQ(game.log[0], "ok 5");
  ASSERT_TRUE(PumpUntil([&] {
    SendMessageA(e.GetWnd(), WM_CHAR, 'n', 0);
    return game.log.size() >= 2;
  }));
  EXPECT_EQ(game.log[1], "no -1");
  // Neither the repeated keys nor the refused duplicate has produced a further answer.
  EXPECT_EQ(game.log.size(), 2u);
  // With no box waiting, the input reaches the other layers again.
  ASSERT_TRUE(PumpUntil([&] {
    SendMessageA(e.GetWnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageA(e.GetWnd(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    // The same click as before now gives the corner layer the focus, which means that the lock
    // went away with the last box.
    return e.GetFocusLayer() == &beside;
  }));
}

class Panel : public LumoDialog2 {
 public:
  using LumoDialog2::LumoDialog2;
  // Counts instead of setting a flag, so a second call would be noticed too.
  void OnPoped() override { ++poped; }
  int poped = 0;
};

TEST(LumoApi, DialogSlidesToTheCentreAndPops) {
  Host host(0, 0, 400, 300);
  Lumo e(GetModuleHandleA(nullptr), host.hwnd, CRect(0, 0, 400, 300), "dialog", false);
  ASSERT_NE(e.GetBackLayer(), nullptr);
  Panel panel(e.GetBackLayer(), CRect(0, 0, 120, 90), nullptr);
  panel.ShowToCenterFromTop();
  ASSERT_TRUE(PumpUntil([&] {
    RECT r{};
    panel.GetRect(r);
    // The centre for 120x90 in 400x300: (400 - 120) / 2 = 140 and (300 - 90) / 2 = 105.
    return r.left == 140 && r.top == 105;
  }));
  const auto px = Picture(e);
  EXPECT_EQ(Rgb(px, 400, 140, 105), kNine[0] & 0xFFFFFF);    // top-left corner
  EXPECT_EQ(Rgb(px, 400, 200, 150), kNine[4] & 0xFFFFFF);    // centre
  // The last pixel inside is 140 + 119 = 259 and 105 + 89 = 194. The three checks show that the
  // corners keep their places when the 30x30 picture is spread over the panel.
  EXPECT_EQ(Rgb(px, 400, 259, 194), kNine[8] & 0xFFFFFF);    // bottom-right corner
  e.SnapShot(RK_TEST_ARTIFACTS "engine2d_api_dialog.png");
  Panel pop(e.GetBackLayer(), CRect(0, 0, 60, 60), nullptr);
  pop.PopFromCenter();
  ASSERT_TRUE(PumpUntil([&] { return pop.poped == 1; }));
  D3DXMATRIX m;
  EXPECT_FALSE(pop.GetTransform(m));  // no transform once popped
}

// Stands in for the device's state and for the error box. The functions are static because the
// seams take plain function pointers; user carries the object back to them. It must live at least
// as long as the engine that was given it.
struct Faults {
  std::vector<HRESULT> script;
  std::vector<std::string> boxes;
  static HRESULT Coop(HRESULT real, void* user) {
    auto* f = static_cast<Faults*>(user);
    // Each question uses up one scripted answer; once the script is empty the device's real state
    // goes through, so a test only scripts the faulty stretch.
    if (f->script.empty()) return real;
    const HRESULT r = f->script.front();
    f->script.erase(f->script.begin());
    return r;
  }
  static void Box(const char* text, void* user) { static_cast<Faults*>(user)->boxes.push_back(text); }
};

TEST(LumoApi, DeviceLossRecoversTheSamePictureAndRenderedImages) {
  Host host(0, 0, 200, 100);
  Faults faults;
  const LumoTestSeams seams{&Faults::Box, &faults, FALSE, &Faults::Coop};
  // The seams are needed only while the engine is constructed and are taken back right after. The
  // script set further down still reaches this engine, so it works with those it got at
  // construction.
  LumoTestSetSeams(&seams);
  Lumo e(GetModuleHandleA(nullptr), host.hwnd, CRect(0, 0, 200, 100), "loss", true);
  LumoTestSetSeams(nullptr);
  ASSERT_NE(e.GetBackLayer(), nullptr);
  // A rendered image: a 20x20 blank filled green and drawn by a layer.
  LumoImage canvas(e, 20, 20);
  ASSERT_EQ(canvas.GetImageFrom(), LumoImageBlank);
  {
    // The inner block ends the render object before any layer draws the canvas.
    LumoRender render(e);
    ASSERT_TRUE(render.BeginRender(canvas));
    render.Clear(0xFF00FF00, nullptr);
    render.EndRender();
  }
  class Drawn : public LumoLayer {
   public:
    Drawn(iLumoLayer* p, iLumoImage* i) : LumoLayer(p, CRect(100, 10, 140, 50), D3DXCOLOR(0, 0, 0, 0)), image(i) {}
    void OnDraw() override { DrawImage(image, POINT{0, 0}, nullptr, 255); }
    iLumoImage* image;
  } drawn(e.GetBackLayer(), &canvas);
  LumoLayer l(e.GetBackLayer(), CRect(5, 5, 50, 50), D3DXCOLOR(1, 0.5f, 0, 0.75f));
  e.GetBackLayer()->UpdateLayer(nullptr);
  const auto before = Picture(e);
  // The canvas starts at the layer's corner 100, 10 and is 20 wide, so 105, 10 lies inside it.
  EXPECT_EQ(before.at(10 * 200 + 105), 0xFF00FF00u);
  // Two presents, two answers: the first finds the device lost, the second finds it ready to be
  // reset and recovers it. The empty script further down shows that both were really asked for.
  faults.script = {D3DERR_DEVICELOST, D3DERR_DEVICENOTRESET};
  LumoTestPresent(&e);
  EXPECT_TRUE(e.IsDeviceLost());
  // An image made while the device is lost has its size at once and draws after the recovery.
  LumoImage late(e, TexturePath("tile30x20.png").c_str(), 1, 1);
  EXPECT_EQ(late.GetWidth(), 30);
  EXPECT_EQ(late.GetHeight(), 20);
  LumoTestPresent(&e);
  EXPECT_FALSE(e.IsDeviceLost());
  EXPECT_TRUE(faults.script.empty());
  // The whole picture is compared, so the canvas must have its green back as well, although its
  // content came from a render and not from a file.
  EXPECT_EQ(Picture(e), before);
  EXPECT_TRUE(faults.boxes.empty());
  Drawn lateLayer(e.GetBackLayer(), &late);
  // The class always starts at 100, 10 with 40x40 pixels; the move to 150, 60 puts 160, 70 inside
  // the 30x20 tile.
  lateLayer.SetPos(POINT{150, 60});
  EXPECT_EQ(Picture(e).at(70 * 200 + 160), 0xFF00C0FFu);
}

TEST(LumoApi, FailedDeviceShowsOneBoxAndStaysInert) {
  Host host(0, 0, 200, 100);
  Faults faults;
  // TRUE makes the creation of the device fail; no scripted device states are needed here, so that
  // function stays null.
  const LumoTestSeams seams{&Faults::Box, &faults, TRUE, nullptr};
  LumoTestSetSeams(&seams);
  {
    Lumo e(GetModuleHandleA(nullptr), host.hwnd, CRect(0, 0, 200, 100), "failing", true);
    LumoTestSetSeams(nullptr);
    EXPECT_EQ(e.GetBackLayer(), nullptr);
    EXPECT_EQ(e.GetDevice(), nullptr);
    EXPECT_EQ(e.GetImage(TexturePath("btOk.png").c_str(), 1, 5), nullptr);
    // The engine has a window even without a device, so input and presents can still arrive and
    // must find nothing to work on.
    SendMessageA(e.GetWnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    LumoTestPresent(&e);
    EXPECT_EQ(LumoTestReadPicture(&e, nullptr, 0), 0);
  }
  // Counted after the engine is gone: construction, the calls in between and destruction together
  // may show one box only.
  ASSERT_EQ(faults.boxes.size(), 1u);
  EXPECT_EQ(faults.boxes[0], "CreateDevice() Failed: D3DERR_NOTAVAILABLE");
}

// A layer deleted by its own handler, and layers, images and renders that outlive their engine.
TEST(LumoApi, LayersMayGoInTheirHandlersAndOutliveTheEngine) {
  // The owners are declared outside the block, so their objects outlive the engine created inside
  // it. The host comes first and goes last.
  Host host(0, 0, 200, 100);
  std::unique_ptr<LumoLayer> survivor;
  std::unique_ptr<LumoImage> image;
  std::unique_ptr<LumoRender> render;
  {
    Lumo e(GetModuleHandleA(nullptr), host.hwnd, CRect(0, 0, 200, 100), "outlive", false);
    ASSERT_NE(e.GetBackLayer(), nullptr);
    class SelfDeleting : public LumoLayer {
     public:
      using LumoLayer::LumoLayer;
      // The engine calls this from its own mouse handling and must not touch the layer once the
      // handler has returned. For the same reason the layer is made with a plain new: no other
      // owner may delete it again.
      void OnLeftClick(UINT, POINTS) override { delete this; }
    };
    auto* doomed = new SelfDeleting(e.GetBackLayer(), CRect(0, 0, 50, 50), D3DXCOLOR(1, 0, 0, 1));
    EXPECT_EQ(e.GetBackLayer()->GetSubLayerIndex(doomed), 0);
    SendMessageA(e.GetWnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageA(e.GetWnd(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    // The layer's destructor has to take it out of its parent's list, or the next drawing would
    // follow a dangling pointer.
    EXPECT_TRUE(e.GetBackLayer()->GetSUbLayer().empty());
    survivor = std::make_unique<LumoLayer>(e.GetBackLayer(), CRect(0, 0, 10, 10), D3DXCOLOR(0, 1, 0, 1));
    // The box is never answered, so the engine goes away while one is still waiting.
    EXPECT_EQ(survivor->PopMsgBox("留下", MsgBtOk, MsgIconNone, 3), 3);
    image = std::make_unique<LumoImage>(e, 8, 8);
    render = std::make_unique<LumoRender>(e);
    EXPECT_GT(Lumo::GetVideoCardAllMem(), 0u);  // from WMI; Wine reports the adapter's memory
    EXPECT_EQ(Lumo::GetVideoCardAllMem(), Lumo::GetVideoCardAllMem());  // COM security set once is no failure
  }
  // The engine cuts its links to surviving objects when it is destroyed, so they see null instead
  // of a stale pointer. What they keep themselves, such as the image's size, stays readable, and
  // work that needs the device is refused.
  EXPECT_EQ(survivor->GetMainPresent(), nullptr);
  EXPECT_EQ(survivor->GetParentLayer(), nullptr);
  EXPECT_EQ(image->GetTexture(), nullptr);
  EXPECT_EQ(image->GetWidth(), 8);
  EXPECT_FALSE(render->BeginRender(*image));
  // Both the update and the destructors below have to get along without an engine.
  survivor->UpdateLayer(nullptr);
  survivor.reset();
  image.reset();
  render.reset();
}

TEST(LumoApi, ResetWndRectRebuildsAtTheNewSize) {
  Host host(0, 0, 200, 100);
  Lumo e(GetModuleHandleA(nullptr), host.hwnd, CRect(0, 0, 200, 100), "resize", false);
  ASSERT_NE(e.GetBackLayer(), nullptr);
  class Sizes : public LumoLayer {
   public:
    using LumoLayer::LumoLayer;
    void OnMessage(iLumoLayer* s, UINT msg, WPARAM w, LPARAM l) override {
      // The message carries the size from before the change, so the log reads 200x100 although the
      // area is already growing to 300x150.
      if (msg == LUMO_MSG_SIZECHANGED) told.push_back(std::to_string(w) + "x" + std::to_string(l));
      LumoLayer::OnMessage(s, msg, w, l);
    }
    // The layer sits at 250, 10, outside the old width of 200; it can only show up after the
    // resize.
    std::vector<std::string> told;
  } blue(e.GetBackLayer(), CRect(250, 10, 260, 20), D3DXCOLOR(0, 0, 1, 1));
  // The first rectangle is for the host window, the second for the engine's area inside it; they
  // differ so that a mix-up would be seen.
  e.ResetWndRect(CRect(0, 0, 320, 160), CRect(0, 0, 300, 150));
  EXPECT_EQ(e.GetBackRect(), CRect(0, 0, 300, 150));
  RECT root{};
  e.GetBackLayer()->GetRect(root);
  EXPECT_EQ(CRect(root), CRect(0, 0, 300, 150));
  EXPECT_EQ(blue.told, std::vector<std::string>{"200x100"});
  RECT w{};
  GetWindowRect(host.hwnd, &w);
  EXPECT_EQ(w.right - w.left, 320);
  const auto px = Picture(e);
  ASSERT_EQ(px.size(), 300u * 150u);
  EXPECT_EQ(Rgb(px, 300, 255, 15), 0x0000FFu);
  // Layered: the host-sized picture follows the new host size, the engine area at its place.
  Host layeredHost(0, 0, 200, 100);
  Lumo l(GetModuleHandleA(nullptr), layeredHost.hwnd, CRect(0, 0, 200, 100), "resize layered", true);
  ASSERT_NE(l.GetBackLayer(), nullptr);
  LumoLayer green(l.GetBackLayer(), CRect(250, 10, 260, 20), D3DXCOLOR(0, 1, 0, 1));
  l.ResetWndRect(CRect(0, 0, 340, 180), CRect(20, 10, 320, 160));
  LumoTestPresent(&l);
  SIZE s{};
  const DWORD* dib = LumoTestDib(&l, &s);
  ASSERT_NE(dib, nullptr);
  EXPECT_EQ(s.cx, 340);
  EXPECT_EQ(s.cy, 180);
  // The area starts at 20, 10 in the host and the pixel is 255, 15 in the area, so it is at 275,
  // 25 in the DIB, with the row counted from the bottom.
  EXPECT_EQ(dib[(s.cy - 1 - (10 + 15)) * s.cx + 20 + 255], 0xFF00FF00u);
}

TEST(LumoApi, KeysHotKeysCopyDataAndTimers) {
  Host host(0, 0, 200, 100);
  Lumo e(GetModuleHandleA(nullptr), host.hwnd, CRect(0, 0, 200, 100), "keys", false);
  ASSERT_NE(e.GetBackLayer(), nullptr);
  class Timed : public GameLayer {
   public:
    using GameLayer::GameLayer;
    // The count starts at 1 and tells how often this timer has fired.
    void OnTimer(UINT id, UINT count) override { log.push_back("timer " + std::to_string(id) + " " + std::to_string(count)); }
  } game(e.GetBackLayer(), CRect(0, 0, 200, 100));
  // Keys go to the layer with the focus, so the click has to come before the first key.
  SendMessageA(e.GetWnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  SendMessageA(e.GetWnd(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(e.GetFocusLayer(), &game);
  SendMessageA(e.GetWnd(), WM_KEYDOWN, 'K', 0);
  // The modifiers are in the high byte and the key is in the low byte of one value. Registering
  // the same combination again is refused.
  ASSERT_TRUE(e.RegistHotKey(&game, 3, (MOD_CONTROL | MOD_ALT) << 8 | 'J'));
  EXPECT_FALSE(e.RegistHotKey(&game, 3, (MOD_CONTROL | MOD_ALT) << 8 | 'J'));
  // The hot key typed on the keyboard.
  INPUT keys[6] = {};
  const WORD vk[3] = {VK_CONTROL, VK_MENU, 'J'};
  for (int i = 0; i < 3; ++i) {
    // One loop fills both ends: i = 0 puts Ctrl down into 0 and Ctrl up into 5, i = 2 puts J into
    // 2 and 3. The keys are thus released in the reverse order of their pressing.
    keys[i].type = keys[5 - i].type = INPUT_KEYBOARD;
    keys[i].ki.wVk = keys[5 - i].ki.wVk = vk[i];
    keys[5 - i].ki.dwFlags = KEYEVENTF_KEYUP;
  }
  SendInput(6, keys, sizeof(INPUT));
  auto has = [&](const char* entry) { return std::find(game.log.begin(), game.log.end(), entry) != game.log.end(); };
  // A hot key arrives as a posted message, so unlike the direct sends it needs the message loop.
  ASSERT_TRUE(PumpUntil([&] { return has("hotkey 3"); }));
  // Whether the layer hears Ctrl and Alt as keys of their own does not matter here; removing them
  // leaves a log that can be compared entry by entry.
  std::erase_if(game.log, [](const std::string& s) { return s == "key 17" || s == "key 18"; });  // the modifiers
  COPYDATASTRUCT cds{42, 0, nullptr};
  SendMessageA(e.GetWnd(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
  EXPECT_EQ(game.SetTimer(9, 3, 20), 0);
  // Three entries are there already, key, hot key and copied data; the timer with its three
  // repeats brings the log to six.
  ASSERT_TRUE(PumpUntil([&] { return game.log.size() >= 6; }));
  EXPECT_EQ(game.log, (std::vector<std::string>{"key 75", "hotkey 3", "copydata 42", "timer 9 1", "timer 9 2", "timer 9 3"}));
}

}  // namespace

namespace {

// 8 kHz mono 16-bit PCM: a ramp of n samples.
std::string WavBytes(int samples, std::string* pcm) {
  std::string data;
  for (int i = 0; i < samples; ++i) {
    // The values run from -10000 to 9999 and so fit 16 bits. The ramp wraps: sample 206 is 19982 -
    // 10000 = 9982, sample 207 is 79 - 10000 = -9921. Lost or shifted samples would therefore show
    // up in a comparison.
    const auto v = static_cast<std::int16_t>((i * 97) % 20000 - 10000);
    data.push_back(static_cast<char>(v & 0xFF));
    data.push_back(static_cast<char>((v >> 8) & 0xFF));
  }
  // WAV numbers are little-endian, so the bytes are written low one first, independent of how the
  // compiler lays out a struct.
  auto u32 = [](std::uint32_t v) { return std::string{char(v & 0xFF), char(v >> 8 & 0xFF), char(v >> 16 & 0xFF), char(v >> 24)}; };
  auto u16 = [](std::uint16_t v) { return std::string{char(v & 0xFF), char(v >> 8)}; };
  // The RIFF size leaves out its own first 8 bytes: 44 bytes of header less 8 is 36, plus the
  // data. 800 samples are 1600 bytes, so it is 1636. The byte rate is 8000 samples of 2 bytes,
  // 16000.
  std::string wav = "RIFF" + u32(36 + static_cast<std::uint32_t>(data.size())) + "WAVEfmt " + u32(16) + u16(1) + u16(1) +
                    u32(8000) + u32(16000) + u16(2) + u16(16) + "data" + u32(static_cast<std::uint32_t>(data.size())) + data;
  *pcm = data;
  return wav;
}

// A file that cannot be opened gives an empty string, so a capture can be polled before the player
// has created it.
std::string ReadFile(const std::string& path) {
  std::string out;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    std::fclose(f);
  }
  return out;
}

// The captured PCM (after the 44-byte header of the capture output).
std::string Captured(const std::string& path) {
  const std::string all = ReadFile(path);
  // A file that is still no longer than its header counts as no sound yet; without the check,
  // substr would throw on a file shorter than 44 bytes.
  return all.size() > 44 ? all.substr(44) : std::string();
}

}  // namespace

TEST(LumoApi, SoundsPlayLoopAndFallSilentThroughTheCaptureOutput) {
  char tmp[MAX_PATH];
  GetTempPathA(MAX_PATH, tmp);
  const std::string wav = std::string(tmp) + "lumo_api_ramp.wav", capture = std::string(tmp) + "lumo_api_capture.wav";
  std::string pcm;
  {
    std::FILE* f = std::fopen(wav.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    const std::string bytes = WavBytes(800, &pcm);  // 0.1 s
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  // A capture left by an earlier run would satisfy the wait below at once, with old data.
  DeleteFileA(capture.c_str());
  SetEnvironmentVariableA("RK_SOUNDPLAYER_CAPTURE", capture.c_str());
  // -1 means that nothing plays. The next call still gets player 0, so a failed one does not use
  // up a player.
  EXPECT_EQ(SoundServicePlay(GetModuleHandleA(nullptr), 1u, "WAVE", static_cast<SoundFormat>(3), false), -1);
  // A looped file plays its PCM again and again, without the header in between.
  ASSERT_EQ(SoundServicePlay(wav.c_str(), true), 0);
  // Two full passes of 1600 bytes are needed to see the seam between them.
  ASSERT_TRUE(PumpUntil([&] { return Captured(capture).size() >= 2 * pcm.size(); }));
  SoundServiceStopOne(0);
  // Numbers that belong to no player must be ignored, whether negative or too large.
  SoundServiceStopOne(-1);
  SoundServiceStopOne(99);
  const std::string looped = Captured(capture);
  EXPECT_EQ(looped.substr(0, pcm.size()), pcm);
  // The second pass starts right after the last byte of the first; a header or a gap in between
  // would shift it.
  EXPECT_EQ(looped.substr(pcm.size(), pcm.size()), pcm);
  // Silent: the freed player is used again and plays zeros.
  SoundServiceKeepAllSilent(TRUE);
  const std::string silent = std::string(tmp) + "lumo_api_silent.wav";
  DeleteFileA(silent.c_str());
  SetEnvironmentVariableA("RK_SOUNDPLAYER_CAPTURE", silent.c_str());
  ASSERT_EQ(SoundServicePlay(wav.c_str(), false), 0);
  ASSERT_TRUE(PumpUntil([&] { return Captured(silent).size() >= pcm.size(); }));
  // The file is compared as a whole: silence must last as long as the sound itself, not cut it
  // short. The ramp is loud almost everywhere, so zeros cannot come from the source.
  EXPECT_EQ(Captured(silent), std::string(pcm.size(), '\0'));
  SoundServiceKeepAllSilent(FALSE);
  SoundServiceStopAll();  // player 0 is free again
  // MP3 through the system's codec: a quarter second of a 440 Hz tone at 22050 Hz.
  const std::string mp3 = std::string(tmp) + "lumo_api_mp3.wav";
  DeleteFileA(mp3.c_str());
  SetEnvironmentVariableA("RK_SOUNDPLAYER_CAPTURE", mp3.c_str());
  ASSERT_EQ(SoundServicePlay(RK_API_DATA "tone440.mp3", false), 0);
  // 22050 * 2 / 5 = 8820 bytes, which is 0.2 s of 16-bit mono sound and enough for the stretch
  // measured below.
  ASSERT_TRUE(PumpUntil([&] { return Captured(mp3).size() >= 22050 * 2 / 5; }));
  const std::string decoded = Captured(mp3);
  const std::string head = ReadFile(mp3).substr(0, 44);
  // The sample rate is at offset 24 of the header, low byte first: 0x5622 is 22050. The length is
  // passed because the zero bytes would end the string early.
  EXPECT_EQ(head.substr(24, 4), std::string("\x22\x56\0\0", 4));  // 22050 Hz
  int crossings = 0, peak = 0;
  std::int16_t last = 0;
  // The start is 1102 samples in, byte 2204, and the end is 4410 bytes later, at 6614, still
  // within the 8820 waited for. Skipping the beginning keeps the codec's start-up out of the
  // measurement.
  for (std::size_t i = 22050 / 20 * 2; i + 1 < 22050 / 20 * 2 + 4410; i += 2) {  // 0.1 s after the first 50 ms
    // The low byte must be made unsigned first, or a value above 127 would extend its sign over
    // the high byte.
    const auto s = static_cast<std::int16_t>(static_cast<std::uint8_t>(decoded[i]) | decoded[i + 1] << 8);
    if ((s < 0) != (last < 0)) ++crossings;
    peak = std::max(peak, std::abs(static_cast<int>(s)));
    last = s;
  }
  EXPECT_GT(peak, 6000);
  // 440 Hz over 0.1 s are 44 periods, hence 88 sign changes. The margin covers the cut at both
  // ends and the start from last = 0.
  EXPECT_NEAR(crossings, 88, 6);  // two per period of 440 Hz
  SoundServiceStopAll();
  // Null removes the variable, so sounds played by later tests are not written to this file.
  SetEnvironmentVariableA("RK_SOUNDPLAYER_CAPTURE", nullptr);
}

TEST(LumoApi, AServiceOfOnesOwnGrowsItsPoolAndReusesFreePlayers) {
  char tmp[MAX_PATH];
  GetTempPathA(MAX_PATH, tmp);
  const std::string wav = std::string(tmp) + "lumo_api_pool.wav";
  std::string pcm;
  {
    std::FILE* f = std::fopen(wav.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    const std::string bytes = WavBytes(400, &pcm);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  SoundPlayService pool;
  pool.KeepAllSilent(true);
  // Looped sounds never finish by themselves, so each player stays busy and the next call has to
  // get a new number.
  EXPECT_EQ(pool.Play(wav.c_str(), true), 0);
  EXPECT_EQ(pool.Play(wav.c_str(), true), 1);
  EXPECT_EQ(pool.Play(wav.c_str(), true), 2);
  // A resource that does not exist fails with -1 and leaves the three running players alone.
  EXPECT_EQ(pool.Play(GetModuleHandleA(nullptr), "NOSUCH", "WAVE", static_cast<SoundFormat>(7), false), -1);
  pool.StopOne(1);
  EXPECT_EQ(pool.Play(wav.c_str(), true), 1);  // the stopped player is free again
  pool.StopAll();
  // With all players stopped, the search for a free one starts again at the lowest number.
  EXPECT_EQ(pool.Play(wav.c_str(), false), 0);
  pool.StopAll();
}
