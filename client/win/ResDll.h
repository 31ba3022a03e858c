// The resource library "ArtPack.dll": opened by its full path, its named resources (each a whole
// picture or page file) read as bytes and turned into pictures and image-list cells. Every loader
// first tries to load the library again, so a library installed after start-up is picked up; without
// the library or the resource, or with a resource that is not that kind of picture, it answers false.
#pragma once
#include <windows.h>

#include <string>

namespace rk {

namespace ui {
class Image;
class ImageList;
class Picture;
}  // namespace ui

// The bytes of a named resource of a module; false without module or resource.
bool ReadModuleResource(HMODULE module, const char* name, const char* type, std::string& bytes);
// Cuts a bitmap file into the list's cells (see CutStripCells) and appends them; the number added,
// 0 for anything that is not a readable bitmap of more than one cell.
int AddStripCells(ui::ImageList& list, const std::string& bitmapFile);

class TResDLL {
 public:
  // path: full path of the library (GBK). Loads it when it is there.
  explicit TResDLL(std::string path);
  ~TResDLL();
  TResDLL(const TResDLL&) = delete;
  TResDLL& operator=(const TResDLL&) = delete;

  // Takes a reference of the module of that path when it is loaded already, else loads the file
  // when it exists; a failed load leaves the handle empty. Nothing once a handle is held. A path
  // that is not absolute is never loaded (no search path).
  void Load();
  HMODULE Handle() const { return module_; }
  const std::string& Path() const { return path_; }

  // Load, then the resource's bytes; false without library or resource.
  bool OpenResource(const char* name, const char* type, std::string& bytes);
  // Pictures: false without library or resource, or when the resource holds another kind of
  // picture or one that does not decode; the picture or image is then blank.
  bool LoadJpeg(ui::Image& image, const char* name, const char* type = "JPG");
  bool LoadJpeg(ui::Picture& picture, const char* name, const char* type = "JPG");
  bool LoadBitmap(ui::Picture& bitmap, const char* name, const char* type = "BMP");
  bool LoadGif(ui::Image& image, const char* name, const char* type = "GIF");
  bool LoadGif(ui::Picture& gif, const char* name, const char* type = "GIF");
  // Appends the cells of a bitmap strip to the list; the number of cells added.
  int LoadImageStrip(ui::ImageList& list, const char* name, const char* type = "BMP");

 private:
  bool LoadPictureOfKind(ui::Picture& picture, const char* name, const char* type, int kind);
  std::string path_;
  HMODULE module_ = nullptr;
};

// Opens the library at path just for one resource (the chat panes read their page this way) and
// frees it again; false without library or resource.
bool ReadLibraryResource(const std::string& libraryPath, const char* name, const char* type, std::string& bytes);

}  // namespace rk
