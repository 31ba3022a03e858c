// Any bytes as the emotion file.
#include <cstddef>
#include <cstdint>

#include "client/EmotionManager.h"
#include "client/tests/MemoryFiles.h"

// Loads the input through an in-memory file and traps if a face exceeds its field limits: 10 bytes
// of picture, 2 of type, 20 of name. Face and tab lookups follow.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rk::testing::MemoryFiles files;
  files.files["E\\faceconfig.xml"].assign(reinterpret_cast<const char*>(data), size);
  rk::TEmotionManager emotions;
  emotions.LoadFromFolder(files, "E\\");
  for (const auto& face : emotions.Faces())
    if (face.picture.size() > 10 || face.type.size() > 2 || face.name.size() > 20) __builtin_trap();
  (void)emotions.FindFace("1.gif");
  (void)emotions.FindTab("1");
  return 0;
}
