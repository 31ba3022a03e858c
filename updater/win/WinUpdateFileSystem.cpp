/*
 * Gives the update procedure its file operations, each starting by turning a GBK path into a
 * checked wide path. Opening for writing, replacing and making folders also walk the path's
 * folders and refuse reparse points below the stored root. Some methods report the reason through
 * an error argument, while MakeFolders leaves it in the thread's last error. A file opened with
 * OpenWrite belongs to the caller until CloseWrite, which pushes the data to disk before closing.
 */
#include "updater/win/WinUpdateFileSystem.h"

#include <windows.h>

#include <io.h>

#include "shared/TextCodec.h"

namespace rk::updater {
namespace {

bool IsReparse(const std::wstring& path) {
  const DWORD a = GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Where the folders worth checking begin: after "C:\", "\\server\share\" or "\".
std::size_t RootLength(const std::wstring& p) {
  if (p.size() >= 3 && p[1] == L':' && p[2] == L'\\') return 3;
  if (p.size() >= 2 && p[0] == L'\\' && p[1] == L'\\') {
    // For "\\server\share\x" the separators found are at 8 and 14, so the result is 15, the index
    // of "x". A share without a trailing separator counts as root in full.
    std::size_t n = p.find(L'\\', 2);
    if (n != std::wstring::npos) n = p.find(L'\\', n + 1);
    return n == std::wstring::npos ? p.size() : n + 1;
  }
  return p.empty() || p[0] != L'\\' ? 0 : 1;
}

// Ignores case and needs a separator at the boundary: "C:\app" contains "C:\app\x" but not
// "C:\apple\x". An empty folder contains nothing, and a folder does not contain itself.
bool StartsWithFolder(const std::wstring& path, const std::wstring& folder) {
  if (folder.empty() || path.size() <= folder.size()) return false;
  if (CompareStringOrdinal(path.c_str(), static_cast<int>(folder.size()), folder.c_str(),
                           static_cast<int>(folder.size()), TRUE) != CSTR_EQUAL)
    return false;
  return folder.back() == L'\\' || path[folder.size()] == L'\\';
}

}  // namespace

bool WidePath(const std::string& gbk, std::wstring& wide, std::uint32_t& error) {
  std::string bytes = gbk;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // A lead byte and the byte after it are passed over as a pair, so only a "/" standing alone is
    // changed.
    if (IsGbkLeadByte(static_cast<unsigned char>(bytes[i])) && i + 1 < bytes.size())
      ++i;
    else if (bytes[i] == '/')
      bytes[i] = '\\';
  }
  const std::u16string w = GbkToUtf16(bytes);
  // Converting back must give the same bytes, which catches characters that were replaced or
  // dropped. An embedded null is refused because the file functions would stop there and act on a
  // shorter path.
  if (bytes.empty() || w.empty() || Utf16ToGbk(w) != bytes || w.find(u'\0') != std::u16string::npos) {
    error = ERROR_NO_UNICODE_TRANSLATION;
    return false;
  }
  // MAX_PATH is 260 and counts the terminator, so 259 characters pass and 260 do not.
  if (w.size() >= MAX_PATH) {
    error = ERROR_FILENAME_EXCED_RANGE;
    return false;
  }
  wide.assign(w.begin(), w.end());
  return true;
}

// Trailing separators are cut, "C:\app\" becoming "C:\app", but "C:\" stays whole. A root that
// does not convert leaves root_ empty, which widens the check to every folder below the drive.
WinUpdateFileSystem::WinUpdateFileSystem(std::string root) {
  std::uint32_t error = 0;
  if (!root.empty() && WidePath(root, root_, error)) {
    while (root_.size() > RootLength(root_) && root_.back() == L'\\') root_.pop_back();
  }
}

namespace {

// False when a folder of path below root (or the file itself, when file is set) is a reparse point.
bool NoReparsePoints(const std::wstring& root, const std::wstring& path, bool file) {
  std::size_t from = RootLength(path);
  // With root "C:\app" and path "C:\app\data\x.bin" the scan starts at "data", so "C:\app\data" is
  // the one folder tested.
  if (StartsWithFolder(path, root)) from = root.size() + 1;
  for (std::size_t i = from; i < path.size(); ++i) {
    if (path[i] != L'\\') continue;
    const std::wstring folder = path.substr(0, i);
    const DWORD a = GetFileAttributesW(folder.c_str());
    if (a == INVALID_FILE_ATTRIBUTES) return true;  // nothing below it exists yet
    if (a & FILE_ATTRIBUTE_REPARSE_POINT) return false;
  }
  return !file || !IsReparse(path);
}

// The wide form of a path that may be written; false with the reason in error.
bool WritablePath(const std::wstring& root, const std::string& gbk, bool file, std::wstring& wide,
                  std::uint32_t& error) {
  if (!WidePath(gbk, wide, error)) return false;
  if (!NoReparsePoints(root, wide, file)) {
    error = ERROR_CANT_ACCESS_FILE;
    return false;
  }
  return true;
}

}  // namespace

bool WinUpdateFileSystem::FileExists(const std::string& path) {
  std::wstring w;
  std::uint32_t error = 0;
  if (!WidePath(path, w, error)) return false;
  const DWORD a = GetFileAttributesW(w.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool WinUpdateFileSystem::MakeFolders(const std::string& folder) {
  std::wstring w;
  std::uint32_t error = 0;
  // The added separator makes the loops below treat the last folder like the others. WidePath sets
  // error only when it fails, so zero means the path converted.
  if (WidePath(folder, w, error) && (w.empty() || w.back() != L'\\')) w += L'\\';
  if (error != 0 || !NoReparsePoints(root_, w, false)) {
    SetLastError(error != 0 ? error : ERROR_CANT_ACCESS_FILE);
    return false;
  }
  // Each missing folder in turn, outermost first. The conversion took the double-byte characters
  // whole, so every "\" left is a separator.
  for (std::size_t i = RootLength(w); i < w.size(); ++i) {
    if (w[i] != L'\\' || i == 0) continue;
    const std::wstring part = w.substr(0, i);
    const DWORD a = GetFileAttributesW(part.c_str());
    if (a != INVALID_FILE_ATTRIBUTES) {
      if (a & FILE_ATTRIBUTE_DIRECTORY) continue;
      SetLastError(ERROR_DIRECTORY);
      return false;
    }
    // ERROR_ALREADY_EXISTS is accepted because the folder may have appeared since the attribute
    // check.
    if (!CreateDirectoryW(part.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return false;
  }
  return true;
}

std::FILE* WinUpdateFileSystem::OpenRead(const std::string& path) {
  std::wstring w;
  std::uint32_t error = 0;
  return WidePath(path, w, error) ? _wfopen(w.c_str(), L"rb") : nullptr;
}

std::FILE* WinUpdateFileSystem::OpenWrite(const std::string& path, std::uint32_t& error) {
  std::wstring w;
  if (!WritablePath(root_, path, true, w, error)) return nullptr;
  // Clears any older code, so that a failed open does not report an unrelated earlier error.
  SetLastError(0);
  std::FILE* f = _wfopen(w.c_str(), L"wb");
  error = f ? 0 : GetLastError();
  return f;
}

bool WinUpdateFileSystem::CloseWrite(std::FILE* file) {
  if (!file) return false;
  bool ok = std::fflush(file) == 0;
  // fflush only hands the C library's buffer to Windows; FlushFileBuffers then has it written to
  // the disk. The file is closed even when either step failed, and the failure is still returned.
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  if (ok && (handle == INVALID_HANDLE_VALUE || !FlushFileBuffers(handle))) ok = false;
  return std::fclose(file) == 0 && ok;
}

bool WinUpdateFileSystem::Remove(const std::string& path) {
  std::wstring w;
  std::uint32_t error = 0;
  return WidePath(path, w, error) && DeleteFileW(w.c_str()) != FALSE;
}

bool WinUpdateFileSystem::Replace(const std::string& from, const std::string& to, std::uint32_t& error) {
  std::wstring f, t;
  // The target itself may be a reparse point, since the move replaces the link and does not write
  // through it; its folders are still checked.
  if (!WidePath(from, f, error) || !WritablePath(root_, to, false, t, error)) return false;
  // Without MOVEFILE_COPY_ALLOWED a move to another volume fails instead of becoming a copy.
  const bool ok = MoveFileExW(f.c_str(), t.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
  error = ok ? 0 : GetLastError();
  return ok;
}

}  // namespace rk::updater
