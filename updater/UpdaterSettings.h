// The updater's process-wide settings: where the installation lives, which update list it follows
// and where the update server is. Composed from the module path, the current folder, the values
// read from the lobby's registry key and the updater's own settings file (win/LoadUpdaterSettings).
// The updater runs elevated: nothing a standard user can write decides where it writes or what it
// fetches. The installation is the updater's own folder; the server comes from the settings file
// beside the updater.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rk::updater {

// Values found under the lobby's registry key (path, agentArea, hallType) and in the updater's own
// settings file (updateHost, transferTimeoutMs); a missing or mistyped value stays empty.
struct RegistryValues {
  std::optional<std::string> path;
  std::optional<std::uint32_t> agentArea;
  std::optional<std::uint32_t> hallType;
  std::optional<std::string> updateHost;
  std::optional<std::uint32_t> transferTimeoutMs;
};

inline constexpr std::uint32_t kDefaultTransferTimeoutMs = 10 * 60 * 1000;
inline constexpr std::uint32_t kMinTransferTimeoutMs = 100;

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
  std::uint32_t transferTimeoutMs = kDefaultTransferTimeoutMs;  // longest one file (or the list) may take
};

// The update server used when the settings file names none: the platform's local web server.
inline constexpr const char* kDefaultUpdateHost = "127.0.0.1";
inline constexpr std::size_t kMaxPathBytes = 511;  // install folder, local paths, names

// The install folder is the module's folder. A registry Path naming another folder is ignored (and
// logged); the current folder counts only when the module path has no folder.
UpdaterSettings ComposeUpdaterSettings(std::string_view modulePath, std::string_view currentFolder,
                                       const RegistryValues& registry);

// Two GBK paths name the same folder: ASCII letters compared ignoring case (trail bytes of
// double-byte characters exactly), "/" and "\" alike, trailing separators ignored.
bool SameFolder(std::string_view a, std::string_view b);

// The part of a GBK path after its last "\" (trail bytes of double-byte characters are skipped).
std::string FileNameOf(std::string_view path);
// The path without trailing "\" or "/" separators, keeping a drive root ("C:\") whole.
std::string WithoutTrailingSeparators(std::string_view path);

}  // namespace rk::updater
