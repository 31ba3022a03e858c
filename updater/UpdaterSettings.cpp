/*
 * Builds the updater's settings from plain strings and optional values, without touching the disk
 * or the registry. Paths are walked from the front as GBK text, because the second byte of a
 * double-byte character can have the value of a backslash and only a forward walk can tell the two
 * apart. ComposeUpdaterSettings settles the install folder first, then derives the lobby path from
 * it, and the list name and server folders from hall type and area.
 */
#include "updater/UpdaterSettings.h"

#include "shared/Debug.h"
#include "shared/TextCodec.h"
#include "updater/UpdatePaths.h"

namespace rk::updater {

// A path without a separator comes back whole, and one that ends in a separator gives an empty
// name.
std::string FileNameOf(std::string_view path) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    // A lead byte that ends the path has no partner, so it counts as an ordinary byte and nothing
    // past the end is read.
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
  // For "C:\" the scan ends with keep at 2, just after the colon. Cutting there would leave "C:",
  // which means the drive's current folder, not its root.
  if (keep == 2 && path.size() > 2 && path[1] == ':') keep = 3;  // "C:\" stays a root
  if (keep == 0 && !path.empty()) keep = 1;                        // "\" or "/" alone
  return std::string(path.substr(0, keep));
}

bool SameFolder(std::string_view a, std::string_view b) {
  const std::string x = WithoutTrailingSeparators(a), y = WithoutTrailingSeparators(b);
  // Only trailing separators were removed, so a doubled separator inside one path makes the
  // lengths differ and the folders count as different.
  if (x.size() != y.size()) return false;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(x[i]), d = static_cast<unsigned char>(y[i]);
    if (IsGbkLeadByte(c) && i + 1 < x.size()) {
      // Both bytes must match exactly: a trail byte may fall in the range of ASCII letters, and
      // folding its case would equate different characters.
      if (c != d || x[i + 1] != y[i + 1]) return false;
      ++i;
      continue;
    }
    const bool cs = c == '\\' || c == '/', ds = d == '\\' || d == '/';
    if (cs || ds) {
      if (cs != ds) return false;
      continue;
    }
    if ((c >= 'a' && c <= 'z' ? c - 32 : c) != (d >= 'a' && d <= 'z' ? d - 32 : d)) return false;
  }
  return true;
}

UpdaterSettings ComposeUpdaterSettings(std::string_view modulePath, std::string_view currentFolder,
                                       const RegistryValues& registry) {
  UpdaterSettings s;
  s.ownFileName = CutGbk(FileNameOf(modulePath), 255);
  s.selfUpdateName = s.ownFileName + ".new";
  const std::string ownFolder = FolderOf(modulePath);
  s.installFolder = WithoutTrailingSeparators(ownFolder.empty() ? currentFolder : std::string_view(ownFolder));
  // The registry path is used for this log line alone; installFolder is already fixed.
  if (registry.path && !registry.path->empty() && !SameFolder(*registry.path, s.installFolder))
    WriteLog("KytUpdater: the registry names another install folder (" + *registry.path + "); updating " +
             s.installFolder);
  if (registry.agentArea) s.agentArea = *registry.agentArea;
  if (registry.hallType) s.hallType = *registry.hallType;
  s.updateHost = registry.updateHost && !registry.updateHost->empty() ? *registry.updateHost : kDefaultUpdateHost;
  // A value below the minimum is replaced by the default, not raised to the minimum: 50 gives
  // 600000, while 100 is kept.
  s.transferTimeoutMs = registry.transferTimeoutMs && *registry.transferTimeoutMs >= kMinTransferTimeoutMs
                            ? *registry.transferTimeoutMs
                            : kDefaultTransferTimeoutMs;

  s.lobbyPath = JoinPath(s.installFolder, "Hall.exe");
  // Hall type 1 selects the V list and the "v/" folder; every other value selects C.
  const bool v = s.hallType == 1;
  s.listName = v ? "updateV.zip" : "updateC.zip";
  // The area is printed as a signed number, so 0xFFFFFFFF becomes "-1" in the address.
  const std::string area = std::to_string(static_cast<std::int32_t>(s.agentArea));
  s.listFolder = "update/" + area + "/update/";
  s.fileFolder = s.listFolder + (v ? "v/" : "c/");
  return s;
}

}  // namespace rk::updater
