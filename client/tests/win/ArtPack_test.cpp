// The resource library and the data module under Wine, on the real ArtPack.dll beside the test
// program and the stored pictures linked into it as Client.exe links them.
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include <gtest/gtest.h>

#include <cctype>
#include <windows.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "client/ResourceLayout.h"
#include "client/win/ArtPack.h"
#include "client/win/ResDll.h"
#include "shared/TextCodec.h"
#include "shared/win/Win32Platform.h"
#include "tests/support/LogCapture.h"
#include "ui/win/Application.h"
#include "ui/win/Form.h"
#include "ui/win/Image.h"
#include "ui/win/Panel.h"
#include "ui/win/Snapshot.h"

namespace rk {
namespace {

std::string ExeFolder() { return TgArtPack::ProgramFolder(); }

std::string ExePath() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return Utf16ToGbk(reinterpret_cast<const char16_t*>(path));
}

// A fresh folder under the temporary folder, removed with what it holds.
class TempFolder {
 public:
  TempFolder() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    static int serial = 0;
    path = Utf16ToGbk(reinterpret_cast<const char16_t*>(temp)) + "资源测试" + std::to_string(GetCurrentProcessId()) +
           "_" + std::to_string(++serial) + "\\";
    CreateDirectoryA(path.c_str(), nullptr);
  }
  ~TempFolder() {
    for (const auto& f : files) DeleteFileA(f.c_str());
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) RemoveDirectoryA(it->c_str());
    RemoveDirectoryA(path.c_str());
  }
  std::string Add(const std::string& name, const std::string& bytes) {
    std::string full = path + name;
    win::Win32FileSystem().WriteFile(full, bytes);
    files.push_back(full);
    return full;
  }
  void Folder(const std::string& name) {
    folders.push_back(path + name);
    CreateDirectoryA(folders.back().c_str(), nullptr);
  }
  std::string path;
  std::vector<std::string> files, folders;
};

// The cells of a bitmap resource of the library as the portable cutter gives them.
std::vector<std::vector<std::uint32_t>> CellsOf(HMODULE module, const char* name, int cellW, int cellH) {
  std::string bytes;
  if (!ReadModuleResource(module, name, "BMP", bytes)) return {};
  ui::Picture picture;
  if (!picture.LoadFromBytes(bytes)) return {};
  return CutStripCells(picture.Pixels(), picture.width(), picture.height(), cellW, cellH);
}

