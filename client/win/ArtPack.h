// The client's data module: the first object the program creates (the hall's start-up makes one
// and deletes it after the last form, through Application::Run's afterForms). It records the
// program folder, sends errors caught by the application's handlers to the daily log, opens the
// resource library, selects the two looks, creates the catalogues, reads the dirty-word list and
// fills the shared image lists. Every window takes these from it (gArtPack while it lives); all of
// it is used on the main thread, except the gift catalogues, which the hall's catalogue thread fills.
//
// Set-up steps are independent: one that fails is logged and the others still run, so a missing
// "Filter.txt" only leaves the dirty-word list empty.
#pragma once
#include <windows.h>

#include <memory>
#include <string>

#include "client/ColorWordManager.h"
#include "client/DirtyWords.h"
#include "client/EmotionManager.h"
#include "client/GiftInfoManager.h"
#include "client/SealTable.h"
#include "client/win/GiftPictureList.h"
#include "client/win/ResDll.h"
#include "ui/Look.h"
#include "ui/win/ImageList.h"
#include "ui/win/Picture.h"

namespace rk {

class TgArtPack {
 public:
  static constexpr const char* kLibraryName = "ArtPack.DLL";
  static constexpr const char* kSkin1 = "SkinRes\\Default\\skin1.skn";
  static constexpr const char* kSkin2 = "SkinRes\\Default\\skin2.skn";

  // programDir ends in '\' (ProgramFolder() in the product). storedPictures is the module whose
  // resources hold the 14 stored faces ("FaceList", type "BMP", one strip of 59 x 59 cells) and the
  // user list's picture ("pngUserList", type "PNG"): Client.exe itself (client/win/res/ClientArt.rc).
  explicit TgArtPack(std::string programDir, HMODULE storedPictures = GetModuleHandleW(nullptr));
  ~TgArtPack();
  TgArtPack(const TgArtPack&) = delete;
  TgArtPack& operator=(const TgArtPack&) = delete;

  // Folder of the program file with a trailing backslash (GBK).
  static std::string ProgramFolder();

  // The application's handler for errors that reach its main loop: a log line, no box.
  void appEventException(const std::string& message);

  std::string programDir;
  std::unique_ptr<TResDLL> resDll;  // programDir + "ArtPack.DLL"

  // Look keys: the skin's path when its file exists in the program folder, else the default look.
  ui::Look skinData1;  // every skinned window
  ui::Look skinData2;  // the room window's skin form

  TEmotionManager emotions;     // filled by the emotion picker
  TGiftInfoManager gifts;       // "GiftItem\gift.xml", filled by the hall's catalogue thread
  TGiftInfoManager worldGifts;  // "GiftItem\WorldGift.xml", the same
  TGiftPictureList giftPictures, worldGiftPictures;  // their 30 x 30 pictures, built by whoever loads them
  TColorWordManager colorWords;  // filled by the first room window
  TDirtyWords dirtyWords;        // programDir + "Filter.txt"
  TSealTable seals;              // filled by the first room window, pictures into PngSeal and imgSeal

  // The shared image lists. Cells of our ArtPack.dll (artpack/res/draw-pictures.sh):
  //   imgLstUserOrder  0..38 level pictures, 39 the marker flag (UserLevel), 40 empty, 41 camera,
  //                    42..45 mic types 1..4, 46 speaker, 47..166 thirty badges of four animation
  //                    frames each (47, 51, ... 163), 167 empty (UserOrder): 168 cells
  //   imgLstMicro      0 off, 1..4 mic types
  //   imgLstNavigation 8 tiles (a navigation entry's image ID - 1)
  //   FaceList         0..13 the stored faces, 14..23 UserHead (a login reply's face index)
  ui::ImageList imgLstUserOrder{16, 16};   // UserLevel, then UserOrder
  ui::ImageList FaceList{59, 59};          // the 14 stored faces, then UserHead
  ui::ImageList imgLstMicro{16, 16};       // MicroType
  ui::ImageList imgLstNavigation{42, 41};  // HallNavigation
  ui::ImageList PngSeal{45, 22};           // seal pictures of the user list (PNG)
  ui::ImageList imgSeal{65, 32};           // seal pictures of the seal picker (BMP)
  ui::Picture pngUserList;                 // the user list's overlay picture

 private:
  template <class F>
  void Step(const char* what, F&& step) noexcept;

  bool ownsExceptionHandler_ = false;
};

// The data module while one lives (the first one created), else nullptr.
extern TgArtPack* gArtPack;

}  // namespace rk
