// The update list parser and the name check on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "updater/UpdateList.h"
#include "updater/UpdatePaths.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const rk::updater::ParsedList list = rk::updater::ParseUpdateList(text);
  for (const auto& e : list.entries) {
    // Every accepted name is already in its normal form.
    auto again = rk::updater::NormaliseListedName(e.name);
    if (!again || *again != e.name) __builtin_trap();
  }
  rk::updater::NormaliseListedName(text);
  return 0;
}
