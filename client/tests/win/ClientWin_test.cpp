/*
 * Checks a popup menu filled from colour words and an image list filled from gift pictures, both
 * as real Windows objects. Each test loads XML through a manager, hands the result to the code
 * under test and reads it back through the Windows API, as menu item data or as pixels. Building
 * the picture list also writes each gift's picture index into the catalog, and that index then
 * selects the cell to look at.
 */
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "client/ColorWordManager.h"
#include "client/GiftInfoManager.h"
#include "client/tests/MemoryFiles.h"
#include "client/win/ColorWordMenu.h"
#include "client/win/GiftPictureList.h"
#include "shared/TextCodec.h"
#include "shared/win/Win32Platform.h"

namespace rk {
namespace {

TEST(ColorWordMenu, ReplacesTheItemsWithOneRadioItemPerColourWord) {
  testing::MemoryFiles files;
  files.files["W\\word.xml"] =
      "<w><item><index>1</index><Name>红色</Name><html>a</html></item>"
      "<item><index>2</index><Name>Blue &amp; 蓝</Name><html>b</html></item></w>";
  TColorWordManager words;
  words.LoadFromFolder(files, "W\\");

  HMENU menu = CreatePopupMenu();
  ASSERT_TRUE(menu);
  // These two entries must be gone after filling; otherwise the count would be four, not two.
  AppendMenuW(menu, MF_STRING, 1, L"old");
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  for (int pass = 0; pass < 2; ++pass) {  // filling again gives the same menu
    ASSERT_TRUE(FillColorWordMenu(menu, words, 500));
    ASSERT_EQ(GetMenuItemCount(menu), 2);
    for (UINT i = 0; i < 2; ++i) {
      wchar_t caption[64] = {};
      MENUITEMINFOW item{};
      item.cbSize = sizeof item;
      item.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STRING;
      item.dwTypeData = caption;
      // The call replaces cch with the length of the text, so the structure is set up anew for
      // each item.
      item.cch = 64;
      ASSERT_TRUE(GetMenuItemInfoW(menu, i, TRUE, &item));
      // Ids run on from the given first id: 500, then 501.
      EXPECT_EQ(item.wID, 500 + i);
      EXPECT_TRUE(item.fType & MFT_RADIOCHECK);
      EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(caption)), GbkToUtf16(words.Items()[i].name));
    }
  }
  EXPECT_EQ(GbkToUtf16(words.Items()[1].name), u"Blue & 蓝");
  DestroyMenu(menu);
  EXPECT_FALSE(FillColorWordMenu(nullptr, words, 1));
}

// A 24-bit bitmap file of one colour.
std::string BitmapFile(int width, int height, COLORREF colour) {
  // Bitmap rows are padded to a multiple of four bytes: 30 pixels take 90 bytes and grow to 92,
  // while 60 pixels take 180 and need no padding.
  const int stride = ((width * 3 + 3) / 4) * 4;
  const std::uint32_t pixels = static_cast<std::uint32_t>(stride * height);
  BITMAPFILEHEADER file{};
  BITMAPINFOHEADER info{};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + pixels;
  info.biSize = sizeof info;
  info.biWidth = width;
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  std::string out(reinterpret_cast<const char*>(&file), sizeof file);
  out.append(reinterpret_cast<const char*>(&info), sizeof info);
  std::string row(static_cast<size_t>(stride), '\0');
  for (int x = 0; x < width; ++x) {
    // A 24-bit pixel is stored as blue, green, red.
    row[3 * x] = static_cast<char>(GetBValue(colour));
    row[3 * x + 1] = static_cast<char>(GetGValue(colour));
    row[3 * x + 2] = static_cast<char>(GetRValue(colour));
  }
  for (int y = 0; y < height; ++y) out += row;
  return out;
}

// Draws one cell into a memory bitmap and returns the pixel at its centre.
COLORREF CellColour(HIMAGELIST list, int index) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP target = CreateCompatibleBitmap(screen, 30, 30);
  HGDIOBJ old = SelectObject(dc, target);
  ImageList_Draw(list, index, dc, 0, 0, ILD_NORMAL);
  COLORREF colour = GetPixel(dc, 15, 15);
  // The bitmap has to leave the device context first, because a selected bitmap cannot be deleted.
  SelectObject(dc, old);
  DeleteObject(target);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return colour;
}

TEST(GiftPictureList, EveryGiftShowsItsOwnPictureWhateverFilesAreMissing) {
  wchar_t temp[MAX_PATH];
  ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
  std::string folder = Utf16ToGbk(reinterpret_cast<char16_t*>(temp)) + "礼物测试" + std::to_string(GetCurrentProcessId()) + "\\";
  ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
  win::Win32FileSystem files;
  const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255), green = RGB(0, 255, 0), white = RGB(255, 255, 255);
  // A picture is named by its gift id, padded with spaces to three characters, so id 1 has two
  // spaces and id 125 none.
  ASSERT_TRUE(files.WriteFile(folder + "  1.bmp", BitmapFile(30, 30, red)));
  ASSERT_TRUE(files.WriteFile(folder + "  3.bmp", BitmapFile(30, 30, blue)));
  ASSERT_TRUE(files.WriteFile(folder + "  4.bmp", "not a bitmap"));
  ASSERT_TRUE(files.WriteFile(folder + "125.bmp", BitmapFile(60, 30, green)));  // two cells wide
  ASSERT_TRUE(files.WriteFile(folder + "gift.xml", reinterpret_cast<const char*>(
      u8"<gifts><g id=\"1\"><i id=\"1\" name=\"红\"/><i id=\"2\" name=\"无图\"/><i id=\"3\"/></g>"
      u8"<g id=\"2\"><i id=\"4\"/><i id=\"125\"/></g></gifts>")));

  TGiftInfoManager gifts;
  ASSERT_TRUE(gifts.LoadFromFile(files, folder + "gift.xml"));
  auto catalog = gifts.Gifts();
  ASSERT_EQ(catalog->gifts.size(), 5u);
  EXPECT_EQ(catalog->gifts[0].name, "红");
  TGiftPictureList pictures;
  ASSERT_TRUE(pictures.Build(*catalog));
  // Five gifts give four cells: id 2 has no file and gets none, the unreadable picture of id 4
  // still takes one, and the double-width picture of id 125 takes one, not two.
  EXPECT_EQ(pictures.Count(), 4);
  struct Expect {
    // Position in the catalog, not the gift id: position 2 is id 3, whose picture is cell 1
    // because id 2 took no cell.
    int gift;
    int index;
    COLORREF colour;
  } expected[] = {{0, 0, red}, {1, -1, 0}, {2, 1, blue}, {3, 2, white}, {4, 3, green}};
  for (const auto& e : expected) {
    EXPECT_EQ(catalog->gifts[e.gift].pictureIndex, e.index) << e.gift;
    if (e.index >= 0) {
      EXPECT_EQ(CellColour(pictures.Handle(), e.index), e.colour) << e.gift;
    }
  }

  // RemoveDirectory fails on a folder that still holds files, so they go first.
  for (const char* name : {"  1.bmp", "  3.bmp", "  4.bmp", "125.bmp", "gift.xml"})
    DeleteFileA((folder + name).c_str());
  RemoveDirectoryA(folder.c_str());
}

}  // namespace
}  // namespace rk
