// Pictures from local files, decoded with GDI+ and kept while recently used (the least recently
// used goes past kMaxPictures): sizes for layout, frames for painting (animated GIFs pick the frame
// for the current time). Only regular disk files are decoded.
#pragma once
#include <windows.h>

#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "htmlview/TextMeasure.h"

namespace Gdiplus {
class Bitmap;
class Graphics;
}  // namespace Gdiplus

namespace rk::html::win {

// GDI+ for the process while any instance lives.
class GdiplusSession {
 public:
  GdiplusSession();
  ~GdiplusSession();
  GdiplusSession(const GdiplusSession&) = delete;
  GdiplusSession& operator=(const GdiplusSession&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
};

class PictureCache : public IPictureSizer {
 public:
  static constexpr size_t kMaxPictures = 512;

  PictureCache();
  ~PictureCache() override;

  bool PictureSize(const std::u16string& path, int& width, int& height) override;
  // Draws the picture scaled into the rectangle; returns true when it has more than one frame.
  bool Draw(Gdiplus::Graphics& g, const std::u16string& path, int x, int y, int w, int h, DWORD nowMs);
  // Fills the rectangle with the picture repeated from the origin (one brush, however small it is).
  void FillTiled(Gdiplus::Graphics& g, const std::u16string& path, const RECT& area, int originX, int originY);
  size_t size() const { return pictures_.size(); }
  bool Holds(const std::u16string& path) const { return pictures_.count(path) != 0; }

 private:
  struct Picture {
    std::unique_ptr<Gdiplus::Bitmap> bitmap;
    std::vector<std::unique_ptr<Gdiplus::Bitmap>> frames;  // 32-bit ARGB copies, made on first use
    std::vector<unsigned> delaysMs;  // one per frame
    unsigned totalMs = 0;
    unsigned current = 0;
    bool ok = false;
    std::list<std::u16string>::iterator use;  // place in uses_
  };
  Picture* Load(const std::u16string& path);
  Gdiplus::Bitmap* Frame(Picture& p, unsigned index);

  GdiplusSession session_;
  std::unordered_map<std::u16string, std::unique_ptr<Picture>> pictures_;
  std::list<std::u16string> uses_;  // most recently used first
};

}  // namespace rk::html::win
