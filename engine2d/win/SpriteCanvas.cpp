#include "engine2d/win/SpriteCanvas.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine2d/win/Images.h"
#include "shared/TextCodec.h"

namespace rk::e2d::win {

D3DXMATRIX ToMatrix(const Affine& m) {
  D3DXMATRIX out;
  D3DXMatrixIdentity(&out);
  out._11 = m.m11;
  out._12 = m.m12;
  out._21 = m.m21;
  out._22 = m.m22;
  out._41 = m.dx;
  out._42 = m.dy;
  return out;
}

Affine ToAffine(const D3DXMATRIX& m) { return {m._11, m._12, m._21, m._22, m._41, m._42}; }

namespace {

// Texel centres stay on pixel centres only under a translation by whole pixels.
bool WholePixelShift(const Affine& m) {
  return m.m11 == 1.0f && m.m12 == 0.0f && m.m21 == 0.0f && m.m22 == 1.0f && m.dx == std::floor(m.dx) &&
         m.dy == std::floor(m.dy) && std::fabs(m.dx) < 1e6f && std::fabs(m.dy) < 1e6f;
}

}  // namespace

std::int32_t SpriteCanvas::Draw(const ImageView& image, const Rect& src, float x, float y, std::uint32_t color) {
  auto* texture = static_cast<IDirect3DTexture9*>(const_cast<void*>(image.texture));
  if (!texture || !sprite_) return 1;
  RECT r{src.left, src.top, src.right, src.bottom};
  // A part of one frame of an image whose atlas exists comes from the atlas (the same texels), so
  // that it joins the batch of the image's tiled parts.
  if (inLayer_ && image.frames && WholePixelShift(current_)) {
    const std::int32_t fw = image.grid.FrameWidth(), fh = image.grid.FrameHeight();
    if (fw > 0 && fh > 0 && src.left >= 0 && src.top >= 0 && !src.Empty()) {
      const std::uint32_t n = static_cast<std::uint32_t>(src.top / fh) * image.grid.across + static_cast<std::uint32_t>(src.left / fw);
      const Rect fr = src.left / fw < static_cast<std::int64_t>(image.grid.across) ? image.grid.FrameRect(n) : Rect{};
      IDirect3DTexture9* atlas = nullptr;
      Rect block;
      if (src.left >= fr.left && src.top >= fr.top && src.right <= fr.right && src.bottom <= fr.bottom && !fr.Empty() &&
          static_cast<FrameTextures*>(const_cast<void*>(image.frames))->AtlasBlock(n, false, atlas, block)) {
        texture = atlas;
        r = {src.left - fr.left + block.left, src.top - fr.top + block.top, src.right - fr.left + block.left,
             src.bottom - fr.top + block.top};
      }
    }
  }
  const D3DXVECTOR3 pos(x, y, 0);
  return sprite_->Draw(texture, &r, nullptr, &pos, color);
}

bool SpriteCanvas::DrawTiled(const ImageView& image, std::int64_t frame, const Rect& dst, std::uint32_t color,
                             std::int32_t& result) {
  if (!inLayer_ || !sprite_ || !image.frames || dst.Empty() || !WholePixelShift(current_)) return false;
  auto* frames = static_cast<FrameTextures*>(const_cast<void*>(image.frames));
  IDirect3DTexture9* atlas = nullptr;
  Rect block;
  if (frame >= 0 && frames->AtlasBlock(static_cast<std::uint32_t>(frame), true, atlas, block)) {
    // One quad per block: a block holds whole copies of the frame, so pieces starting at multiples
    // of it fall on the tile seams; the last column and row get the block's top-left part.
    result = 0;
    for (std::int64_t y = dst.top; y < dst.bottom; y += block.Height()) {
      const auto h = static_cast<LONG>(std::min<std::int64_t>(block.Height(), dst.bottom - y));
      for (std::int64_t x = dst.left; x < dst.right; x += block.Width()) {
        const auto w = static_cast<LONG>(std::min<std::int64_t>(block.Width(), dst.right - x));
        const RECT r{block.left, block.top, block.left + w, block.top + h};
        const D3DXVECTOR3 pos(static_cast<float>(x), static_cast<float>(y), 0);
        const HRESULT hr = sprite_->Draw(atlas, &r, nullptr, &pos, color);
        if (hr != 0) result = hr;
      }
    }
    return true;
  }
  IDirect3DTexture9* texture = frames->Get(frame);
  if (!texture) return false;
  // A source rectangle of dst's size over a texture of one tile: the wrapped texture coordinates
  // repeat the tile, and the last column and row get its top-left part.
  const RECT r{0, 0, dst.Width(), dst.Height()};
  const D3DXVECTOR3 pos(static_cast<float>(dst.left), static_cast<float>(dst.top), 0);
  result = sprite_->Draw(texture, &r, nullptr, &pos, color);
  return true;
}

Affine SpriteCanvas::GetTransform() { return current_; }

void SpriteCanvas::SetTransform(const Affine& m) {
  current_ = m;
  if (!sprite_) return;
  const D3DXMATRIX d = ToMatrix(m);
  sprite_->SetTransform(&d);
}

std::int32_t SpriteCanvas::DrawGbkText(const void* font, const char* text, int count, const Rect& rect,
                                    std::uint32_t format, std::uint32_t color) {
  ID3DXFont* f = font ? static_cast<const Font*>(font)->font() : nullptr;
  if (!f || !text) return 1;
  const std::string_view gbk = count < 0 ? std::string_view(text) : std::string_view(text, static_cast<std::size_t>(count));
  const std::u16string wide = rk::GbkToUtf16(gbk);
  RECT r{rect.left, rect.top, rect.right, rect.bottom};
  return f->DrawTextW(sprite_, reinterpret_cast<const wchar_t*>(wide.c_str()), static_cast<INT>(wide.size()), &r,
                      format, color);
}

void SpriteCanvas::BeginLayer(Layer& layer, const Rect& scissor, const Affine& m) {
  sprite_->GetTransform(&saved_);
  const RECT sr{scissor.left, scissor.top, scissor.right, scissor.bottom};
  device_->SetScissorRect(&sr);
  device_->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
  // Texels land on pixels one to one: point sampling keeps frames from bleeding into their
  // neighbours at tile seams (the sprite's own linear filter samples across frame edges).
  device_->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
  device_->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
  // Wrapped addressing is what lets a tiled frame be one quad (DrawTiled); with point sampling it
  // changes nothing else, every other quad's texels lying inside its texture.
  device_->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
  device_->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
  inLayer_ = true;
  if (layer.HasBackground() && white_) {
    SetTransform(Affine::Scaling(static_cast<float>(layer.Width()), static_cast<float>(layer.Height())) * m);
    const RECT one{0, 0, 1, 1};
    sprite_->Draw(white_, &one, nullptr, nullptr, layer.BackgroundArgb());
  }
  SetTransform(m);
}

void SpriteCanvas::EndLayer(Layer&) {
  inLayer_ = false;
  // Premultiplied alpha in the target: colour blends by its alpha, alpha by ONE / INVSRCALPHA.
  device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  device_->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, TRUE);
  device_->SetRenderState(D3DRS_SRCBLENDALPHA, D3DBLEND_ONE);
  device_->SetRenderState(D3DRS_DESTBLENDALPHA, D3DBLEND_INVSRCALPHA);
  sprite_->Flush();
  device_->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
  sprite_->SetTransform(&saved_);
}

}  // namespace rk::e2d::win
