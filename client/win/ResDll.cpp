/*
 * Reads named resources out of a library and turns them into pictures or image-list cells. The
 * loaders go through OpenResource, which calls Load and then copies the bytes out with
 * ReadModuleResource; the picture loaders check the kind of those bytes before decoding them. A
 * TResDLL owns one module reference from a successful Load until its destructor. Because the bytes
 * are copies, they stay valid after the library is freed.
 */
#include "client/win/ResDll.h"

#include <cstring>
#include <utility>

#include "client/ResourceLayout.h"
#include "shared/TextCodec.h"
#include "ui/win/Image.h"
#include "ui/win/ImageList.h"
#include "ui/win/Picture.h"

namespace rk {
namespace {

std::wstring Wide(const std::string& gbk) {
  const std::u16string w = GbkToUtf16(gbk);
  // Both character types are 16 bits wide on Windows, so copying unit by unit loses nothing,
  // surrogate pairs included.
  return std::wstring(w.begin(), w.end());
}

// "C:\..." or "\\server\...": a path that never goes through the library search.
bool IsAbsolute(const std::wstring& path) {
  // The separator is required: "C:art.dll" has a drive but depends on that drive's current folder,
  // so it is refused.
  if (path.size() >= 3 && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/')) return true;
  return path.size() >= 3 && path[0] == L'\\' && path[1] == L'\\';
}

}  // namespace

bool ReadModuleResource(HMODULE module, const char* name, const char* type, std::string& bytes) {
  // Cleared first, so a failure leaves no bytes of an earlier resource behind.
  bytes.clear();
  if (!module || !name || !type) return false;
  HRSRC found = FindResourceA(module, name, type);
  if (!found) return false;
  const DWORD size = SizeofResource(module, found);
  HGLOBAL loaded = LoadResource(module, found);
  const void* data = loaded ? LockResource(loaded) : nullptr;
  if (!data) return false;
  // The size has to come from SizeofResource, as the data is a plain block without a terminator
  // and may contain zero bytes.
  bytes.assign(static_cast<const char*>(data), size);
  return true;
}

int AddStripCells(ui::ImageList& list, const std::string& bitmapFile) {
  if (PictureKindOf(bitmapFile) != PictureKind::Bitmap) return 0;
  ui::Picture picture;
  if (!picture.LoadFromBytes(bitmapFile)) return 0;
  int added = 0;
  // Only accepted cells count: if 5 are cut and AddCell refuses one with a negative index, the
  // result is 4.
  for (auto& cell : CutStripCells(picture.Pixels(), picture.width(), picture.height(), list.cellWidth(),
                                  list.cellHeight()))
    if (list.AddCell(std::move(cell)) >= 0) ++added;
  return added;
}

TResDLL::TResDLL(std::string path) : path_(std::move(path)) { Load(); }

TResDLL::~TResDLL() {
  // Balances the one reference taken by Load, whichever of its two ways succeeded.
  if (module_) FreeLibrary(module_);
}

void TResDLL::Load() {
  if (module_) return;
  const std::wstring path = Wide(path_);
  if (!IsAbsolute(path)) return;
  HMODULE module = nullptr;
  // Flag 0 raises the module's reference count, so the FreeLibrary in the destructor does not take
  // the module from its other users.
  if (GetModuleHandleExW(0, path.c_str(), &module) && module) {  // our own reference
    module_ = module;
    return;
  }
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return;
  // The flag makes Windows look for the library's own dependencies in its folder, and it needs an
  // absolute path, which the check above ensures. On failure module_ stays null and the next
  // OpenResource tries again.
  module_ = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

bool TResDLL::OpenResource(const char* name, const char* type, std::string& bytes) {
  Load();
  return ReadModuleResource(module_, name, type, bytes);
}

// A picture of that kind from the resource; a failure leaves the picture blank.
bool TResDLL::LoadPictureOfKind(ui::Picture& picture, const char* name, const char* type, int kind) {
  std::string bytes;
  // The kind is checked before decoding, so a GIF stored under type "JPG" fails here even though
  // it could be decoded. The kind is passed as an int because the header does not declare
  // PictureKind.
  if (!OpenResource(name, type, bytes) || PictureKindOf(bytes) != static_cast<PictureKind>(kind)) {
    picture.Clear();
    return false;
  }
  return picture.LoadFromBytes(bytes);
}

bool TResDLL::LoadJpeg(ui::Picture& picture, const char* name, const char* type) {
  return LoadPictureOfKind(picture, name, type, static_cast<int>(PictureKind::Jpeg));
}

bool TResDLL::LoadJpeg(ui::Image& image, const char* name, const char* type) {
  std::string bytes;
  // An ui::Image is filled from the bytes directly, so the kind check is made here instead of in
  // LoadPictureOfKind.
  if (!OpenResource(name, type, bytes) || PictureKindOf(bytes) != PictureKind::Jpeg) {
    image.LoadPicture(std::string());  // blank
    return false;
  }
  return image.LoadPicture(bytes);
}

bool TResDLL::LoadBitmap(ui::Picture& bitmap, const char* name, const char* type) {
  return LoadPictureOfKind(bitmap, name, type, static_cast<int>(PictureKind::Bitmap));
}

bool TResDLL::LoadGif(ui::Picture& gif, const char* name, const char* type) {
  return LoadPictureOfKind(gif, name, type, static_cast<int>(PictureKind::Gif));
}

bool TResDLL::LoadGif(ui::Image& image, const char* name, const char* type) {
  std::string bytes;
  if (!OpenResource(name, type, bytes) || PictureKindOf(bytes) != PictureKind::Gif) {
    image.LoadPicture(std::string());  // blank
    return false;
  }
  return image.LoadPicture(bytes);
}

int TResDLL::LoadImageStrip(ui::ImageList& list, const char* name, const char* type) {
  std::string bytes;
  if (!OpenResource(name, type, bytes)) return 0;
  return AddStripCells(list, bytes);
}

bool ReadLibraryResource(const std::string& libraryPath, const char* name, const char* type, std::string& bytes) {
  // The local object drops its reference on return; a library that was loaded before the call
  // stays loaded.
  TResDLL library(libraryPath);
  return library.OpenResource(name, type, bytes);
}

}  // namespace rk
