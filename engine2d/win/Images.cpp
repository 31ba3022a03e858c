/*
 * Loads pictures from disk or the vault into managed textures, cuts single frames or a
 * repeated-frame atlas out of them on demand, and builds D3DX fonts. An Image fills its view and
 * hangs a FrameTextures on it, which borrows the image's texture without a reference of its own. A
 * loss therefore drops the frame textures together with the source, and a reload builds both anew.
 * Failures leave null pointers rather than throwing.
 */
#include "engine2d/win/Images.h"

#include <algorithm>
#include <cstring>

#include "shared/TextCodec.h"

namespace rk::e2d::win {

Image::Image(IDirect3DDevice9* device, const std::string& path, UINT across, UINT down, TextureFormat format,
             TileVault* vault)
    : path_(path) {
  // A grid of size zero still carries the frame counts, which Load reads back from the view, now
  // and on each Reload.
  view_.grid = FrameGrid(0, 0, across, down);
  Load(device, format, vault);
}

namespace {

bool PowerOfTwo(std::int32_t v) { return v > 0 && (v & (v - 1)) == 0; }

// Runs f(bits, pitch) on t's locked level 0.
template <typename F>
bool WithLocked(IDirect3DTexture9* t, DWORD flags, F&& f) {
  // False means the lock failed and f did not run; callers set their own flag inside f to learn
  // whether the copy happened.
  D3DLOCKED_RECT lr{};
  if (FAILED(t->LockRect(0, &lr, nullptr, flags))) return false;
  f(static_cast<BYTE*>(lr.pBits), static_cast<std::ptrdiff_t>(lr.Pitch));
  t->UnlockRect(0);
  return true;
}

IDirect3DTexture9* NewTexture(IDirect3DTexture9* like, std::int64_t w, std::int64_t h) {
  IDirect3DDevice9* device = nullptr;
  if (FAILED(like->GetDevice(&device))) return nullptr;
  IDirect3DTexture9* t = nullptr;
  if (FAILED(device->CreateTexture(static_cast<UINT>(w), static_cast<UINT>(h), 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                   &t, nullptr))) {
    t = nullptr;
  }
  // GetDevice added a reference, which is given back here whether or not the texture was made.
  device->Release();
  return t;
}

}  // namespace

FrameTextures::~FrameTextures() {
  for (IDirect3DTexture9* t : made_) {
    // A slot can hold the source itself, for which no reference was taken; releasing it here would
    // take away the Image's own.
    if (t && t != source_) t->Release();
  }
  if (atlas_) atlas_->Release();
}

// Examines the source once, on first use. Copies assume four bytes per texel and a lockable pool,
// so a DXT5 image stays unusable and gets neither frame textures nor an atlas.
void FrameTextures::Check() {
  if (checked_) return;
  checked_ = true;
  D3DSURFACE_DESC desc{};
  IDirect3DDevice9* device = nullptr;
  if (source_ && SUCCEEDED(source_->GetLevelDesc(0, &desc)) && SUCCEEDED(source_->GetDevice(&device))) {
    D3DCAPS9 caps{};
    device->GetDeviceCaps(&caps);
    device->Release();
    usable_ = desc.Format == D3DFMT_A8R8G8B8 && desc.Pool == D3DPOOL_MANAGED &&
              (caps.TextureAddressCaps & D3DPTADDRESSCAPS_WRAP) && grid_.FrameWidth() > 0 && grid_.FrameHeight() > 0 &&
              static_cast<std::int64_t>(desc.Width) >= grid_.width && static_cast<std::int64_t>(desc.Height) >= grid_.height;
    pow2Only_ = (caps.TextureCaps & D3DPTEXTURECAPS_POW2) != 0;
    // A texture may be larger than its picture: 100x60 pixels in a 128x64 texture are usable but
    // not exact, so wrapping the whole image needs a 100x60 copy.
    exact_ = static_cast<std::int64_t>(desc.Width) == grid_.width && static_cast<std::int64_t>(desc.Height) == grid_.height;
  }
  // The extra last slot is for the whole image: a 4x2 grid gets nine slots, with the whole image
  // in slot 8.
  made_.assign(std::size_t{grid_.Frames()} + 1, nullptr);
  tried_.assign(made_.size(), 0);
}

IDirect3DTexture9* FrameTextures::Get(std::int64_t frame) {
  Check();
  if (!usable_ || frame >= static_cast<std::int64_t>(grid_.Frames())) return nullptr;
  const Rect r = frame < 0 ? Rect{0, 0, grid_.width, grid_.height} : grid_.FrameRect(static_cast<std::uint32_t>(frame));
  if (pow2Only_ && (!PowerOfTwo(r.Width()) || !PowerOfTwo(r.Height()))) return nullptr;
  const std::size_t slot = frame < 0 ? made_.size() - 1 : static_cast<std::size_t>(frame);
  // Marked before the attempt, so a failed copy stays null and is not tried again on later draws.
  if (!tried_[slot]) {
    tried_[slot] = 1;
    const bool whole = r.left == 0 && r.top == 0 && r.right == grid_.width && r.bottom == grid_.height;
    made_[slot] = whole && exact_ ? source_ : Make(r);
  }
  return made_[slot];
}

IDirect3DTexture9* FrameTextures::Make(const Rect& r) {
  IDirect3DTexture9* t = NewTexture(source_, r.Width(), r.Height());
  if (!t) return nullptr;
  // Turns true only when both locks succeed; if either fails, the new texture is released and the
  // caller gets null.
  bool ok = false;
  WithLocked(source_, D3DLOCK_READONLY, [&](const BYTE* src, std::ptrdiff_t srcPitch) {
    ok = WithLocked(t, 0, [&](BYTE* dst, std::ptrdiff_t dstPitch) {
      for (std::int32_t y = 0; y < r.Height(); ++y) {
        // Copied row by row because the two pitches can differ from each other and from the row's
        // width in bytes.
        std::memcpy(dst + y * dstPitch, src + (r.top + y) * srcPitch + std::ptrdiff_t{r.left} * 4,
                    static_cast<std::size_t>(r.Width()) * 4);
      }
    });
  });
  if (!ok) {
    t->Release();
    return nullptr;
  }
  return t;
}

void FrameTextures::MakeAtlas() {
  // Set before the checks, so that each early return below is final and later tiled draws don't
  // repeat the work.
  atlasTried_ = true;
  Check();
  const std::int32_t fw = grid_.FrameWidth(), fh = grid_.FrameHeight();
  // Only small frames gain from it (large ones tile in few quads anyway); its size is bounded.
  if (!usable_ || pow2Only_ || grid_.Frames() < 2 || (fw >= kAtlasBlock && fh >= kAtlasBlock)) return;
  // The least whole number of frames reaching kAtlasBlock: a width of 24 gives (64 + 23) / 24 = 3
  // copies, a block of 72; a width of 100 gives one copy. The usable_ test above has ruled out a
  // zero divisor.
  blockW_ = fw * std::max<std::int32_t>(1, (kAtlasBlock + fw - 1) / fw);
  blockH_ = fh * std::max<std::int32_t>(1, (kAtlasBlock + fh - 1) / fh);
  const std::int64_t w = std::int64_t{blockW_} * grid_.across, h = std::int64_t{blockH_} * grid_.down;
  // Besides the side limit, the area may not pass 2048 * 2048 / 4 = 1048576 texels: 2048x512 just
  // fits, 2048x1024 does not.
  if (w > kAtlasMaxSide || h > kAtlasMaxSide || w * h > std::int64_t{kAtlasMaxSide} * kAtlasMaxSide / 4) return;
  IDirect3DTexture9* t = NewTexture(source_, w, h);
  if (!t) return;
  bool ok = false;
  WithLocked(source_, D3DLOCK_READONLY, [&](const BYTE* src, std::ptrdiff_t srcPitch) {
    ok = WithLocked(t, 0, [&](BYTE* dst, std::ptrdiff_t dstPitch) {
      for (std::uint32_t n = 0; n < grid_.Frames(); ++n) {
        const Rect fr = grid_.FrameRect(n);
        const std::ptrdiff_t ox = std::ptrdiff_t{blockW_} * (n % grid_.across);
        const std::ptrdiff_t oy = std::ptrdiff_t{blockH_} * (n / grid_.across);
        for (std::int32_t y = 0; y < blockH_; ++y) {
          // The modulo starts the frame again at its top every fh rows, while the x loop lays the
          // same row side by side across the block.
          const BYTE* row = src + (fr.top + y % fh) * srcPitch + std::ptrdiff_t{fr.left} * 4;
          for (std::int32_t x = 0; x < blockW_; x += fw) {
            std::memcpy(dst + (oy + y) * dstPitch + (ox + x) * 4, row, static_cast<std::size_t>(fw) * 4);
          }
        }
      }
    });
  });
  if (!ok) {
    t->Release();
    return;
  }
  atlas_ = t;
}

// Lends the atlas without adding a reference. With four frames across and blocks of 72x64, frame 5
// is column 1, row 1, so its block starts at (72, 64).
bool FrameTextures::AtlasBlock(std::uint32_t frame, bool make, IDirect3DTexture9*& texture, Rect& block) {
  if (!atlas_ && make && !atlasTried_) MakeAtlas();
  if (!atlas_ || frame >= grid_.Frames()) return false;
  texture = atlas_;
  const std::int32_t x = blockW_ * static_cast<std::int32_t>(frame % grid_.across);
  const std::int32_t y = blockH_ * static_cast<std::int32_t>(frame / grid_.across);
  block = {x, y, x + blockW_, y + blockH_};
  return true;
}

// Clears the view's pointers along with the textures but keeps its grid, whose frame counts the
// next Load needs.
void Image::Lost() {
  frames_.reset();
  view_.frames = nullptr;
  if (texture_) texture_->Release();
  texture_ = nullptr;
  view_.texture = nullptr;
}

void Image::Reload(IDirect3DDevice9* device, TextureFormat format, TileVault* vault) {
  Lost();
  Load(device, format, vault);
}

void Image::Load(IDirect3DDevice9* device, TextureFormat format, TileVault* vault) {
  const std::string& path = path_;
  const UINT across = view_.grid.across, down = view_.grid.down;
  if (!device || !ImagePathFits(path)) return;
  const D3DFORMAT fmt = format == TextureFormat::kA8R8G8B8 ? D3DFMT_A8R8G8B8 : D3DFMT_DXT5;
  // NONPOW2 keeps the picture's own size; the default may round it up to powers of two, which is
  // why the texture can outgrow the picture.
  const UINT sizes[2] = {static_cast<UINT>(D3DX_DEFAULT_NONPOW2), static_cast<UINT>(D3DX_DEFAULT)};
  D3DXIMAGE_INFO info{};
  if (SUCCEEDED(D3DXGetImageInfoFromFileA(path.c_str(), &info))) {
    for (UINT size : sizes) {
      if (SUCCEEDED(D3DXCreateTextureFromFileExA(device, path.c_str(), size, size, 1, 0, fmt, D3DPOOL_MANAGED,
                                                 D3DX_FILTER_NONE, D3DX_FILTER_NONE, 0x00FFFFFF, nullptr, nullptr,
                                                 &texture_))) {
        break;
      }
      texture_ = nullptr;
    }
  }
  if (!texture_ && vault) {
    GameDataInfo data;
    // The entry stays locked while D3DX reads from its memory, and is unlocked below whether or
    // not a texture came out of it.
    const int handle = vault->LockData(path.c_str(), data);
    if (handle < 0) return;
    if (SUCCEEDED(D3DXGetImageInfoFromFileInMemory(data.data, data.size, &info))) {
      for (UINT size : sizes) {
        if (SUCCEEDED(D3DXCreateTextureFromFileInMemoryEx(device, data.data, data.size, size, size, 1, 0, fmt,
                                                          D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_FILTER_NONE,
                                                          0x00FFFFFF, nullptr, nullptr, &texture_))) {
          break;
        }
        texture_ = nullptr;
      }
    }
    vault->UnLockData(handle);
  }
  if (!texture_) return;
  view_.texture = texture_;
  // Frames are measured on the picture's size from the file, not on the texture's, which may be
  // padded.
  view_.grid = FrameGrid(static_cast<std::int32_t>(info.Width), static_cast<std::int32_t>(info.Height), across, down);
  frames_ = std::make_unique<FrameTextures>(texture_, view_.grid);
  view_.frames = frames_.get();
}

Image::~Image() {
  // Members are destroyed after this body, so without the explicit reset the frame textures would
  // briefly outlive the source they point to.
  frames_.reset();
  if (texture_) texture_->Release();
}

Font::Font(IDirect3DDevice9* device, const FontKey& key) : key_(key) { Reset(device); }

Font::~Font() { Lost(); }

void Font::Lost() {
  if (font_) font_->Release();
  font_ = nullptr;
}

void Font::Reset(IDirect3DDevice9* device) {
  // An existing font is kept, so moving to another device takes a Lost first; after a failed
  // creation, a later Reset tries again.
  if (!device || font_) return;
  // The key holds the face in GBK; the cast below relies on wchar_t being 16 bits wide, as it is
  // on Windows.
  const std::u16string face = rk::GbkToUtf16(key_.face);
  if (FAILED(D3DXCreateFontW(device, key_.height, key_.width, key_.weight, 1, key_.italic ? TRUE : FALSE,
                             DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                             reinterpret_cast<const wchar_t*>(face.c_str()), &font_))) {
    font_ = nullptr;
  }
}

}  // namespace rk::e2d::win
