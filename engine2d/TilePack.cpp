/*
 * Turns pack bytes into a table of named byte ranges and serves lookups over several packs.
 * Parsing checks the table and each data range before the vault keeps the raw bytes. The vault's
 * index holds a pack number and an offset per name, and names are normalised the same way when
 * stored and when looked up. A lock yields a pointer into the kept bytes and a slot number, which
 * stays taken until it is unlocked.
 */
#include "engine2d/TilePack.h"

#include "shared/GbkText.h"
#include "shared/PacketIO.h"

namespace rk::e2d {

std::string NormalizePackName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  std::size_t pos = 0;
  while (pos < name.size()) {
    const std::size_t n = rk::GbkCharSize(name, pos);
    if (n == 1) {
      char c = name[pos];
      if (c == '/') c = '\\';
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      out += c;
    } else {
      // A trail byte can have the value of an ASCII capital, so lowering it would turn the
      // character into another one.
      out.append(name.substr(pos, n));
    }
    pos += n;
  }
  return out;
}

std::optional<TilePack> TilePack::Parse(std::string_view bytes, std::string* error) {
  auto fail = [&](const char* why) -> std::optional<TilePack> {
    if (error) *error = why;
    return std::nullopt;
  };
  rk::PacketReader r(bytes);
  if (!r.Has(0, 12) || bytes.substr(0, 4) != "TVPK") return fail("not a pack (magic)");
  if (r.U32(4) != kTilePackVersion) return fail("unknown pack version");
  const std::uint64_t count = r.U32(8);
  // Each entry needs at least 2 + 1 + 16 bytes: a count the file cannot hold is refused at once.
  if (count > (bytes.size() - 12) / 19) return fail("entry count beyond the file");
  TilePack pack;
  std::uint64_t pos = 12;
  for (std::uint64_t i = 0; i < count; ++i) {
    if (!r.Has(pos, 2)) return fail("table cut short");
    const std::uint16_t len = r.U16(static_cast<std::size_t>(pos));
    if (len == 0 || len > kTilePackMaxName) return fail("bad name length");
    if (!r.Has(pos + 2, std::uint64_t{len} + 16)) return fail("table cut short");
    const std::string name(bytes.substr(static_cast<std::size_t>(pos + 2), len));
    // With a 5-byte name in the first entry, the name starts at 14, the offset at 19, the size at
    // 27 and the next entry at 35.
    const std::size_t at = static_cast<std::size_t>(pos + 2 + len);
    const std::uint64_t offset = std::uint64_t{r.U32(at)} | std::uint64_t{r.U32(at + 4)} << 32;
    const std::uint64_t size = std::uint64_t{r.U32(at + 8)} | std::uint64_t{r.U32(at + 12)} << 32;
    if (!r.Has(offset, size)) return fail("data outside the file");
    // Names that differ only in case or slash share one key, and the later entry replaces the
    // earlier.
    pack.entries_[NormalizePackName(name)] = {offset, size};
    pos += 2 + std::uint64_t{len} + 16;
  }
  return pack;
}

std::string TilePack::Build(const std::vector<std::pair<std::string, std::string>>& files) {
  // Data offsets count from the start of the pack, so the table's full size is needed before the
  // first entry is written. Names of 5 and 3 bytes give 12 + 23 + 21 = 56, where the first data
  // begins.
  std::size_t table = 12;
  for (const auto& f : files) table += 2 + f.first.size() + 16;
  std::string out = "TVPK";
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  auto u64 = [&](std::uint64_t v) {
    u32(static_cast<std::uint32_t>(v));
    u32(static_cast<std::uint32_t>(v >> 32));
  };
  u32(kTilePackVersion);
  u32(static_cast<std::uint32_t>(files.size()));
  std::uint64_t offset = table;
  for (const auto& f : files) {
    const auto len = static_cast<std::uint16_t>(f.first.size());
    out += static_cast<char>(len & 0xFF);
    out += static_cast<char>(len >> 8);
    out += f.first;
    u64(offset);
    u64(f.second.size());
    offset += f.second.size();
  }
  // The data must follow in the same order as the table, since the offsets were summed in that
  // order.
  for (const auto& f : files) out += f.second;
  return out;
}

bool TileVaultCore::AddPack(std::string bytes, std::string* error) {
  auto pack = TilePack::Parse(bytes, error);
  if (!pack) return false;
  packs_.push_back(std::move(bytes));
  for (const auto& [name, entry] : pack->entries()) index_[name] = {packs_.size() - 1, entry};
  return true;
}

std::string TileVaultCore::KeyOf(std::string_view path) const {
  const std::string norm = NormalizePackName(path);
  std::string base = NormalizePackName(baseDir_);
  // The closing separator keeps a base of "d:\data" from matching "d:\database\x". With that base,
  // "D:/Data/UI/a.png" becomes "ui\a.png".
  if (!base.empty() && base.back() != '\\') base += '\\';
  if (!base.empty() && norm.size() > base.size() && norm.compare(0, base.size(), base) == 0) {
    return norm.substr(base.size());
  }
  return norm;
}

int TileVaultCore::Lock(std::string_view path, const std::uint8_t*& data, std::size_t& size) {
  auto it = index_.find(KeyOf(path));
  if (it == index_.end()) return -1;
  const std::string& pack = packs_[it->second.pack];
  data = reinterpret_cast<const std::uint8_t*>(pack.data()) + it->second.entry.offset;
  size = static_cast<std::size_t>(it->second.entry.size);
  // The lowest free slot is reused before the list grows. Locking one path twice takes two slots,
  // and each needs its own unlock.
  for (std::size_t i = 0; i < locks_.size(); ++i) {
    if (!locks_[i]) {
      locks_[i] = true;
      return static_cast<int>(i);
    }
  }
  locks_.push_back(true);
  return static_cast<int>(locks_.size() - 1);
}

bool TileVaultCore::Unlock(int handle) {
  if (handle < 0 || static_cast<std::size_t>(handle) >= locks_.size() || !locks_[handle]) return false;
  locks_[handle] = false;
  return true;
}

std::size_t TileVaultCore::Locked() const {
  std::size_t n = 0;
  for (bool b : locks_) n += b ? 1 : 0;
  return n;
}

}  // namespace rk::e2d
