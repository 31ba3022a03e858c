// Any AVSet.ini: the camera position reads as a number the video set-up either selects or leaves
// unselected without a preview, and writing one key changes only that key: every other key of the
// file reads back as it did.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "client/AvSetIniFile.h"
#include "client/VideoWizzardForm.h"
#include "client/tests/MemoryFiles.h"
#include "shared/IniFile.h"

namespace {
struct NoRegistry : rk::IAvSetRegistry {
  bool WriteInt(const std::string&, const std::string&, std::int32_t) override { return true; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* d, std::size_t n) {
  const std::string path = "P\\AVSet.ini";
  rk::testing::MemoryFiles files;
  files.files[path] = std::string(reinterpret_cast<const char*>(d), n);
  rk::AvSetIniFile ini(files, path);
  NoRegistry reg;
  rk::TfrmVideoWizzardModel model(reg, ini, {"A", "B"});
  const int sel = model.Selected();
  if (sel < -1 || sel > 2) std::abort();
  if (model.PreviewCamera() && (sel < 0 || sel > 1)) std::abort();

  const rk::IniFile before(files.files[path]);
  const auto audioIn = ini.ReadInt(rk::kAvSetSection, rk::kAudioInDrvIndex);
  model.Select(2);
  model.Ok();
  if (ini.ReadInt(rk::kAvSetSection, rk::kVideoDrvIndex) != 2) std::abort();
  if (ini.ReadInt(rk::kAvSetSection, rk::kAudioInDrvIndex) != audioIn) std::abort();
  const rk::IniFile after(files.files[path]);
  for (const std::string& key : before.ReadSection("Other"))
    if (after.ReadString("Other", key) != before.ReadString("Other", key)) std::abort();
  return 0;
}
