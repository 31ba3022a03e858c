// Settings, names and addresses built from arbitrary registry values and listed names.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "updater/UpdatePaths.h"
#include "updater/UpdaterSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Four texts separated by NUL bytes: module path, current folder, registry Path, UpdateHost.
  std::string_view in(reinterpret_cast<const char*>(data), size);
  std::string part[5];
  for (int i = 0; i < 5; ++i) {
    const std::size_t end = in.find('\0');
    part[i] = std::string(in.substr(0, end));
    in = end == std::string_view::npos ? std::string_view() : in.substr(end + 1);
  }
  rk::updater::RegistryValues reg;
  reg.path = part[2];
  reg.updateHost = part[3];
  reg.agentArea = size;
  reg.hallType = size % 3;
  const rk::updater::UpdaterSettings s = rk::updater::ComposeUpdaterSettings(part[0], part[1], reg);
  if (s.ownFileName.size() > 255) __builtin_trap();
  // The installation is the updater's own folder, whatever the registry says.
  const std::string own = rk::updater::FolderOf(part[0]);
  if (!own.empty() && s.installFolder != rk::updater::WithoutTrailingSeparators(own)) __builtin_trap();
  if (!rk::updater::SameFolder(part[2], part[2])) __builtin_trap();
  if (rk::updater::SameFolder(part[2], part[4]) != rk::updater::SameFolder(part[4], part[2])) __builtin_trap();
  if (rk::updater::FoldNameCase(part[4]).size() != part[4].size()) __builtin_trap();
  rk::updater::ListUrl(s);
  rk::updater::FileUrl(s, part[4]);
  rk::updater::DownloadTargetName(s, part[4]);
  const std::string folder = rk::updater::FolderOf(part[4]);
  if (!folder.empty() && folder.back() != '\\') __builtin_trap();
  if (rk::updater::CutGbk(part[4], 7).size() > 7) __builtin_trap();
  rk::updater::WithoutTrailingSeparators(part[4]);
  return 0;
}
