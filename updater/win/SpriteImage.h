// A picture from the program's "IMG" resources cut into equal frames, and the drawing helpers of
// the updater's controls.
#pragma once
#include <windows.h>
#include <gdiplus.h>

#include <memory>

namespace rk::updater {

// Decodes a PNG resource of type "IMG" into a premultiplied 32-bit bitmap; nullptr when missing
// or undecodable.
std::unique_ptr<Gdiplus::Bitmap> LoadImageResource(const char* name, HINSTANCE instance);

class SpriteImage {
 public:
  bool Load(const char* name, HINSTANCE instance, unsigned columns, unsigned rows);
  bool Attach(std::unique_ptr<Gdiplus::Bitmap> image, unsigned columns, unsigned rows);
  bool loaded() const { return image_ != nullptr; }

  // Frame i at (x, y) in its frame size; opacity 255 draws plainly.
  void DrawFrame(Gdiplus::Graphics& g, unsigned frame, int x, int y, BYTE opacity = 255) const;
  Gdiplus::Bitmap* image() const { return image_.get(); }
  unsigned frameWidth() const { return frameWidth_; }
  unsigned frameHeight() const { return frameHeight_; }
  unsigned imageWidth() const { return imageWidth_; }
  unsigned imageHeight() const { return imageHeight_; }

 private:
  std::unique_ptr<Gdiplus::Bitmap> image_;
  unsigned columns_ = 0, rows_ = 0, frameWidth_ = 0, frameHeight_ = 0, imageWidth_ = 0, imageHeight_ = 0;
};

// The source rectangle of an image into the destination rectangle (pixels), faded by opacity/255.
void DrawImageAlpha(Gdiplus::Image& image, const Gdiplus::Rect& destination, Gdiplus::Graphics& g,
                    const Gdiplus::Rect& source, BYTE opacity);
// A three-column sprite as a bar of the given width: caps at the ends, middle tiles between.
void DrawThreeSlice(const SpriteImage& sprite, Gdiplus::Graphics& g, int x0, int y0, int width);

}  // namespace rk::updater
