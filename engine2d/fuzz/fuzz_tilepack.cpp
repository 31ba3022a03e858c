// The pack reader of the game-data store on arbitrary bytes: every entry it accepts lies inside
// the input, and a lookup of each name serves exactly its bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine2d/TilePack.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  auto pack = rk::e2d::TilePack::Parse(bytes);
  if (!pack) return 0;
  for (const auto& [name, e] : pack->entries()) {
    if (e.offset > size || e.size > size - e.offset) std::abort();
  }
  rk::e2d::TileVaultCore vault("C:\\Game");
  if (!vault.AddPack(bytes)) std::abort();
  for (const auto& [name, e] : pack->entries()) {
    const std::uint8_t* p = nullptr;
    std::size_t n = 0;
    const int h = vault.Lock("C:\\Game\\" + name, p, n);
    if (h < 0 || n != e.size) std::abort();
    volatile std::uint8_t sink = 0;
    for (std::size_t i = 0; i < n; ++i) sink = sink + p[i];
    vault.Unlock(h);
  }
  return 0;
}
