// Any bytes as a gift file, with a few pictures beside it.
#include <cstddef>
#include <cstdint>

#include "client/GiftInfoManager.h"
#include "client/tests/MemoryFiles.h"

// Loads the input as the catalogue, checks the size limits of each gift's unit and name, then runs
// the lookups by gift id.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rk::testing::MemoryFiles files;
  files.files["G\\gift.xml"].assign(reinterpret_cast<const char*>(data), size);
  files.files["G\\  1.bmp"] = "";
  files.files["G\\  7.bmp"] = "";
  rk::TGiftInfoManager gifts;
  gifts.LoadFromFile(files, "G\\gift.xml");
  auto catalog = gifts.Gifts();
  for (const auto& gift : catalog->gifts) {
    if (gift.unit.size() > 2 || gift.name.size() > 20) __builtin_trap();
    // The size is cast to int so that a negative index passes; an unsigned comparison would turn
    // it into a huge number.
    if (gift.pictureIndex >= static_cast<int>(catalog->pictureFiles.size())) __builtin_trap();
    (void)gifts.IsTopValue(gift.giftId);
    (void)gifts.UnitName(gift.giftId);
  }
  (void)gifts.QuickGiftId();
  return 0;
}
