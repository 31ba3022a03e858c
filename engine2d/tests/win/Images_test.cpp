// File images, the caches and text through the engine's sprite, checked with exact pixels of the
// layered picture: tile seams and remainders, frames, the colour key, Chinese text.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "engine2d/DrawPlan.h"
#include "engine2d/TilePack.h"
#include "engine2d/win/Engine.h"
#include "engine2d/tests/win/PopupHost.h"

namespace rk::e2d::win {
namespace {

using Host = PopupHost;

class Drawing : public Layer {
 public:
  Drawing(Layer* parent, const Rect& r, std::function<void(ICanvas&)> draw) : Layer(parent, r), draw_(std::move(draw)) {}
  void OnDraw(ICanvas& c) override { draw_(c); }

 private:
  std::function<void(ICanvas&)> draw_;
};

// A 30 x 20 picture of three 10 x 20 frames: red, green, blue; its top-left pixel is 0x00FFFFFF
// (the colour key) and the next one 0x80FFFFFF (kept).
std::string MakeFrames(IDirect3DDevice9* dev) {
  char tmp[MAX_PATH];
  GetTempPathA(MAX_PATH, tmp);
  const std::string path = std::string(tmp) + "rk_frames.png";
  IDirect3DTexture9* t = nullptr;
  if (FAILED(dev->CreateTexture(30, 20, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr))) return {};
  D3DLOCKED_RECT lr{};
  t->LockRect(0, &lr, nullptr, 0);
  const DWORD colours[3] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
  for (int y = 0; y < 20; ++y) {
    auto* row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch);
    for (int x = 0; x < 30; ++x) row[x] = colours[x / 10];
  }
  static_cast<DWORD*>(lr.pBits)[0] = 0x00FFFFFF;
  static_cast<DWORD*>(lr.pBits)[1] = 0x80FFFFFF;
  t->UnlockRect(0);
  const HRESULT hr = D3DXSaveTextureToFileA(path.c_str(), D3DXIFF_PNG, t, nullptr);
  t->Release();
  return SUCCEEDED(hr) ? path : std::string();
}

TEST(EngineImages, TilesFramesColourKeyAndCaches) {
  Host host;
  Engine e(GetModuleHandleA(nullptr), host.hwnd, RECT{0, 0, 200, 100}, "images", true, EngineIntervals{1000, 1000});
  ASSERT_TRUE(e.HasDevice());
  const std::string path = MakeFrames(e.device());
  ASSERT_FALSE(path.empty());
  const ImageView* frames = e.GetImage(path, 3, 1);
  ASSERT_NE(frames, nullptr);
  EXPECT_EQ(frames->grid.FrameWidth(), 10);
  EXPECT_EQ(e.GetImage(path, 3, 1), frames);
  EXPECT_NE(e.GetImage(path, 1, 1), frames);  // other frame counts: another entry
  EXPECT_EQ(e.CachedImages(), 2u);
  EXPECT_EQ(e.GetImage(path + ".missing", 1, 1), nullptr);
  EXPECT_EQ(e.CachedImages(), 2u);  // a failed image is not kept
  const ImageView* whole = e.GetImage(path, 1, 1);

  Drawing d(e.root(), Rect{0, 0, 200, 100}, [&](ICanvas& c) {
    DrawFrameTiled(c, frames, 1, {0, 0, 25, 45}, nullptr, 255);
    DrawImageAt(c, whole, {40, 0}, nullptr, 255);
  });
  d.UpdateLayer(nullptr);
  const auto px = e.ReadPicture();
  ASSERT_EQ(px.size(), 200u * 100);
  auto at = [&](int x, int y) { return px[static_cast<std::size_t>(y * 200 + x)]; };
  for (auto [x, y] : {std::pair{0, 0}, {9, 19}, {10, 20}, {20, 40}, {24, 44}}) EXPECT_EQ(at(x, y), 0xFF00FF00u) << x << "," << y;
  EXPECT_EQ(at(25, 10), 0u);  // the remainder column ends at dst's edge
  EXPECT_EQ(at(10, 45), 0u);
  EXPECT_EQ(at(40, 0), 0u);             // 0x00FFFFFF became transparent black
  EXPECT_EQ(at(41, 0), 0x80808080u);    // 50 % white kept, premultiplied in the target
  EXPECT_EQ(at(42, 0), 0xFFFF0000u);
  EXPECT_EQ(at(69, 19), 0xFF0000FFu);
  EXPECT_TRUE(e.SnapShot(RK_TEST_ARTIFACTS "engine2d_images.png"));
  DeleteFileA(path.c_str());
}

TEST(EngineImages, AMissingFileComesFromAPackWithTheSameFrames) {
  Host host;
  char tmp[MAX_PATH];
  GetTempPathA(MAX_PATH, tmp);
  const std::string base = std::string(tmp) + "rk_vault";
  CreateDirectoryA(base.c_str(), nullptr);
  CreateDirectoryA((base + "\\TileVault").c_str(), nullptr);
  TileVault vault(base + "\\TileVault", base);
  EngineSeams seams;
  seams.vault = &vault;
  Engine e(GetModuleHandleA(nullptr), host.hwnd, RECT{0, 0, 200, 100}, "vault", true, EngineIntervals{1000, 1000},
           seams);
  ASSERT_TRUE(e.HasDevice());
  const std::string made = MakeFrames(e.device());
  ASSERT_FALSE(made.empty());
  std::ifstream in(made, std::ios::binary);
  const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  DeleteFileA(made.c_str());
  auto write = [&](const std::string& name, const std::string& bytes) {
    std::ofstream(base + "\\TileVault\\" + name, std::ios::binary) << bytes;
  };
  write("a.pak", TilePack::Build({{"Texture\\frames.png", "not a picture"}}));
  write("b.pak", TilePack::Build({{"texture/FRAMES.png", png}}));  // later pack wins
  write("c.pak", "broken pack");                                      // skipped
  const ImageView* img = e.GetImage(base + "\\Texture\\frames.png", 3, 1);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->grid.width, 30);
  EXPECT_EQ(img->grid.height, 20);
  EXPECT_EQ(img->grid.FrameWidth(), 10);
  Drawing d(e.root(), Rect{0, 0, 200, 100}, [&](ICanvas& c) { DrawFrameAt(c, img, 2, {0, 0}, nullptr, 255); });
  d.UpdateLayer(nullptr);
  EXPECT_EQ(e.ReadPicture()[5 * 200 + 5], 0xFF0000FFu);
  EXPECT_EQ(e.GetImage(base + "\\Texture\\none.png", 1, 1), nullptr);
  for (const char* n : {"a.pak", "b.pak", "c.pak"}) DeleteFileA((base + "\\TileVault\\" + n).c_str());
  RemoveDirectoryA((base + "\\TileVault").c_str());
  RemoveDirectoryA(base.c_str());
}

