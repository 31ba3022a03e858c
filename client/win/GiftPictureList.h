// The 30 x 30 picture list of a gift catalogue: one cell per picture file, in the catalogue's
// picture order, so that GiftInfo::pictureIndex names the gift's own cell.
#pragma once
#include <windows.h>
#include <commctrl.h>

namespace rk {

struct GiftCatalog;

class TGiftPictureList {
 public:
  static constexpr int kSize = 30;

  TGiftPictureList() = default;
  ~TGiftPictureList() { Reset(); }
  TGiftPictureList(const TGiftPictureList&) = delete;
  TGiftPictureList& operator=(const TGiftPictureList&) = delete;

  // Builds the list anew from the catalogue's picture files. A file that cannot be read as a
  // bitmap gets a blank cell; a picture of another size is scaled to the cell.
  bool Build(const GiftCatalog& catalog);
  HIMAGELIST Handle() const { return list_; }
  int Count() const { return list_ ? ImageList_GetImageCount(list_) : 0; }

 private:
  void Reset();
  HIMAGELIST list_ = nullptr;
};

}  // namespace rk
