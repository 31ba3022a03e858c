// The updater's process-wide settings: where the installation lives, which update list it follows
// and where the update server is. Composed from the module path, the current folder and the values
// read from the lobby's registry key (win/LoadUpdaterSettings).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rk::updater {

// Values found under the lobby's registry key; a missing or mistyped value stays empty.
struct RegistryValues {
  std::optional<std::string> path;
  std::optional<std::uint32_t> agentArea;
  std::optional<std::uint32_t> hallType;
  std::optional<std::string> updateHost;
};

struct UpdaterSettings {
  std::string ownFileName;     // the running updater's file name
  std::string selfUpdateName;  // ownFileName + ".new"
  std::string installFolder;   // no trailing separator
  std::uint32_t agentArea = 26;
  std::uint32_t hallType = 1;
  std::string lobbyPath;   // installFolder\Hall.exe
  std::string listName;    // "updateV.zip" or "updateC.zip"
  std::string listFolder;  // "update/<area>/update/"
  std::string fileFolder;  // "update/<area>/update/v/" or ".../c/"
  std::string updateHost;  // "host[:port]", or with a scheme: "https://host"
};

// The update server used when the registry names none: the platform's local web server.
inline constexpr const char* kDefaultUpdateHost = "127.0.0.1";
inline constexpr std::size_t kMaxPathBytes = 511;  // install folder, local paths, names

UpdaterSettings ComposeUpdaterSettings(std::string_view modulePath, std::string_view currentFolder,
                                       const RegistryValues& registry);

// The part of a GBK path after its last "\" (trail bytes of double-byte characters are skipped).
std::string FileNameOf(std::string_view path);
// The path without trailing "\" or "/" separators, keeping a drive root ("C:\") whole.
std::string WithoutTrailingSeparators(std::string_view path);

}  // namespace rk::updater
