// Path, name and address building for the update procedure. All texts are GBK bytes; searches for
// "\" step over the trail bytes of double-byte characters.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace rk::updater {

struct UpdaterSettings;

// folder + "\" + name.
std::string JoinPath(std::string_view folder, std::string_view name);

// A listed name as a relative path inside the install folder, with "\" separators; nothing when it
// could leave the folder or name something other than a plain file: absolute or UNC paths, drive
// letters and alternate streams (":"), "." and ".." components, empty components, device names
// (CON, NUL, COM1, ...), components ending in a dot or blank, control and wildcard characters,
// and lead bytes of double-byte characters without a proper trail byte.
std::optional<std::string> NormaliseListedName(std::string_view name);

// "http://host" for a bare host; a host given with "http://" or "https://" keeps its scheme.
std::string UpdateBaseUrl(std::string_view updateHost);
std::string ListUrl(const UpdaterSettings& s);
// The file's address on the server: the listed name (separators as "/", unsafe bytes escaped) + ".zip".
std::string FileUrl(const UpdaterSettings& s, std::string_view name);

// The name a listed file is written to: the running updater receives its new version beside it.
std::string DownloadTargetName(const UpdaterSettings& s, std::string_view name);

// A name in the form Windows compares names in: ASCII letters in upper case (trail bytes of
// double-byte characters untouched), "/" as "\".
std::string FoldNameCase(std::string_view name);

// The folder part of a path, up to and including its last separator (written as "\"); "" when none.
std::string FolderOf(std::string_view path);

// The temporary file a download is written to before it replaces its target.
std::string TempPathFor(std::string_view path);

// A listed digest matches the computed one (32 lower-case digits) when each listed character equals
// the computed digit or its upper-case form.
bool DigestMatches(std::string_view listed, std::string_view computed);

// The longest prefix of a GBK text of at most max bytes that does not split a double-byte character.
std::string CutGbk(std::string_view text, std::size_t max);

}  // namespace rk::updater
