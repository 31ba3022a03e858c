/*
 * Decodes an image through GDI+ into plain memory, one buffer of premultiplied 32-bit pixels per
 * frame, and draws from those buffers with GDI alone. Both loaders drop the old picture, wrap
 * their source in a stream and share Decode, so no stream or GDI+ object is held afterwards. One
 * width and height serve all frames, and delays_ runs parallel to frames_.
 */
#include "ui/win/Picture.h"

#include <algorithm>
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>
#include <shlwapi.h>

#include "htmlview/win/PictureCache.h"

namespace rk::ui {

Picture::Picture() = default;
Picture::~Picture() = default;

void Picture::Clear() {
  frames_.clear();
  delays_.clear();
  width_ = height_ = 0;
}

bool Picture::LoadFromBytes(const std::string& bytes) {
  Clear();
  // The limit of 64 MiB also keeps the size within the UINT that the stream call takes.
  if (bytes.empty() || bytes.size() > 64u * 1024 * 1024) return false;
  IStream* s = SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
  if (!s) return false;
  bool ok = Decode(s);
  s->Release();
  return ok;
}

bool Picture::LoadFromFile(const std::wstring& path) {
  Clear();
  IStream* s = nullptr;
  if (FAILED(SHCreateStreamOnFileW(path.c_str(), STGM_READ | STGM_SHARE_DENY_WRITE, &s)) || !s) return false;
  bool ok = Decode(s);
  s->Release();
  return ok;
}

bool Picture::Decode(void* stream) {
  // Declared before the bitmap so that it is destroyed after it; GDI+ objects must not outlive the
  // session.
  html::win::GdiplusSession session;
  if (!session.ok()) return false;
  Gdiplus::Bitmap bmp(static_cast<IStream*>(stream));
  if (bmp.GetLastStatus() != Gdiplus::Ok) return false;
  const UINT w = bmp.GetWidth(), h = bmp.GetHeight();
  if (w == 0 || h == 0 || w > 8192 || h > 8192) return false;
  UINT frames = 1;
  GUID dim = Gdiplus::FrameDimensionTime;
  if (UINT dims = bmp.GetFrameDimensionsCount(); dims > 0) {
    std::vector<GUID> ids(dims);
    bmp.GetFrameDimensionsList(ids.data(), dims);
    dim = ids[0];
    // A count of 0 becomes 1 and long animations stop at 500 frames, which bounds the memory used.
    frames = std::clamp<UINT>(bmp.GetFrameCount(&ids[0]), 1, 500);
  }
  std::vector<unsigned> delays(frames, 100);
  if (frames > 1) {
    UINT size = bmp.GetPropertyItemSize(PropertyTagFrameDelay);
    if (size > 0) {
      // The property item is a header followed by its data, so the buffer takes the size GDI+
      // reports rather than that of the struct.
      std::vector<BYTE> buf(size);
      auto* item = reinterpret_cast<Gdiplus::PropertyItem*>(buf.data());
      if (bmp.GetPropertyItem(PropertyTagFrameDelay, size, item) == Gdiplus::Ok) {
        const UINT n = std::min<UINT>(frames, item->length / 4);
        for (UINT i = 0; i < n; ++i) {
          // Delays are stored in hundredths of a second: 5 gives 50 ms, while 0 or 1 falls below
          // 20 ms and becomes 100.
          unsigned d = static_cast<const UINT*>(item->value)[i] * 10u;
          delays[i] = d < 20 ? 100 : d;
        }
      }
    }
  }
  for (UINT f = 0; f < frames; ++f) {
    // LockBits reads the selected frame, so the selection has to come first.
    if (frames > 1) bmp.SelectActiveFrame(&dim, f);
    Gdiplus::Rect r(0, 0, static_cast<INT>(w), static_cast<INT>(h));
    Gdiplus::BitmapData data{};
    if (bmp.LockBits(&r, Gdiplus::ImageLockModeRead, PixelFormat32bppPARGB, &data) != Gdiplus::Ok) return false;
    std::vector<std::uint32_t> px(static_cast<size_t>(w) * h);
    // Rows are copied one by one because the stride of the locked data may differ from w * 4.
    for (UINT y = 0; y < h; ++y)
      memcpy(&px[static_cast<size_t>(y) * w], static_cast<BYTE*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride, w * 4);
    bmp.UnlockBits(&data);
    frames_.push_back(std::move(px));
  }
  delays_ = std::move(delays);
  width_ = static_cast<int>(w);
  height_ = static_cast<int>(h);
  return true;
}

const std::vector<std::uint32_t>& Picture::Pixels(size_t frame) const {
  // A static empty vector gives an out-of-range frame something lasting to return a reference to.
  static const std::vector<std::uint32_t> none;
  return frame < frames_.size() ? frames_[frame] : none;
}

void Picture::Draw(HDC dc, int x, int y, int w, int h, size_t frame) const {
  if (frames_.empty() || w <= 0 || h <= 0) return;
  // Frame numbers wrap, so a running counter will do: with 3 frames, 4 draws frame 1.
  frame %= frames_.size();
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = width_;
  // A negative height makes the bitmap top-down, the row order of frames_. Rows of 32-bit pixels
  // need no padding, so a single memcpy fills it.
  bi.bmiHeader.biHeight = -height_;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bmp) return;
  memcpy(bits, frames_[frame].data(), frames_[frame].size() * 4);
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, bmp);
  // AC_SRC_ALPHA expects premultiplied colours, the reason Decode asks for the PARGB format.
  BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  SetStretchBltMode(dc, HALFTONE);
  AlphaBlend(dc, x, y, w, h, mem, 0, 0, width_, height_, bf);
  // The bitmap has to leave the device context before it can be deleted.
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(bmp);
}

}  // namespace rk::ui
