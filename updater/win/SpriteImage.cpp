/*
 * Turns an image resource into a bitmap that holds its own pixels and draws parts of it. Load
 * fetches the resource and passes it to Attach, which fixes the frame grid that DrawFrame uses to
 * pick a source rectangle. Drawing ends in DrawImageAlpha, whether one frame is wanted or a bar
 * put together by DrawThreeSlice.
 */
#include "updater/win/SpriteImage.h"

#include <objidl.h>

#include "updater/ControlGeometry.h"

namespace rk::updater {

std::unique_ptr<Gdiplus::Bitmap> LoadImageResource(const char* name, HINSTANCE instance) {
  HRSRC res = FindResourceA(instance, name, "IMG");
  if (!res) return nullptr;
  const DWORD size = SizeofResource(instance, res);
  HGLOBAL loaded = LoadResource(instance, res);
  // Resource memory belongs to the module, so it is only read here and not freed.
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (!bytes || size == 0) return nullptr;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!block) return nullptr;
  if (void* p = GlobalLock(block)) {
    memcpy(p, bytes, size);
    GlobalUnlock(block);
  }
  IStream* stream = nullptr;
  std::unique_ptr<Gdiplus::Bitmap> out;
  // FALSE leaves the block with this function, which frees it at the end on success and failure
  // alike.
  if (SUCCEEDED(CreateStreamOnHGlobal(block, FALSE, &stream))) {
    // Decoded once into a bitmap of our own, so that neither the stream nor the block must outlive it.
    std::unique_ptr<Gdiplus::Bitmap> decoded(Gdiplus::Bitmap::FromStream(stream));
    if (decoded && decoded->GetLastStatus() == Gdiplus::Ok) {
      const UINT w = decoded->GetWidth(), h = decoded->GetHeight();
      out = std::make_unique<Gdiplus::Bitmap>(static_cast<INT>(w), static_cast<INT>(h), PixelFormat32bppPARGB);
      if (out->GetLastStatus() == Gdiplus::Ok) {
        Gdiplus::Graphics g(out.get());
        // Copies pixels with their alpha instead of blending them onto the new bitmap. The
        // explicit size in the next call keeps GDI+ from scaling by the image's stored resolution.
        g.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
        g.DrawImage(decoded.get(), 0, 0, static_cast<INT>(w), static_cast<INT>(h));
      } else {
        out.reset();
      }
    }
    // GDI+ may read from the stream as long as the decoded image lives, so the image goes first,
    // then the stream, then the block.
    decoded.reset();
    stream->Release();
  }
  GlobalFree(block);
  return out;
}

bool SpriteImage::Load(const char* name, HINSTANCE instance, unsigned columns, unsigned rows) {
  if (image_) return false;
  return Attach(LoadImageResource(name, instance), columns, rows);
}

// On failure an image attached earlier stays in place; on success it is replaced, whereas Load
// refuses a second image.
bool SpriteImage::Attach(std::unique_ptr<Gdiplus::Bitmap> image, unsigned columns, unsigned rows) {
  if (!image || image->GetLastStatus() != Gdiplus::Ok || columns == 0 || rows == 0) return false;
  image_ = std::move(image);
  columns_ = columns;
  rows_ = rows;
  imageWidth_ = image_->GetWidth();
  imageHeight_ = image_->GetHeight();
  // Whole-number division: an image 100 pixels wide in 3 columns gives frames of 33, and the last
  // pixel column is not used.
  frameWidth_ = imageWidth_ / columns;
  frameHeight_ = imageHeight_ / rows;
  return true;
}

void SpriteImage::DrawFrame(Gdiplus::Graphics& g, unsigned frame, int x, int y, BYTE opacity) const {
  if (!image_) return;
  // Frames count left to right, then down. With 3 columns of 20x10 frames, frame 4 is column 1,
  // row 1, so its source starts at (20, 10). Attach refuses zero columns, so the division is
  // sound.
  const int sx = static_cast<int>(frame % columns_ * frameWidth_), sy = static_cast<int>(frame / columns_ * frameHeight_);
  const int w = static_cast<int>(frameWidth_), h = static_cast<int>(frameHeight_);
  DrawImageAlpha(*image_, Gdiplus::Rect(x, y, w, h), g, Gdiplus::Rect(sx, sy, w, h), opacity);
}

void DrawImageAlpha(Gdiplus::Image& image, const Gdiplus::Rect& d, Gdiplus::Graphics& g, const Gdiplus::Rect& s,
                    BYTE opacity) {
  if (opacity == 255) {
    g.DrawImage(&image, d, s.X, s.Y, s.Width, s.Height, Gdiplus::UnitPixel);
    return;
  }
  // The identity matrix except for the alpha factor: opacity 128 multiplies each pixel's alpha by
  // about 0.5.
  Gdiplus::ColorMatrix m = {{{1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, opacity / 255.0f, 0},
                             {0, 0, 0, 0, 1}}};
  Gdiplus::ImageAttributes attributes;
  attributes.SetColorMatrix(&m);
  g.DrawImage(&image, d, s.X, s.Y, s.Width, s.Height, Gdiplus::UnitPixel, &attributes);
}

void DrawThreeSlice(const SpriteImage& sprite, Gdiplus::Graphics& g, int x0, int y0, int width) {
  for (const SliceDraw& d : ThreeSliceFrames(static_cast<int>(sprite.frameWidth()), x0, width))
    sprite.DrawFrame(g, static_cast<unsigned>(d.frame), d.x, y0);
}

}  // namespace rk::updater
