// LumoImage (file and blank images), LumoFont and LumoRender.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine2d/EngineRules.h"
#include "engine2d/dll/LumoNode.h"
#include "engine2d/win/Images.h"
#include "engine2d/win/VideoMemory.h"
#include "shared/TextCodec.h"

namespace e2d = rk::e2d;

namespace {

// Implements exported images, fonts and sprite renders, and carries them over a device loss. An
// image is either loaded from a file or a blank render target, and both publish their texture
// through an ImageView that SyncView refreshes. A LumoRender draws into a blank image between
// BeginRender and EndRender, and EndRender has the image copy its pixels to memory. ImageLost
// drops the blank texture, and ImageReset rebuilds it from that copy or reloads the file. Images
// and renders register with the engine and leave it on destruction, unless the engine went first.
template <typename T>
void Release(T*& p) {
  if (p) p->Release();
  p = nullptr;
}

}  // namespace

class LumoImageImpl {
 public:
  Lumo* engine = nullptr;
  LumoImageFrom from = LumoImageNone;
  std::string path;
  std::unique_ptr<e2d::win::Image> file;  // file images: a managed texture, kept over a loss
  IDirect3DTexture9* blank = nullptr;     // blank images: a render target
  // Packed rows of width pixels without padding; empty until the first successful flush.
  std::vector<DWORD> memCopy;             // blank images: the last rendered pixels
  e2d::ImageView view;

  IDirect3DTexture9* texture() const {
    return blank ? blank : file && file->ok() ? static_cast<IDirect3DTexture9*>(const_cast<void*>(file->view()->texture)) : nullptr;
  }
  void SyncView() {
    view.texture = texture();
    view.frames = !blank && file && file->ok() ? file->view()->frames : nullptr;
  }

  // The blank pointer must be null on entry, as the creation overwrites it without a release.
  // Returns false with no device or an empty grid.
  bool CreateBlank() {
    IDirect3DDevice9* device = engine ? engine->GetDevice() : nullptr;
    if (!device || view.grid.width <= 0 || view.grid.height <= 0) return false;
    if (FAILED(D3DXCreateTexture(device, static_cast<UINT>(view.grid.width), static_cast<UINT>(view.grid.height), 1,
                                 D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &blank))) {
      blank = nullptr;
      return false;
    }
    SyncView();
    return true;
  }

  // The memory copy goes back into the re-created render target pixel for pixel (no colour key).
  void RestoreBlank() {
    if (!CreateBlank() || memCopy.empty()) return;
    IDirect3DDevice9* device = engine->GetDevice();
    const UINT w = static_cast<UINT>(view.grid.width), h = static_cast<UINT>(view.grid.height);
    IDirect3DSurface9* mem = nullptr;
    IDirect3DSurface9* level = nullptr;
    if (SUCCEEDED(device->CreateOffscreenPlainSurface(w, h, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &mem, nullptr)) &&
        SUCCEEDED(blank->GetSurfaceLevel(0, &level))) {
      D3DLOCKED_RECT lr{};
      if (SUCCEEDED(mem->LockRect(&lr, nullptr, 0))) {
        for (UINT y = 0; y < h; ++y) {
          // The pitch is in bytes and may exceed the pixel data of a row. With w = 100 and a pitch
          // of 512, row 3 starts at byte 1536 in the surface but at pixel 300 in memCopy.
          std::copy_n(memCopy.data() + static_cast<std::size_t>(y) * w, w,
                      reinterpret_cast<DWORD*>(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch));
        }
        mem->UnlockRect();
        device->UpdateSurface(mem, nullptr, level, nullptr);
      }
    }
    Release(level);
    Release(mem);
  }

