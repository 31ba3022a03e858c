// Any bytes as the colour-word file.
#include <cstddef>
#include <cstdint>

#include "client/ColorWordManager.h"
#include "client/tests/MemoryFiles.h"

// Loads the input through an in-memory file and traps if a loaded item exceeds its field limits: 2
// bytes of index, 10 of name, 2999 of html. A lookup follows.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rk::testing::MemoryFiles files;
  files.files["C:\\App\\ColorWord\\word.xml"].assign(reinterpret_cast<const char*>(data), size);
  rk::TColorWordManager words;
  words.LoadFromFolder(files, "C:\\App\\ColorWord\\");
  for (const auto& item : words.Items())
    if (item.index.size() > 2 || item.name.size() > 10 || item.html.size() > 2999) __builtin_trap();
  (void)words.Find("1");
  return 0;
}
