// The canvas of the composition over the engine's sprite: images are D3D textures, fonts D3DX
// fonts (GBK text drawn with the wide calls), backgrounds a one-pixel white texture stretched over
// the layer and tinted with its colour.
#pragma once
#include <d3d9.h>
#include <d3dx9.h>

#include "engine2d/DrawPlan.h"
#include "engine2d/Layer.h"

namespace rk::e2d::win {

D3DXMATRIX ToMatrix(const Affine& m);
Affine ToAffine(const D3DXMATRIX& m);

class SpriteCanvas : public ICanvas, public ICompositionCanvas {
 public:
  SpriteCanvas(IDirect3DDevice9* device, ID3DXSprite* sprite, IDirect3DTexture9* white)
      : device_(device), sprite_(sprite), white_(white) {}

  std::int32_t Draw(const ImageView& image, const Rect& src, float x, float y, std::uint32_t color) override;
  // Inside a layer, under a whole-pixel translation: one quad over the frame's own texture, wrapped.
  bool DrawTiled(const ImageView& image, std::int64_t frame, const Rect& dst, std::uint32_t color,
                 std::int32_t& result) override;
  Affine GetTransform() override;
  void SetTransform(const Affine& m) override;
  std::int32_t DrawGbkText(const void* font, const char* text, int count, const Rect& rect, std::uint32_t format,
                        std::uint32_t color) override;

  void BeginLayer(Layer& layer, const Rect& scissor, const Affine& m) override;
  ICanvas& Canvas() override { return *this; }
  void EndLayer(Layer& layer) override;

 private:
  IDirect3DDevice9* device_;
  ID3DXSprite* sprite_;
  IDirect3DTexture9* white_;
  D3DXMATRIX saved_{};
  Affine current_;
  bool inLayer_ = false;  // between BeginLayer and EndLayer: the sampler states are the layer's
};

}  // namespace rk::e2d::win