  // Reads the render target back through a system-memory surface, since this default-pool target
  // cannot be locked directly. If a step up to the lock fails, memCopy keeps the pixels of the
  // last good flush.
  void Flush() {
    IDirect3DDevice9* device = engine ? engine->GetDevice() : nullptr;
    if (!device || !blank) return;
    const UINT w = static_cast<UINT>(view.grid.width), h = static_cast<UINT>(view.grid.height);
    IDirect3DSurface9* level = nullptr;
    IDirect3DSurface9* mem = nullptr;
    if (SUCCEEDED(blank->GetSurfaceLevel(0, &level)) &&
        SUCCEEDED(device->CreateOffscreenPlainSurface(w, h, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &mem, nullptr)) &&
        SUCCEEDED(device->GetRenderTargetData(level, mem))) {
      D3DLOCKED_RECT lr{};
      if (SUCCEEDED(mem->LockRect(&lr, nullptr, D3DLOCK_READONLY))) {
        memCopy.resize(static_cast<std::size_t>(w) * h);
        for (UINT y = 0; y < h; ++y) {
          const auto* row = reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(lr.pBits) + y * lr.Pitch);
          std::copy_n(row, w, memCopy.data() + static_cast<std::size_t>(y) * w);
        }
        mem->UnlockRect();
      }
    }
    Release(mem);
    Release(level);
  }
};

namespace lumo {

const e2d::ImageView* ViewOf(iLumoImage* image, e2d::ImageView& tmp) {
  if (!image) return nullptr;
  if (auto* own = dynamic_cast<LumoImage*>(image)) return &own->impl()->view;
  const int fw = image->GetFrameWidth(), fh = image->GetFrameHeight();
  const int w = image->GetWidth(), h = image->GetHeight();
  tmp.texture = image->GetTexture();
  // The split comes from whole division: 128 wide with 32-wide frames gives 4 across. A frame size
  // of 0 or less counts as one frame.
  tmp.grid = e2d::FrameGrid(w, h, fw > 0 ? static_cast<std::uint32_t>(w / fw) : 1u,
                            fh > 0 ? static_cast<std::uint32_t>(h / fh) : 1u);
  return &tmp;
}

// The from field stays as it was, which is how ImageReset later knows that a blank needs
// rebuilding. SyncView comes last so that the view does not keep a released texture.
void ImageLost(LumoImage* image) {
  LumoImageImpl* d = image->impl();
  Release(d->blank);
  if (d->file) d->file->Lost();
  d->SyncView();
}

// Clearing engine makes the image's destructor skip RemoveImage and makes CreateBlank and Flush
// return early.
void ImageOrphan(LumoImage* image) {
  LumoImageImpl* d = image->impl();
  Release(d->blank);
  d->file.reset();
  d->engine = nullptr;
  d->SyncView();
}

void ImageReset(LumoImage* image) {
  LumoImageImpl* d = image->impl();
  // A blank that still has its texture is left alone, as creating another would lose the pointer
  // to it.
  if (d->from == LumoImageBlank && !d->blank) d->RestoreBlank();
  if (d->file && d->engine && d->engine->GetDevice()) {
    IDirect3DDevice9* device = d->engine->GetDevice();
    d->file->Reload(device, e2d::win::FileImageFormat(),
                    d->engine->impl()->engine().vault());
    d->view.grid = d->file->viewAlways().grid;
  }
  d->SyncView();
}

}  // namespace lumo

// A failed load still leaves an object: size zero, the requested frame split, and from at
// LumoImageNone, which LumoEngineImpl::GetImage tests. The from field is set last, so an exception
// during the load also ends with LumoImageNone.
LumoImage::LumoImage(Lumo& engine, const char* path, UINT across, UINT down) : impl_(new LumoImageImpl) {
  impl_->engine = &engine;
  impl_->path = path ? path : "";
  impl_->view.grid = e2d::FrameGrid(0, 0, across, down);
  engine.impl()->AddImage(this);
  try {
    IDirect3DDevice9* device = engine.GetDevice();
    if (!path || !device) return;
    const auto format = e2d::win::FileImageFormat();
    impl_->file = std::make_unique<e2d::win::Image>(device, impl_->path, across, down, format,
                                                    engine.impl()->engine().vault());
    if (!impl_->file->ok()) {
      impl_->file.reset();
      return;
    }
    impl_->view = *impl_->file->view();
    impl_->from = LumoImageFile;
  } catch (...) {
    impl_->file.reset();
  }
}

