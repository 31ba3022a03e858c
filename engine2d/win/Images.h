// File images and fonts of the engine's caches. Constructors never throw: a failed image has no
// texture and no view, a failed font no D3DX font.
#pragma once
#include <d3d9.h>
#include <d3dx9.h>

#include <memory>
#include <string>
#include <vector>

#include "engine2d/DrawPlan.h"
#include "engine2d/EngineRules.h"
#include "engine2d/win/TileVault.h"

namespace rk::e2d::win {

// Textures of single frames of a managed A8R8G8B8 texture, copied texel for texel on first use, so
// that a tiled frame is drawn as one quad with wrapped addressing. The whole image is its own texture
// when it fills it exactly. Null where that cannot hold: another format or pool, a frame outside
// the image, or a size the device can only wrap in powers of two.
class FrameTextures {
 public:
  FrameTextures(IDirect3DTexture9* source, const FrameGrid& grid) : source_(source), grid_(grid) {}
  ~FrameTextures();
  FrameTextures(const FrameTextures&) = delete;
  FrameTextures& operator=(const FrameTextures&) = delete;
  // frame < 0: the whole image.
  IDirect3DTexture9* Get(std::int64_t frame);
  // The atlas of an image of several small frames: each frame repeated into a block of at least
  // kAtlasBlock pixels each way, the blocks in the frames' grid order, so that every part of the
  // image comes from one texture (one batch) and a tiled frame takes one quad per block. make:
  // build it when missing (tiled draws do; single parts only use one already made). False without.
  static constexpr std::int32_t kAtlasBlock = 64, kAtlasMaxSide = 2048;  // at most 4 MiB
  bool AtlasBlock(std::uint32_t frame, bool make, IDirect3DTexture9*& texture, Rect& block);
  const FrameGrid& grid() const { return grid_; }

 private:
  void Check();
  IDirect3DTexture9* Make(const Rect& r);
  void MakeAtlas();
  IDirect3DTexture9* source_;  // the image's own texture, not held
  FrameGrid grid_;
  bool checked_ = false, usable_ = false, pow2Only_ = false, exact_ = false;
  std::vector<IDirect3DTexture9*> made_;  // by frame; null until made or when it failed
  std::vector<char> tried_;
  IDirect3DTexture9* atlas_ = nullptr;
  bool atlasTried_ = false;
  std::int32_t blockW_ = 0, blockH_ = 0;
};

class Image {
 public:
  // A file image of across x down frames: NONPOW2 first, then the default size; pixels of exactly
  // 0x00FFFFFF become transparent black. A file that does not load is asked of the store.
  Image(IDirect3DDevice9* device, const std::string& path, UINT across, UINT down, TextureFormat format,
        TileVault* vault);
  ~Image();
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  // A device loss releases the texture; a recovery loads the file again on the new device (the view
  // keeps its address, so the layers that hold it draw the new texture).
  void Lost();
  void Reload(IDirect3DDevice9* device, TextureFormat format, TileVault* vault);

  bool ok() const { return texture_ != nullptr; }
  const ImageView* view() const { return ok() ? &view_ : nullptr; }
  // The view also while the texture is away (a device loss).
  const ImageView& viewAlways() const { return view_; }
  const std::string& path() const { return path_; }
  UINT across() const { return view_.grid.across; }
  UINT down() const { return view_.grid.down; }

 private:
  void Load(IDirect3DDevice9* device, TextureFormat format, TileVault* vault);
  std::string path_;
  IDirect3DTexture9* texture_ = nullptr;
  std::unique_ptr<FrameTextures> frames_;
  ImageView view_;
};

class Font {
 public:
  Font(IDirect3DDevice9* device, const FontKey& key);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;
  const FontKey& key() const { return key_; }
  ID3DXFont* font() const { return font_; }
  void Lost();
  void Reset(IDirect3DDevice9* device);

 private:
  FontKey key_;
  ID3DXFont* font_ = nullptr;
};

}  // namespace rk::e2d::win
