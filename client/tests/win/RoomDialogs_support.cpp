/*
 * Builds on-disk picture fixtures and drives windows through their real message queue. Catalogue
 * building draws bitmaps in memory, writes them through the folder object, which records what it
 * must delete later, and stores their paths in the catalogue. The folder must therefore outlive
 * any use of those paths. The mouse helpers post to a control's window and then run the queue, so
 * handlers have normally run when they return.
 */
#include "client/tests/win/RoomDialogsSupport.h"

#include <algorithm>
#include <cstdint>
#include <fstream>

#include "client/GiftDialogRules.h"
#include "shared/TextCodec.h"

namespace rk::test {

std::string BitmapFile(int width, int height, COLORREF colour) {
  // Bitmap rows are padded to a multiple of four bytes: a width of 30 needs 90 bytes and takes 92.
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
  // Zero filling also sets the padding bytes, which the loop never touches.
  std::string body(pixels, '\0');
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool frame = x == 0 || y == 0 || x == width - 1 || y == height - 1;
      COLORREF c = frame ? RGB(GetRValue(colour) / 2, GetGValue(colour) / 2, GetBValue(colour) / 2) : colour;
      char* p = &body[static_cast<std::size_t>(y * stride + x * 3)];
      // 24-bit pixels are stored blue, green, red, the reverse of the RGB macro's argument order.
      p[0] = static_cast<char>(GetBValue(c));
      p[1] = static_cast<char>(GetGValue(c));
      p[2] = static_cast<char>(GetRValue(c));
    }
  return out + body;
}

PictureFolder::PictureFolder() {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  std::wstring dir = std::wstring(temp) + L"rkdlg" + std::to_wstring(GetCurrentProcessId()) + L"_" +
                     std::to_wstring(GetTickCount()) + L"\\";
  CreateDirectoryW(dir.c_str(), nullptr);
  path_ = Utf16ToGbk(std::u16string(reinterpret_cast<const char16_t*>(dir.c_str())));
  // The root goes in first, so the destructor's reverse walk removes it last.
  folders_.push_back(path_);
}

PictureFolder::~PictureFolder() {
  // Files go before folders because RemoveDirectoryW refuses a folder that is not empty.
  for (auto it = files_.rbegin(); it != files_.rend(); ++it) DeleteFileW(reinterpret_cast<const wchar_t*>(GbkToUtf16(*it).c_str()));
  for (auto it = folders_.rbegin(); it != folders_.rend(); ++it)
    RemoveDirectoryW(reinterpret_cast<const wchar_t*>(GbkToUtf16(*it).c_str()));
}

void PictureFolder::Write(const std::string& relative, const std::string& bytes) {
  if (std::size_t slash = relative.rfind('\\'); slash != std::string::npos) {
    std::string sub = path_ + relative.substr(0, slash + 1);
    // Each subfolder is created and recorded once. Only the last level of the path is made, so a
    // deeper path needs its parent folder to exist already.
    if (std::find(folders_.begin(), folders_.end(), sub) == folders_.end()) {
      CreateDirectoryW(reinterpret_cast<const wchar_t*>(GbkToUtf16(sub).c_str()), nullptr);
      folders_.push_back(sub);
    }
  }
  const std::string full = path_ + relative;
  HANDLE h = CreateFileW(reinterpret_cast<const wchar_t*>(GbkToUtf16(full).c_str()), GENERIC_WRITE, 0, nullptr,
                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  // The handle was opened without sharing, so it must be closed before anything else can read the
  // picture.
  CloseHandle(h);
  files_.push_back(full);
}

std::shared_ptr<const GiftCatalog> MakeCatalog(PictureFolder& folder, const std::vector<GiftDef>& gifts) {
  auto c = std::make_shared<GiftCatalog>();
  static const COLORREF kColours[] = {RGB(230, 60, 60), RGB(60, 160, 60), RGB(60, 90, 220), RGB(220, 170, 40),
                                      RGB(170, 60, 200)};
  int n = 0;
  for (const auto& s : gifts) {
    GiftInfo g;
    g.key = std::to_string(s.id);
    g.giftId = s.id;
    g.groupId = s.group;
    g.type = s.type;
    g.name = s.name;
    g.value = s.value;
    if (s.picture) {
      // The counter moves only for gifts with a picture, and the sixth such gift gets the first
      // colour again.
      const std::string bmp = BitmapFile(30, 30, kColours[n++ % 5]);
      folder.Write("GiftItem\\" + GiftPictureName(s.id), bmp);
      folder.Write("GiftItem\\" + std::to_string(s.id) + ".bmp", bmp);  // the group dialog's name
      // Taken before the push, so the index is the position the path is about to occupy.
      g.pictureIndex = static_cast<int>(c->pictureFiles.size());
      c->pictureFiles.push_back(ListGiftPicture(folder.path(), s.id));
    }
    c->gifts.push_back(g);
  }
  return c;
}

bool PumpUntil(ui::Application& app, const std::function<bool()>& done, DWORD ceilingMs) {
  const DWORD start = GetTickCount();
  while (!done()) {
    // Unsigned subtraction keeps the elapsed time right when the tick count wraps to zero.
    if (GetTickCount() - start > ceilingMs) return false;
    app.ProcessMessages();
    // Sleeps until input arrives or 10 ms pass, so conditions that change without a message are
    // still noticed. The condition can run twice a round and must tolerate repeated calls.
    if (!done()) MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return true;
}

void Settle(ui::Application& app) {
  // Posted input is in the queue already: one pass handles it and what it posts in turn.
  for (int i = 0; i < 3; ++i) app.ProcessMessages();
}

void PostClick(ui::Application& app, const ui::Control& c, int x, int y, UINT button, WPARAM keys) {
  const LPARAM at = MAKELPARAM(x, y);
  PostMessageW(c.hwnd(), button, keys, at);
  // The release keeps modifier keys but drops the button bits: MK_LBUTTON with MK_SHIFT, 5,
  // becomes 4.
  PostMessageW(c.hwnd(), button == WM_RBUTTONDOWN ? WM_RBUTTONUP : WM_LBUTTONUP, keys & ~(MK_LBUTTON | MK_RBUTTON), at);
  Settle(app);
}

void PostMove(ui::Application& app, const ui::Control& c, int x, int y) {
  // The real cursor goes there too, or the grid's leave tracking would report the mouse gone.
  POINT p{x, y};
  // SetCursorPos takes screen coordinates, while the posted message keeps the client ones.
  ClientToScreen(c.hwnd(), &p);
  SetCursorPos(p.x, p.y);
  PostMessageW(c.hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
  Settle(app);
}

}  // namespace rk::test
