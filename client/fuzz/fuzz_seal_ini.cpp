// Any seal.ini: the table holds at most its cap, every key is Type x 1000 + ID, names fit and keep
// whole characters, and picture lookups answer -1 or an index they were given.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "client/SealTable.h"
#include "client/tests/MemoryFiles.h"
#include "shared/GbkText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* d, std::size_t n) {
  rk::testing::MemoryFiles files;
  files.files["P\\Seal\\seal.ini"] = std::string(reinterpret_cast<const char*>(d), n);
  files.files["P\\Seal\\101.png"] = "";
  int pictures = 0;
  rk::TSealTable t;
  t.Load(files, "P\\", [&](const std::string&) { return pictures++; });
  if (t.Seals().size() > static_cast<std::size_t>(rk::TSealTable::kMaxSeals)) std::abort();
  for (const auto& s : t.Seals()) {
    if (static_cast<std::int64_t>(s.type) * 1000 + s.id != s.key) std::abort();
    if (s.name.size() > 20 || rk::GbkCut(s.name, s.name.size()).size() != s.name.size()) std::abort();
    std::int16_t p = t.SealPictureIndex(s.key, files, [](const std::string&) { return 3; });
    if (p != -1 && p != 3) std::abort();
  }
  return 0;
}
