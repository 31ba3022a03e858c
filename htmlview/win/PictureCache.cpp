/*
 * Decodes picture files with GDI+ on first use and keeps the outcome by path, for layout to ask
 * sizes and for painting to draw or tile. PictureSize, Draw and FillTiled all go through Load,
 * which finds or decodes the path and moves it to the front of the use order; the two painting
 * methods then ask Frame which bitmap to draw from. The map and the use list must hold the same
 * paths. A Picture pointer is good until a later Load evicts it, so callers fetch it anew.
 * Sessions are counted per process, and bitmaps must be gone before the last one ends.
 */
#include "htmlview/win/PictureCache.h"

#include <algorithm>
// GDI+'s headers use min and max unqualified.
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

namespace rk::html::win {

namespace {
LONG g_sessions = 0;
ULONG_PTR g_token = 0;
}  // namespace

GdiplusSession::GdiplusSession() {
  // The first session starts GDI+ and later ones share its token. After a failed start the token
  // stays 0, so sessions joining while the count is above zero report not ok without another try.
  if (InterlockedIncrement(&g_sessions) == 1) {
    Gdiplus::GdiplusStartupInput input;
    if (Gdiplus::GdiplusStartup(&g_token, &input, nullptr) != Gdiplus::Ok) g_token = 0;
  }
  ok_ = g_token != 0;
}

GdiplusSession::~GdiplusSession() {
  if (InterlockedDecrement(&g_sessions) == 0 && g_token) {
    Gdiplus::GdiplusShutdown(g_token);
    g_token = 0;
  }
}

namespace {
// A regular file on a disk: not a folder, device, pipe or anything else that may block or never end.
bool IsDiskFile(const std::u16string& path) {
  const auto* name = reinterpret_cast<const wchar_t*>(path.c_str());
  WIN32_FILE_ATTRIBUTE_DATA info{};
  // Attributes are checked first, so a folder is turned away before anything is opened.
  if (!GetFileAttributesExW(name, GetFileExInfoStandard, &info)) return false;
  if (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) return false;
  HANDLE h = CreateFileW(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  bool disk = GetFileType(h) == FILE_TYPE_DISK;
  CloseHandle(h);
  return disk;
}
}  // namespace

PictureCache::PictureCache() = default;
// Bitmaps have to be deleted while session_ still keeps GDI+ running.
PictureCache::~PictureCache() { pictures_.clear(); }

PictureCache::Picture* PictureCache::Load(const std::u16string& path) {
  auto it = pictures_.find(path);
  if (it != pictures_.end()) {
    // Splicing moves the list node itself, so the iterator stored in the picture stays valid.
    uses_.splice(uses_.begin(), uses_, it->second->use);
    return it->second.get();
  }
  // A path that cannot be decoded gets an entry too, with ok false, and is not tried again until
  // it is evicted.
  auto p = std::make_unique<Picture>();
  uses_.push_front(path);
  p->use = uses_.begin();
  if (session_.ok() && IsDiskFile(path)) {
    auto bmp = std::make_unique<Gdiplus::Bitmap>(reinterpret_cast<const WCHAR*>(path.c_str()));
    if (bmp->GetLastStatus() == Gdiplus::Ok && bmp->GetWidth() > 0 && bmp->GetHeight() > 0) {
      GUID dim = Gdiplus::FrameDimensionTime;
      UINT frames = bmp->GetFrameCount(&dim);
      if (frames > 1) {
        // The size covers the PropertyItem header and the values behind it, so the buffer is raw
        // bytes rather than one struct.
        UINT size = bmp->GetPropertyItemSize(PropertyTagFrameDelay);
        std::vector<BYTE> buf(size);
        auto* item = reinterpret_cast<Gdiplus::PropertyItem*>(buf.data());
        bool haveDelays = size >= sizeof(Gdiplus::PropertyItem) &&
                          bmp->GetPropertyItem(PropertyTagFrameDelay, size, item) == Gdiplus::Ok;
        for (UINT i = 0; i < frames && i < 1000; ++i) {
          unsigned d = 100;
          // Delays are stored in hundredths of a second, four bytes each: 5 becomes 50 ms, while 1
          // becomes 10 ms and is then raised to 100. A frame past the end of the stored list keeps
          // the default 100.
          if (haveDelays && (i + 1) * 4 <= item->length) d = static_cast<const UINT*>(item->value)[i] * 10;
          if (d < 20) d = 100;  // as browsers do with 0 and tiny delays
          p->delaysMs.push_back(d);
          p->totalMs += d;
        }
      }
      p->bitmap = std::move(bmp);
      p->ok = true;
    }
  }
  Picture* raw = p.get();
  try {
    pictures_.emplace(path, std::move(p));
  } catch (...) {
    // Without this the list would name a path the map lacks, and a later eviction would go wrong.
    uses_.pop_front();
    throw;
  }
  while (pictures_.size() > kMaxPictures) {
    // The map entry goes first because its key is read from the list node that pop_back destroys.
    // The new picture is at the front, so raw survives the loop.
    pictures_.erase(uses_.back());
    uses_.pop_back();
  }
  return raw;
}

// Palette pictures are drawn from 32-bit copies: their transparent entry then holds everywhere.
Gdiplus::Bitmap* PictureCache::Frame(Picture& p, unsigned index) {
  UINT w = p.bitmap->GetWidth(), h = p.bitmap->GetHeight();
  // Animated pictures come composed from the decoder; large ones are drawn as they are.
  if (w * h > 512u * 512u || p.delaysMs.size() > 1) return p.bitmap.get();
  size_t count = std::max<size_t>(1, p.delaysMs.size());
  if (p.frames.size() != count) p.frames.resize(count);
  if (index >= count) index = 0;
  if (p.frames[index]) return p.frames[index].get();
  if (count > 1) {
    GUID dim = Gdiplus::FrameDimensionTime;
    p.bitmap->SelectActiveFrame(&dim, index);
  }
  Gdiplus::Rect r(0, 0, static_cast<INT>(w), static_cast<INT>(h));
  Gdiplus::BitmapData src{};
  // Locking as 32-bit ARGB makes GDI+ convert the palette, transparent entry included. If the lock
  // or the copy fails, the original bitmap is drawn instead.
  if (p.bitmap->LockBits(&r, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &src) != Gdiplus::Ok)
    return p.bitmap.get();
  auto copy = std::make_unique<Gdiplus::Bitmap>(static_cast<INT>(w), static_cast<INT>(h), PixelFormat32bppARGB);
  Gdiplus::BitmapData dst{};
  if (copy->GetLastStatus() == Gdiplus::Ok &&
      copy->LockBits(&r, Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB, &dst) == Gdiplus::Ok) {
    // Rows are copied one by one because the two bitmaps may differ in stride.
    for (UINT y = 0; y < h; ++y)
      memcpy(static_cast<BYTE*>(dst.Scan0) + static_cast<ptrdiff_t>(y) * dst.Stride,
             static_cast<const BYTE*>(src.Scan0) + static_cast<ptrdiff_t>(y) * src.Stride, w * 4);
    copy->UnlockBits(&dst);
    p.frames[index] = std::move(copy);
  }
  p.bitmap->UnlockBits(&src);
  return p.frames[index] ? p.frames[index].get() : p.bitmap.get();
}

void PictureCache::FillTiled(Gdiplus::Graphics& g, const std::u16string& path, const RECT& area, int ox, int oy) {
  Picture* p = Load(path);
  if (!p->ok || area.right <= area.left || area.bottom <= area.top) return;
  Gdiplus::TextureBrush brush(Frame(*p, 0), Gdiplus::WrapModeTile);
  if (brush.GetLastStatus() != Gdiplus::Ok) return;
  // Tiles are anchored at the origin, not at the area's corner, so areas painted separately line
  // up. With a tile 10 wide, ox 3 and area.left 25, painting begins at tile column 2.
  brush.TranslateTransform(static_cast<Gdiplus::REAL>(ox), static_cast<Gdiplus::REAL>(oy));
  g.FillRectangle(&brush, static_cast<INT>(area.left), static_cast<INT>(area.top),
                  static_cast<INT>(area.right - area.left), static_cast<INT>(area.bottom - area.top));
}

bool PictureCache::PictureSize(const std::u16string& path, int& width, int& height) {
  Picture* p = Load(path);
  if (!p->ok) return false;
  width = static_cast<int>(p->bitmap->GetWidth());
  height = static_cast<int>(p->bitmap->GetHeight());
  return true;
}

bool PictureCache::Draw(Gdiplus::Graphics& g, const std::u16string& path, int x, int y, int w, int h, DWORD now) {
  Picture* p = Load(path);
  if (!p->ok || w <= 0 || h <= 0) return false;
  bool animated = p->delaysMs.size() > 1 && p->totalMs > 0;
  unsigned frame = 0;
  if (animated) {
    // The frame depends on the time alone, so the same picture drawn twice in one paint stays in
    // step. With delays 100, 50 and 200, now 1000 gives t 300, then 200, then 150, which is frame
    // 2.
    unsigned t = now % p->totalMs;
    while (frame + 1 < p->delaysMs.size() && t >= p->delaysMs[frame]) t -= p->delaysMs[frame++];
  }
  // The bitmap holds one active frame at a time; current remembers which, so that frames are
  // switched only on a change.
  if (animated && frame != p->current) {
    GUID dim = Gdiplus::FrameDimensionTime;
    p->bitmap->SelectActiveFrame(&dim, frame);
    p->current = frame;
  }
  g.DrawImage(Frame(*p, frame), x, y, w, h);
  return animated;
}

}  // namespace rk::html::win
