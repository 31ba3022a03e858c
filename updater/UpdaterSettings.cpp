#include "updater/UpdaterSettings.h"

#include "shared/TextCodec.h"
#include "updater/UpdatePaths.h"

namespace rk::updater {

std::string FileNameOf(std::string_view path) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (IsGbkLeadByte(static_cast<unsigned char>(path[i])) && i + 1 < path.size()) {
      ++i;
    } else if (path[i] == '\\' || path[i] == '/') {
      start = i + 1;
    }
  }
  return std::string(path.substr(start));
}

std::string WithoutTrailingSeparators(std::string_view path) {
  std::size_t keep = 0;  // end of the last character that is not a separator
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '\\' || path[i] == '/') continue;
    if (IsGbkLeadByte(static_cast<unsigned char>(path[i])) && i + 1 < path.size()) ++i;
    keep = i + 1;
  }
  if (keep == 2 && path.size() > 2 && path[1] == ':') keep = 3;  // "C:\" stays a root
  if (keep == 0 && !path.empty()) keep = 1;                        // "\" or "/" alone
  return std::string(path.substr(0, keep));
}

UpdaterSettings ComposeUpdaterSettings(std::string_view modulePath, std::string_view currentFolder,
                                       const RegistryValues& registry) {
  UpdaterSettings s;
  s.ownFileName = CutGbk(FileNameOf(modulePath), 255);
  s.selfUpdateName = s.ownFileName + ".new";
  s.installFolder = WithoutTrailingSeparators(currentFolder);
  // An empty Path would put the lobby at the drive's root: keep the current folder then.
  if (registry.path && !registry.path->empty()) s.installFolder = WithoutTrailingSeparators(*registry.path);
  if (registry.agentArea) s.agentArea = *registry.agentArea;
  if (registry.hallType) s.hallType = *registry.hallType;
  s.updateHost = registry.updateHost && !registry.updateHost->empty() ? *registry.updateHost : kDefaultUpdateHost;

  s.lobbyPath = JoinPath(s.installFolder, "Hall.exe");
  const bool v = s.hallType == 1;
  s.listName = v ? "updateV.zip" : "updateC.zip";
  const std::string area = std::to_string(static_cast<std::int32_t>(s.agentArea));
  s.listFolder = "update/" + area + "/update/";
  s.fileFolder = s.listFolder + (v ? "v/" : "c/");
  return s;
}

}  // namespace rk::updater