TEST(EngineImages, ChineseTextThroughTheFontCache) {
  Host host;
  Engine e(GetModuleHandleA(nullptr), host.hwnd, RECT{0, 0, 200, 100}, "text", true, EngineIntervals{1000, 1000});
  ASSERT_TRUE(e.HasDevice());
  win::Font* song = e.GetFont(12, 0, 600, 0, "宋体");
  ASSERT_TRUE(song->font());
  EXPECT_EQ(e.GetFont(12, 0, 600, 0, "宋体"), song);
  EXPECT_NE(e.GetFont(12, 0, 600, 0, "Arial"), e.GetFont(12, 0, 600, 0, "arial"));  // faces are case-sensitive
  EXPECT_EQ(e.CachedFonts(), 3u);
  const Size extent = e.MeasureText(song, "中文测试");
  EXPECT_GE(extent.cx, 32);
  EXPECT_GE(extent.cy, 10);
  Drawing d(e.root(), Rect{0, 0, 200, 100}, [&](ICanvas& c) {
    c.DrawGbkText(song, "中文测试 Lumo", -1, {10, 10, 190, 40}, 0, 0xFFFFFFFF);
  });
  d.UpdateLayer(nullptr);
  const auto px = e.ReadPicture();
  int inked = 0, outside = 0;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 200; ++x) {
      const bool ink = (px[static_cast<std::size_t>(y * 200 + x)] >> 24) != 0;
      // The box, with two pixels for the antialiased glyph edges that overhang it.
      const bool inBox = x >= 8 && x < 192 && y >= 8 && y < 42;
      (inBox ? inked : outside) += ink ? 1 : 0;
    }
  }
  EXPECT_GT(inked, 60);
  EXPECT_EQ(outside, 0);
  EXPECT_TRUE(e.SnapShot(RK_TEST_ARTIFACTS "engine2d_text.png"));
}

