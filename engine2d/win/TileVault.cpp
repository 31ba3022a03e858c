/*
 * Serves named data out of the .pak files of one folder. The first LockData reads the packs into
 * core_; after that, entries are lent by handle until UnLockData gives them back.
 */
#include "engine2d/win/TileVault.h"

#include <windows.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine2d/win/CoreRect.h"
#include "shared/Debug.h"

namespace rk::e2d::win {

TileVault* TileVault::GetInstance() {
  static TileVault vault(HostProgramFolder() + "\\TileVault", HostProgramFolder());
  return &vault;
}

TileVault::TileVault(std::string folder, std::string baseDir) : folder_(std::move(folder)), core_(std::move(baseDir)) {}

void TileVault::Open() {
  // Set first, so a missing folder is searched once; packs added afterwards are not noticed.
  opened_ = true;
  std::vector<std::string> names;
  WIN32_FIND_DATAA fd{};
  HANDLE find = FindFirstFileA((folder_ + "\\*.pak").c_str(), &fd);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.emplace_back(fd.cFileName);
  } while (FindNextFileA(find, &fd));
  FindClose(find);
  // The search order depends on the file system; sorting gives the packs a fixed order of loading.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    std::ifstream in(folder_ + "\\" + name, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string why;
    if (!in.good() && !in.eof()) why = "unreadable";
    // An unreadable file does not reach AddPack, and a rejected pack doesn't stop the others.
    if (!why.empty() || !core_.AddPack(std::move(bytes), &why)) {
      rk::WriteLog("TileVault: " + name + " skipped: " + why);
    }
  }
}

int TileVault::LockData(const char* name, GameDataInfo& info) {
  if (!name) return -1;
  if (!opened_) Open();
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  const int handle = core_.Lock(name, data, size);
  if (handle < 0 || size > 0xFFFFFFFFu) {
    // A size beyond 32 bits won't fit info.size, so the lock just taken is returned and info stays
    // untouched.
    if (handle >= 0) core_.Unlock(handle);
    return -1;
  }
  info.value = handle;
  info.data = data;
  info.size = static_cast<std::uint32_t>(size);
  return handle;
}

bool TileVault::UnLockData(int handle) { return core_.Unlock(handle); }

}  // namespace rk::e2d::win