LumoImage::LumoImage(Lumo& engine, UINT width, UINT height) : impl_(new LumoImageImpl) {
  impl_->engine = &engine;
  engine.impl()->AddImage(this);
  // Clamped to 16384 before the cast, so a huge unsigned width cannot turn negative: 20000 becomes
  // 16384.
  impl_->view.grid = e2d::FrameGrid(static_cast<std::int32_t>(std::min<UINT>(width, 0x4000)),
                                    static_cast<std::int32_t>(std::min<UINT>(height, 0x4000)), 1, 1);
  if (impl_->CreateBlank()) impl_->from = LumoImageBlank;
}

LumoImage::~LumoImage() {
  if (impl_->engine) impl_->engine->impl()->RemoveImage(this);
  Release(impl_->blank);
  delete impl_;
}

// No reference is added, so the caller must not release the result, and it can change after a
// device loss.
IDirect3DTexture9* LumoImage::GetTexture() { return impl_->texture(); }
// Sizes come from the grid and not from the texture, so they still answer while the device is
// lost.
int LumoImage::GetWidth() const { return impl_->view.grid.width; }
int LumoImage::GetHeight() const { return impl_->view.grid.height; }
int LumoImage::GetFrameWidth() const { return impl_->view.grid.FrameWidth(); }
int LumoImage::GetFrameHeight() const { return impl_->view.grid.FrameHeight(); }
UINT LumoImage::GetFrames() const { return impl_->view.grid.Frames(); }
UINT LumoImage::GetFrameX(UINT n) const { return static_cast<UINT>(impl_->view.grid.FrameX(n)); }
UINT LumoImage::GetFrameY(UINT n) const { return static_cast<UINT>(impl_->view.grid.FrameY(n)); }
RECT LumoImage::GetFrameRect(UINT n) const { return lumo::ToWin(impl_->view.grid.FrameRect(n)); }
SIZE LumoImage::GetFrameSize() const { return SIZE{GetFrameWidth(), GetFrameHeight()}; }
UINT LumoImage::XFrame() const { return impl_->view.grid.across; }
UINT LumoImage::YFrame() const { return impl_->view.grid.down; }
LumoImageFrom LumoImage::GetImageFrom() const { return impl_->from; }
void LumoImage::FlushIntoMemCopy() { impl_->Flush(); }

HRESULT LumoImage::SaveToFile(const char* path, D3DXIMAGE_FILEFORMAT format) {
  IDirect3DTexture9* t = impl_->texture();
  if (!t || !path) return D3DERR_INVALIDCALL;
  return D3DXSaveTextureToFileA(path, format, t, nullptr);
}

// LumoFont

ID3DXFont* LumoFont::GetD3DXFont() const { return font_ ? static_cast<e2d::win::Font*>(font_)->font() : nullptr; }
int LumoFont::GetHeight() const { return font_ ? static_cast<e2d::win::Font*>(font_)->key().height : 0; }
UINT LumoFont::GetWeight() const { return font_ ? static_cast<e2d::win::Font*>(font_)->key().weight : 0; }

// LumoRender

LumoRender::LumoRender(Lumo& engine) : engine_(&engine) {
  // Without a sprite the render still registers; BeginRender refuses until OnResetDevice has
  // managed to make one.
  if (engine.GetDevice() && FAILED(D3DXCreateSprite(engine.GetDevice(), &sprite_))) sprite_ = nullptr;
  engine.impl()->AddRender(this);
}

LumoRender::~LumoRender() {
  if (engine_) engine_->impl()->RemoveRender(this);
  OnLostDevice();
}