// A 30 x 20 picture of three 10 x 20 frames in which every texel differs, some half transparent.
std::string MakePattern(IDirect3DDevice9* dev) {
  char tmp[MAX_PATH];
  GetTempPathA(MAX_PATH, tmp);
  const std::string path = std::string(tmp) + "rk_pattern.png";
  IDirect3DTexture9* t = nullptr;
  if (FAILED(dev->CreateTexture(30, 20, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr))) return {};
  D3DLOCKED_RECT lr{};
  t->LockRect(0, &lr, nullptr, 0);
  for (DWORD y = 0; y < 20; ++y) {
    auto* row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch);
    for (DWORD x = 0; x < 30; ++x) row[x] = ((x + y) % 7 ? 0xFF000000u : 0x80000000u) | x * 8 << 16 | y * 12 << 8 | x / 10 * 100;
  }
  t->UnlockRect(0);
  const HRESULT hr = D3DXSaveTextureToFileA(path.c_str(), D3DXIFF_PNG, t, nullptr);
  t->Release();
  return SUCCEEDED(hr) ? path : std::string();
}

// Tiles drawn as one wrapped quad over an image's own texture, or a few quads over a frame's block
// in the image's atlas, give the pixels of one quad per tile: whole images and frames, remainders,
// alpha, nine-grid boxes, parts of frames, offset layers, both modes.
TEST(EngineImages, WrappedTilesMatchTileByTileDrawing) {
  for (bool layered : {true, false}) {
    Host host;
    Engine e(GetModuleHandleA(nullptr), host.hwnd, RECT{0, 0, 200, 100}, "wrap", layered, EngineIntervals{1000, 1000});
    ASSERT_TRUE(e.HasDevice());
    const std::string path = MakePattern(e.device());
    ASSERT_FALSE(path.empty());
    const ImageView* whole = e.GetImage(path, 1, 1);
    const ImageView* frames = e.GetImage(path, 3, 1);
    ASSERT_TRUE(whole && frames);
    ASSERT_TRUE(whole->frames && frames->frames);
    EXPECT_TRUE(static_cast<FrameTextures*>(const_cast<void*>(frames->frames))->Get(1));
    EXPECT_TRUE(static_cast<FrameTextures*>(const_cast<void*>(whole->frames))->Get(-1));
    EXPECT_FALSE(static_cast<FrameTextures*>(const_cast<void*>(frames->frames))->Get(3));  // no such frame
    ImageView plainWhole = *whole, plainFrames = *frames;  // no frame textures: one quad per tile
    plainWhole.frames = plainFrames.frames = nullptr;
    const ImageView* w = whole;
    const ImageView* f = frames;
    auto draw = [&](ICanvas& c) {
      DrawImageTiled(c, w, {1, 2, 77, 53}, nullptr, 255);
      const Size same{30, 20};
      DrawImageTiled(c, w, {80, 1, 141, 40}, &same, 200);
      DrawFrameTiled(c, f, 2, {143, 0, 180, 47}, nullptr, 128);
      BoxDef box;
      for (std::uint32_t i = 0; i < 9; ++i) box.parts[i] = {f, i % 3};
      box.box = {0, 55, 97, 96};
      box.centre = {10, 75, 87, 76};
      DrawImageBox(c, box, 255);
      DrawFrameTiled(c, f, 1, {100, 48, 187, 97}, nullptr, 255);  // wider than an atlas block
      DrawFramePart(c, f, 0, {181, 5}, {2, 3, 9, 15}, 255);
    };
    Drawing d(e.root(), Rect{3, 1, 190, 99}, draw);
    d.UpdateLayer(nullptr);
    const auto fast = e.ReadPicture();
    IDirect3DTexture9* atlas = nullptr;
    Rect block;
    EXPECT_TRUE(static_cast<FrameTextures*>(const_cast<void*>(frames->frames))->AtlasBlock(2, false, atlas, block));
    EXPECT_EQ(block.left, 140);  // frames of 10 x 20 repeated into blocks of 70 x 80
    EXPECT_EQ(block.Height(), 80);
    w = &plainWhole;
    f = &plainFrames;
    d.UpdateLayer(nullptr);
    const auto slow = e.ReadPicture();
    ASSERT_EQ(fast.size(), 200u * 100);
    ASSERT_EQ(fast.size(), slow.size());
    std::size_t differ = 0, inked = 0;
    for (std::size_t i = 0; i < fast.size(); ++i) {
      differ += fast[i] != slow[i];
      inked += (slow[i] & 0xFFFFFF) != 0;
    }
    EXPECT_EQ(differ, 0u) << (layered ? "layered" : "plain");
    EXPECT_GT(inked, 8000u);
    DeleteFileA(path.c_str());
  }
}

}  // namespace
}  // namespace rk::e2d::win
