/*
 * Asks for a file name in the system's save dialog and writes the bytes there unchanged; false
 * means cancelled or failed alike.
 */
#include "engine2d/widgets/win/SaveTextFile.h"

#include <commdlg.h>

#include <algorithm>

namespace rk::e2d::win {

bool SaveTextFile::Save(std::string_view gbk) {
  char file[MAX_PATH] = {};
  // The literal's own terminator supplies the second null that ends the list.
  static const char kFilter[] = "文本文档\0*.txt\0";
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner_;
  ofn.lpstrFilter = kFilter;
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file;
  ofn.nMaxFile = MAX_PATH;
  ofn.Flags = OFN_OVERWRITEPROMPT | OFN_SHOWHELP;
  if (!GetSaveFileNameA(&ofn) || !file[0]) return false;
  return Write(file, gbk);
}

bool SaveTextFile::Write(const char* path, std::string_view bytes) {
  HANDLE f = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  bool ok = true;
  for (std::size_t done = 0; ok && done < bytes.size();) {
    // Chunks of at most 1 MiB: 2.5 MiB goes out as 1, 1 and 0.5.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
    DWORD written = 0;
    ok = WriteFile(f, bytes.data() + done, chunk, &written, nullptr) && written == chunk;
    done += written;
  }
  // CloseHandle stands first so that a failed write still closes the handle.
  return CloseHandle(f) && ok;
}

}  // namespace rk::e2d::win
