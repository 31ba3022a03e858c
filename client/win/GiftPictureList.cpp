/*
 * Turns a catalogue's picture files into one image list with a 30 x 30 cell for each file, in file
 * order, so a picture's index is also its cell number. Build drops the old list first, then passes
 * each path through LoadCell and copies the result into the list. A failure part way destroys the
 * new list too, so callers see a full list or none.
 */
#include "client/win/GiftPictureList.h"

#include <string>

#include "client/GiftInfoManager.h"
#include "shared/TextCodec.h"

namespace rk {

namespace {

// Frees one cell's bitmap at the end of each loop pass; ImageList_Add copies the pixels and leaves
// the handle with the caller.
struct Bitmap {
  HBITMAP handle = nullptr;
  ~Bitmap() {
    if (handle) DeleteObject(handle);
  }
};

// The file scaled to one cell, or a blank cell when it is no readable bitmap.
HBITMAP LoadCell(const std::string& path) {
  std::u16string wide = GbkToUtf16(path);
  auto* bitmap = static_cast<HBITMAP>(LoadImageW(nullptr, reinterpret_cast<const wchar_t*>(wide.c_str()),
                                                  IMAGE_BITMAP, TGiftPictureList::kSize, TGiftPictureList::kSize,
                                                  LR_LOADFROMFILE | LR_CREATEDIBSECTION));
  if (bitmap) return bitmap;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = TGiftPictureList::kSize;
  info.bmiHeader.biHeight = TGiftPictureList::kSize;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap && bits) {
    // DIB rows are padded to four bytes: 30 * 3 = 90 rounds up to 92, so 92 * 30 = 2760 bytes are
    // filled.
    const int stride = ((TGiftPictureList::kSize * 3 + 3) / 4) * 4;
    memset(bits, 0xFF, static_cast<size_t>(stride) * TGiftPictureList::kSize);  // white
  }
  return bitmap;
}

}  // namespace

void TGiftPictureList::Reset() {
  if (list_) ImageList_Destroy(list_);
  list_ = nullptr;
}

bool TGiftPictureList::Build(const GiftCatalog& catalog) {
  Reset();
  const int count = static_cast<int>(catalog.pictureFiles.size());
  list_ = ImageList_Create(kSize, kSize, ILC_COLOR24, count, 8);
  if (!list_) return false;
  for (const auto& path : catalog.pictureFiles) {
    Bitmap cell{LoadCell(path)};
    if (!cell.handle || ImageList_Add(list_, cell.handle, nullptr) < 0) {
      Reset();  // a list out of step with the catalogue would show wrong pictures
      return false;
    }
  }
  return true;
}

}  // namespace rk
