#include "engine2d/win/Images.h"

#include "shared/TextCodec.h"

namespace rk::e2d::win {

Image::Image(IDirect3DDevice9* device, const std::string& path, UINT across, UINT down, TextureFormat format,
             TileVault* vault)
    : path_(path) {
  view_.grid = FrameGrid(0, 0, across, down);
  Load(device, format, vault);
}

void Image::Lost() {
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
  view_.grid = FrameGrid(static_cast<std::int32_t>(info.Width), static_cast<std::int32_t>(info.Height), across, down);
}

Image::~Image() {
  if (texture_) texture_->Release();
}

Font::Font(IDirect3DDevice9* device, const FontKey& key) : key_(key) { Reset(device); }

Font::~Font() { Lost(); }

void Font::Lost() {
  if (font_) font_->Release();
  font_ = nullptr;
}

void Font::Reset(IDirect3DDevice9* device) {
  if (!device || font_) return;
  const std::u16string face = rk::GbkToUtf16(key_.face);
  if (FAILED(D3DXCreateFontW(device, key_.height, key_.width, key_.weight, 1, key_.italic ? TRUE : FALSE,
                             DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                             reinterpret_cast<const wchar_t*>(face.c_str()), &font_))) {
    font_ = nullptr;
  }
}

}  // namespace rk::e2d::win
