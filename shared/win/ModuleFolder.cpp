/*
 * Finds the folder of the module that contains an address and loads libraries from that folder by
 * full path.
 */
#include "shared/win/ModuleFolder.h"

#include <cstring>

#include "shared/TextCodec.h"

namespace rk {

std::wstring ModuleFolderOfW(const void* addressInModule) {
  HMODULE module = nullptr;
  if (!addressInModule ||
      !GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          static_cast<LPCWSTR>(addressInModule), &module)) {
    return {};
  }
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    // A truncated path returns the full buffer size, so n below the size means the whole path
    // fitted. The buffer doubles from 260 through 520 up to 33280, where a path that still doesn't
    // fit gives up.
    DWORD n = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    if (path.size() >= 32768) return {};
    path.resize(path.size() * 2);
  }
  size_t slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return {};
  path.resize(slash + 1);
  return path;
}

std::string ModuleFolderOf(const void* addressInModule) {
  std::wstring w = ModuleFolderOfW(addressInModule);
  return Utf16ToGbk(std::u16string(w.begin(), w.end()));
}

HMODULE LoadLibraryBeside(const char* fileName, const void* addressInModule) {
  // A separator or a colon could lead out of the folder, so such names are refused before a path
  // is built.
  if (!fileName || !*fileName || std::strpbrk(fileName, "\\/:")) return nullptr;
  std::wstring folder = ModuleFolderOfW(addressInModule);
  if (folder.empty()) return nullptr;
  std::u16string name = GbkToUtf16(fileName);
  std::wstring path = folder + std::wstring(name.begin(), name.end());
  return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace rk