TEST(ArtPackLibrary, HoldsEveryResourceWithItsKindAndSize) {
  TResDLL library(ExeFolder() + "ArtPack.dll");
  ASSERT_NE(library.Handle(), nullptr);
  struct Case {
    const char* name;
    const char* type;
    PictureKind kind;
    int width, height;  // pictures: the whole size; strips: a multiple of the cell, more than one cell
    int cellW, cellH;
    std::size_t frames;
  } cases[] = {
      {"UserLevel", "BMP", PictureKind::Bitmap, 160, 64, 16, 16, 1},
      {"UserOrder", "BMP", PictureKind::Bitmap, 256, 128, 16, 16, 1},
      {"MicroType", "BMP", PictureKind::Bitmap, 80, 16, 16, 16, 1},
      {"HallNavigation", "BMP", PictureKind::Bitmap, 336, 41, 42, 41, 1},
      {"UserHead", "BMP", PictureKind::Bitmap, 295, 118, 59, 59, 1},
      {"gifDownLoad", "GIF", PictureKind::Gif, 32, 32, 0, 0, 8},
      {"gifVideoBack", "GIF", PictureKind::Gif, 240, 180, 0, 0, 1},
      {"gifVideoWait", "GIF", PictureKind::Gif, 240, 180, 0, 0, 12},
      {"icoinfos", "GIF", PictureKind::Gif, 509, 420, 0, 0, 1},
      {"loginhint", "JPG", PictureKind::Jpeg, 300, 100, 0, 0, 1},
      {"imageLoginBar", "GIF", PictureKind::Gif, 360, 80, 0, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes;
    ASSERT_TRUE(library.OpenResource(c.name, c.type, bytes));
    EXPECT_EQ(PictureKindOf(bytes), c.kind);
    ui::Picture picture;
    ASSERT_TRUE(picture.LoadFromBytes(bytes));
    EXPECT_EQ(picture.width(), c.width);
    EXPECT_EQ(picture.height(), c.height);
    EXPECT_EQ(picture.frameCount(), c.frames);
    if (c.cellW) {
      EXPECT_GT(StripCells(picture.width(), picture.height(), c.cellW, c.cellH).size(), 1u);
    }
  }
  // The pages are of the named type "html" (any letter case), not the numbered page type.
  for (const char* page : {"template", "editor"}) {
    SCOPED_TRACE(page);
    std::string bytes;
    ASSERT_TRUE(library.OpenResource(page, "html", bytes));
    std::string lower = bytes;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_NE(lower.find("<body"), std::string::npos);
    EXPECT_NE(lower.find("</html>"), std::string::npos);
    EXPECT_TRUE(library.OpenResource(page, "HTML", bytes));
    EXPECT_EQ(FindResourceA(library.Handle(), page, MAKEINTRESOURCEA(23)), nullptr);
  }
  // The chat panes' way: open, read, free.
  std::string page;
  EXPECT_TRUE(ReadLibraryResource(ExeFolder() + "ArtPack.dll", "template", "html", page));
  EXPECT_FALSE(page.empty());
  EXPECT_FALSE(ReadLibraryResource(ExeFolder() + "ArtPack.dll", "nothing", "html", page));
}

TEST(ArtPackLibrary, LoadersAnswerFalseWithoutTheLibraryAndPickItUpOnceItAppears) {
  TempFolder folder;
  TResDLL library(folder.path + "ArtPack.DLL");
  ui::Picture gif, bitmap, jpeg;
  ui::ImageList strip(16, 16);
  EXPECT_EQ(library.Handle(), nullptr);
  EXPECT_FALSE(library.LoadGif(gif, "gifDownLoad"));
  EXPECT_FALSE(library.LoadBitmap(bitmap, "UserLevel"));
  EXPECT_FALSE(library.LoadJpeg(jpeg, "loginhint"));
  EXPECT_EQ(library.LoadImageStrip(strip, "UserLevel"), 0);
  std::string bytes;
  EXPECT_FALSE(library.OpenResource("template", "html", bytes));

  // A file that is no library is not loaded either.
  const std::string fake = folder.Add("ArtPack.DLL", "MZ not a library");
  EXPECT_FALSE(library.LoadGif(gif, "gifDownLoad"));
  EXPECT_EQ(library.Handle(), nullptr);
  DeleteFileA(fake.c_str());

  // The real library installed later: the next loader finds it.
  ASSERT_TRUE(CopyFileA((ExeFolder() + "ArtPack.dll").c_str(), fake.c_str(), FALSE));
  EXPECT_TRUE(library.LoadGif(gif, "gifDownLoad"));
  EXPECT_NE(library.Handle(), nullptr);
  EXPECT_EQ(gif.frameCount(), 8u);
  EXPECT_TRUE(library.LoadJpeg(jpeg, "loginhint"));
  EXPECT_EQ(library.LoadImageStrip(strip, "UserLevel"), 40);
  // A resource it lacks, or one of another kind than asked for.
  EXPECT_FALSE(library.LoadGif(gif, "noSuchPicture"));
  EXPECT_TRUE(gif.empty());
  EXPECT_FALSE(library.LoadJpeg(jpeg, "gifDownLoad", "GIF"));
  EXPECT_FALSE(library.LoadGif(gif, "UserLevel", "BMP"));

  // A relative path never goes through the library search.
  TResDLL relative("ArtPack.dll");
  EXPECT_EQ(relative.Handle(), nullptr);
}

TEST(ArtPackLibrary, BadPictureResourcesGiveFalseOrNothing) {
  TResDLL own(ExePath());  // the test program's own resources (OddPictures.rc)
  ASSERT_NE(own.Handle(), nullptr);
  ui::Picture picture;
  EXPECT_FALSE(own.LoadBitmap(picture, "TruncatedBmp"));
  EXPECT_FALSE(own.LoadBitmap(picture, "JunkBmp"));
  EXPECT_FALSE(own.LoadBitmap(picture, "GifAsBmp"));
  EXPECT_TRUE(own.LoadGif(picture, "GifAsBmp", "BMP"));  // what it holds counts, not the type's name
  EXPECT_TRUE(own.LoadBitmap(picture, "OneCell"));
  EXPECT_FALSE(own.LoadJpeg(picture, "OneCell", "BMP"));
  ui::ImageList list(16, 16);
  for (const char* name : {"TruncatedBmp", "JunkBmp", "GifAsBmp", "OneCell", "Odd100", "Missing"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(own.LoadImageStrip(list, name), 0);
  }
  EXPECT_EQ(list.count(), 0);
  ui::ImageList tall(16, 8);  // the same 16 x 16 picture is two cells of 16 x 8
  EXPECT_EQ(own.LoadImageStrip(tall, "OneCell"), 2);
}

// The five strips, the stored faces and the overlay picture drawn into a form.
class ListsPanel : public ui::Panel {
 public:
  ListsPanel(ui::Control* parent, TgArtPack& art) : ui::Panel(parent), art_(art) {}

 protected:
  void Paint(HDC dc, const RECT&) override {
    int y = 4;
    const auto row = [&](ui::ImageList& list, int perRow) {
      for (int i = 0; i < list.count(); ++i) {
        list.Draw(dc, i, i % perRow * (list.cellWidth() + 2) + 4, y + i / perRow * (list.cellHeight() + 2));
      }
      y += ((list.count() + perRow - 1) / perRow) * (list.cellHeight() + 2) + 8;
    };
    row(art_.imgLstUserOrder, 28);
    row(art_.imgLstMicro, 28);
    row(art_.imgLstNavigation, 12);
    row(art_.FaceList, 8);
    art_.pngUserList.Draw(dc, 4, y, 24, 24);
  }

 private:
  TgArtPack& art_;
};

class DataModuleTest : public ::testing::Test {
 protected:
  ui::Application app;
};

TEST_F(DataModuleTest, FillsTheSharedListsFromTheLibraryAndTheProgram) {
  TgArtPack art(ExeFolder());
  EXPECT_EQ(gArtPack, &art);
  ASSERT_NE(art.resDll, nullptr);
  HMODULE library = art.resDll->Handle();
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(art.imgLstUserOrder.count(), 40 + 128);
  EXPECT_EQ(art.imgLstMicro.count(), 5);
  EXPECT_EQ(art.imgLstNavigation.count(), 8);
  EXPECT_EQ(art.FaceList.count(), kStoredFaceCount + 10);
  EXPECT_EQ(art.PngSeal.count(), 0);
  EXPECT_EQ(art.imgSeal.count(), 0);
  EXPECT_EQ(art.pngUserList.width(), 12);
  EXPECT_TRUE(art.seals.Empty());
  EXPECT_FALSE(art.emotions.Loaded());
  EXPECT_TRUE(art.gifts.Gifts()->gifts.empty());

  // Order: UserLevel's cells, then UserOrder's; the stored faces, then UserHead's.
  const auto level = CellsOf(library, "UserLevel", 16, 16), order = CellsOf(library, "UserOrder", 16, 16);
  const auto heads = CellsOf(library, "UserHead", 59, 59);
  const auto stored = CellsOf(GetModuleHandleW(nullptr), "FaceList", 59, 59);
  ASSERT_EQ(level.size(), 40u);
  ASSERT_EQ(order.size(), 128u);
  ASSERT_EQ(stored.size(), static_cast<std::size_t>(kStoredFaceCount));
  ASSERT_EQ(heads.size(), 10u);
  for (int i : {0, 13, 39}) EXPECT_EQ(art.imgLstUserOrder.Cell(i), level[i]) << i;
  for (int i : {0, 1, 127}) EXPECT_EQ(art.imgLstUserOrder.Cell(40 + i), order[i]) << i;
  for (int i = 0; i < kStoredFaceCount; ++i) EXPECT_EQ(art.FaceList.Cell(i), stored[i]) << i;
  EXPECT_EQ(art.FaceList.Cell(FaceListIndex(14, art.FaceList.count())), heads[0]);
  EXPECT_EQ(art.FaceList.Cell(23), heads[9]);
  EXPECT_NE(stored[0], stored[1]);  // faces that can be told apart

  // Every cell: its bottom-left pixel's colour is transparent throughout, the rest opaque, and it
  // shows something.
  for (ui::ImageList* list : {&art.imgLstUserOrder, &art.imgLstMicro, &art.imgLstNavigation, &art.FaceList}) {
    const int w = list->cellWidth(), h = list->cellHeight();
    for (int i = 0; i < list->count(); ++i) {
      const auto& px = list->Cell(i);
      ASSERT_EQ(px.size(), static_cast<std::size_t>(w * h));
      EXPECT_EQ(px[static_cast<std::size_t>(h - 1) * w], 0u) << i;
      for (std::uint32_t p : px) ASSERT_TRUE(p == 0 || (p >> 24) == 0xFF) << i;
    }
  }
  std::size_t opaque = 0;
  for (std::uint32_t p : art.imgLstNavigation.Cell(0)) opaque += p != 0;
  EXPECT_GT(opaque, 42u * 41u / 2);

  auto* form = new ui::Form;
  form->SetCaption("资源");
  form->SetClientSize(530, 580);
  auto* panel = new ListsPanel(form, art);
  panel->SetBounds(0, 0, 530, 580);
  panel->SetColor(RGB(236, 240, 246));
  // Picture controls: a JPEG and an animated GIF; a failed load blanks the control.
  auto* hint = new ui::Image(panel);
  hint->SetBounds(224, 470, 300, 100);
  auto* wait = new ui::Image(panel);
  wait->SetBounds(100, 470, 120, 90);
  wait->SetStretch(true);
  EXPECT_TRUE(art.resDll->LoadGif(*hint, "gifDownLoad"));
  EXPECT_FALSE(art.resDll->LoadGif(*hint, "loginhint", "JPG"));
  EXPECT_TRUE(hint->picture().empty());
  EXPECT_TRUE(art.resDll->LoadJpeg(*hint, "loginhint"));
  EXPECT_EQ(hint->picture().width(), 300);
  EXPECT_TRUE(art.resDll->LoadGif(*wait, "gifVideoWait"));
  EXPECT_EQ(wait->picture().frameCount(), 12u);
  form->Show();
  app.ProcessMessages();
  EXPECT_TRUE(ui::SnapshotWindow(*form, "artpack_lists"));
  ui::Form::Free(form);
}

TEST_F(DataModuleTest, WithoutLibraryOrFilesTheListsStayEmptyAndTheRestIsSetUp) {
  TempFolder folder;
  test::LogCapture log;
  {
    TgArtPack art(folder.path);
    ASSERT_NE(art.resDll, nullptr);
    EXPECT_EQ(art.resDll->Handle(), nullptr);
    EXPECT_EQ(art.imgLstUserOrder.count(), 0);
    EXPECT_EQ(art.imgLstMicro.count(), 0);
    EXPECT_EQ(art.imgLstNavigation.count(), 0);
    EXPECT_EQ(art.FaceList.count(), kStoredFaceCount);  // only the program's own faces
    EXPECT_TRUE(art.dirtyWords.Empty());
    EXPECT_TRUE(log.Contains(folder.path + "Filter.txt"));
    EXPECT_TRUE(art.skinData1.key().empty());
    EXPECT_TRUE(art.skinData2.key().empty());
  }

  // With the word list and the first skin's file, and a program module without stored pictures.
  folder.Add("Filter.txt", "坏词\r\nbad\r\n");
  folder.Folder("SkinRes");
  folder.Folder("SkinRes\\Default");
  folder.Add(TgArtPack::kSkin1, "");
  TgArtPack art(folder.path, nullptr);
  EXPECT_EQ(art.dirtyWords.Words(), (std::vector<std::string>{"坏词", "bad"}));
  EXPECT_EQ(art.skinData1.key(), TgArtPack::kSkin1);
  EXPECT_EQ(art.skinData1.Color(ui::LookColor::Face), ui::Look("skin1.skn").Color(ui::LookColor::Face));
  EXPECT_TRUE(art.skinData2.key().empty());
  EXPECT_EQ(art.FaceList.count(), 0);
  EXPECT_TRUE(art.pngUserList.empty());
}

TEST_F(DataModuleTest, ErrorsOfTheApplicationsHandlersGoToTheLog) {
  test::LogCapture log;
  {
    TgArtPack art(ExeFolder());
    ASSERT_TRUE(app.OnException);  // the data module's handler, not the application's default
    app.OnException("direct report");
    EXPECT_TRUE(log.Contains("direct report"));
    ui::GuardedVoid("a handler", [] { throw std::runtime_error("broken handler"); });
    EXPECT_TRUE(log.Contains("broken handler"));
  }
  EXPECT_FALSE(app.OnException);  // handed back with the data module
  EXPECT_EQ(gArtPack, nullptr);
}

}  // namespace
}  // namespace rk
