// The game-data store: on first use it opens every *.pak of <host folder>\TileVault\ in name order
// (a later pack wins); a name under the host folder is looked up by the part below it,
// case-insensitively, "/" = "\". A pack that is not well formed is skipped with a log line.
#pragma once
#include <cstdint>
#include <mutex>
#include <string>

#include "engine2d/TilePack.h"

namespace rk::e2d::win {

struct GameDataInfo {
  std::int32_t value = -1;
  const void* data = nullptr;
  std::uint32_t size = 0;
};

class TileVault {
 public:
  // The store of the host program's folder.
  static TileVault* GetInstance();
  // A store over the packs of folder (no trailing backslash), names looked up below baseDir.
  TileVault(std::string folder, std::string baseDir);
  TileVault(const TileVault&) = delete;
  TileVault& operator=(const TileVault&) = delete;

  // A handle >= 0 with the bytes of the named file in info until UnLockData, or -1.
  int LockData(const char* name, GameDataInfo& info);
  bool UnLockData(int handle);

 private:
  void Open();
  std::string folder_;
  TileVaultCore core_;
  bool opened_ = false;
};

}  // namespace rk::e2d::win