// Opens a pass on the image and holds references to its surface and to the previous target until
// EndRender. Returns false and changes nothing if a pass is already open or the device is not
// ready.
bool LumoRender::BeginRender(iLumoImage& image) {
  IDirect3DDevice9* device = engine_ ? engine_->GetDevice() : nullptr;
  if (!device || !sprite_ || rendering_ || engine_->impl()->engine().CooperativeLevel() != D3D_OK) return false;
  target_ = &image;
  if (IDirect3DTexture9* t = image.GetTexture()) {
    D3DSURFACE_DESC desc{};
    t->GetLevelDesc(0, &desc);
    // Only render targets can be drawn into (file images are managed textures).
    if (desc.Usage & D3DUSAGE_RENDERTARGET) t->GetSurfaceLevel(0, &surface_);
  }
  device->GetRenderTarget(0, &previous_);
  if (surface_) device->SetRenderTarget(0, surface_);
  device->BeginScene();
  sprite_->Begin(D3DXSPRITE_ALPHABLEND);
  rendering_ = true;
  return true;
}

void LumoRender::EndRender() {
  if (!rendering_) return;
  IDirect3DDevice9* device = engine_->GetDevice();
  // Set before End, which draws what the sprite has queued. Source alpha uses ONE instead of
  // SRCALPHA so that the target stores real coverage: a half-opaque pixel over a clear one gives
  // 0.5, where SRCALPHA would give 0.5 * 0.5 = 0.25.
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  device->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, TRUE);
  device->SetRenderState(D3DRS_SRCBLENDALPHA, D3DBLEND_ONE);
  device->SetRenderState(D3DRS_DESTBLENDALPHA, D3DBLEND_INVSRCALPHA);
  sprite_->End();
  device->EndScene();
  // The old target goes back before the pixels are read, and the read waits for EndScene so that
  // the whole pass is in the surface.
  if (previous_) device->SetRenderTarget(0, previous_);
  Release(previous_);
  if (surface_ && target_) target_->FlushIntoMemCopy();
  Release(surface_);
  target_ = nullptr;
  rendering_ = false;
}

void LumoRender::Clear(const DWORD& colour, const CRect* area) {
  if (!rendering_ || !surface_ || !sprite_) return;
  // Queued sprites are drawn first; otherwise they would land on top of a fill that was requested
  // after them.
  sprite_->Flush();
  engine_->GetDevice()->ColorFill(surface_, area, colour);
}

HRESULT LumoRender::DrawTextA(const LumoFont& font, const char* text, int count, RECT* rect, UINT format,
                              DWORD colour) {
  ID3DXFont* f = font.GetD3DXFont();
  if (!sprite_ || !f || !text || !rect) return 1;
  // The count is in GBK bytes, and a negative one means up to the terminator. The converted length
  // is passed on, since two Chinese characters are 4 bytes but 2 UTF-16 units.
  const std::string_view gbk = count < 0 ? std::string_view(text) : std::string_view(text, static_cast<std::size_t>(count));
  const std::u16string wide = rk::GbkToUtf16(gbk);
  return f->DrawTextW(sprite_, reinterpret_cast<const wchar_t*>(wide.c_str()), static_cast<INT>(wide.size()), rect,
                      format, colour);
}

HRESULT LumoRender::DrawImage(iLumoImage& image, const CPoint& pos, const CRect* src) {
  IDirect3DTexture9* t = image.GetTexture();
  if (!sprite_ || !t) return 1;
  const D3DXVECTOR3 at(static_cast<float>(pos.x), static_cast<float>(pos.y), 0);
  return sprite_->Draw(t, src, nullptr, &at, 0xFFFFFFFF);
}

void LumoRender::OnLostDevice() {
  // The pass must end before the sprite goes, as EndRender still calls End on it.
  EndRender();
  Release(sprite_);
}

void LumoRender::OnResetDevice() {
  if (!sprite_ && engine_ && engine_->GetDevice() && FAILED(D3DXCreateSprite(engine_->GetDevice(), &sprite_))) {
    sprite_ = nullptr;
  }
}
