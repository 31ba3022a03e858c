// The pack files of the game-data store (TileVault): our own format, read with every length and
// offset checked in 64-bit arithmetic.
//
//   "TVPK" (4 bytes), version u32 = 1, entry count u32, then per entry:
//   name length u16 (1..1024), name bytes (GBK, "\" separated), data offset u64, data size u64;
//   the data anywhere after the table. All integers little-endian.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rk::e2d {

inline constexpr std::uint32_t kTilePackVersion = 1;
inline constexpr std::size_t kTilePackMaxName = 1024;

// Lower-cases ASCII letters (GBK trail bytes left alone) and turns "/" into "\".
std::string NormalizePackName(std::string_view name);

struct PackEntry {
  std::uint64_t offset = 0, size = 0;
};

class TilePack {
 public:
  // Null with an error text for a pack that is not well formed.
  static std::optional<TilePack> Parse(std::string_view bytes, std::string* error = nullptr);
  // Builds a pack from (name, data) pairs (names stored as given).
  static std::string Build(const std::vector<std::pair<std::string, std::string>>& files);

  const std::map<std::string, PackEntry>& entries() const { return entries_; }

 private:
  std::map<std::string, PackEntry> entries_;  // by normalised name
};

// The store's lookups over several packs (later packs win) held in memory.
class TileVaultCore {
 public:
  explicit TileVaultCore(std::string baseDir) : baseDir_(std::move(baseDir)) {}
  // Adds a pack's bytes; false (and nothing added) for a bad pack.
  bool AddPack(std::string bytes, std::string* error = nullptr);
  // The name below the base folder, normalised; names outside it are taken as they are.
  std::string KeyOf(std::string_view path) const;
  // A handle >= 0 and the data, or -1.
  int Lock(std::string_view path, const std::uint8_t*& data, std::size_t& size);
  bool Unlock(int handle);
  std::size_t Locked() const;

 private:
  struct Found {
    std::size_t pack;
    PackEntry entry;
  };
  std::string baseDir_;
  std::vector<std::string> packs_;
  std::map<std::string, Found> index_;
  std::vector<bool> locks_;
};

}  // namespace rk::e2d
