/*
 * Loads the client's shared art and word list in a fixed sequence of guarded steps. The
 * constructor publishes the object in gArtPack and takes over the application's exception handler
 * before it loads anything. Each group of resources then runs through Step, which turns an
 * exception into a log line, so later steps must cope with what an earlier one failed to create.
 * The destructor withdraws the handler and the global pointer.
 */
#include "shared/win/ModuleFolder.h"  // winsock2.h before windows.h

#include "client/win/ArtPack.h"

#include <exception>
#include <iterator>
#include <utility>

#include "client/FilterWords.h"
#include "client/ResourceLayout.h"
#include "shared/Debug.h"
#include "shared/TextCodec.h"
#include "shared/win/Win32Platform.h"
#include "ui/win/Application.h"

namespace rk {

TgArtPack* gArtPack = nullptr;

namespace {
const int kProgramAnchor = 0;  // an address inside the module that holds this code
}

std::string TgArtPack::ProgramFolder() {
  // The program file's folder, also when this code is linked into a library.
  wchar_t path[MAX_PATH * 2] = {};
  const DWORD n = GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
  // A result equal to the buffer size means the path was cut off, so the folder of the module
  // holding kProgramAnchor is used instead.
  if (n == 0 || n >= std::size(path)) return ModuleFolderOf(&kProgramAnchor);
  std::wstring folder(path, n);
  const std::size_t slash = folder.find_last_of(L"\\/");
  // Keeps the backslash: "C:\App\Client.exe" has its last one at index 6, so 7 characters remain,
  // "C:\App\".
  folder.resize(slash == std::wstring::npos ? 0 : slash + 1);
  return Utf16ToGbk(std::u16string(folder.begin(), folder.end()));
}

template <class F>
void TgArtPack::Step(const char* what, F&& step) noexcept {
  try {
    step();
  } catch (const std::exception& e) {
    appEventException(std::string(what) + ": " + e.what());
  } catch (...) {
    appEventException(std::string(what) + ": unknown error");
  }
}

TgArtPack::TgArtPack(std::string folder, HMODULE storedPictures) : programDir(std::move(folder)) {
  if (!gArtPack) gArtPack = this;
  if (auto* app = ui::Application::Instance()) {
    app->OnException = [this](const std::string& message) { appEventException(message); };
    ownsExceptionHandler_ = true;
  }
  win::Win32FileSystem files;
  // If this throws, resDll stays null, which is why the later steps test it.
  Step("resource library", [&] { resDll = std::make_unique<TResDLL>(programDir + kLibraryName); });
  Step("looks", [&] {
    if (files.FileExists(programDir + kSkin1)) skinData1.Select(kSkin1);
    if (files.FileExists(programDir + kSkin2)) skinData2.Select(kSkin2);
  });
  Step("dirty words", [&] { dirtyWords = TDirtyWords(LoadFilterWords(files, programDir)); });
  Step("image lists", [&] {
    if (!resDll) return;
    // Both strips go into one list, so their order fixes the cell numbers.
    resDll->LoadImageStrip(imgLstUserOrder, "UserLevel");
    resDll->LoadImageStrip(imgLstUserOrder, "UserOrder");
    resDll->LoadImageStrip(imgLstNavigation, "HallNavigation");
    resDll->LoadImageStrip(imgLstMicro, "MicroType");
  });
  Step("stored pictures", [&] {
    std::string bytes;
    if (ReadModuleResource(storedPictures, "FaceList", "BMP", bytes)) AddStripCells(FaceList, bytes);
    if (ReadModuleResource(storedPictures, "pngUserList", "PNG", bytes) &&
        PictureKindOf(bytes) == PictureKind::Png)
      pngUserList.LoadFromBytes(bytes);
  });
  // Has to follow the stored pictures: both add to FaceList, and UserHead's cells are counted from
  // 14.
  Step("faces", [&] {
    if (resDll) resDll->LoadImageStrip(FaceList, "UserHead");
  });
}

TgArtPack::~TgArtPack() {
  // The handler captured this object, so it must not stay installed after it.
  if (ownsExceptionHandler_)
    if (auto* app = ui::Application::Instance()) app->OnException = nullptr;
  if (gArtPack == this) gArtPack = nullptr;
}

void TgArtPack::appEventException(const std::string& message) { WriteLog(message); }

}  // namespace rk
