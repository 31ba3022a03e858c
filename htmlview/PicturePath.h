// Which picture sources the view may load: local files under the program folder only. Network,
// UNC, script and other scheme sources are refused.
#pragma once
#include <string>
#include <string_view>

namespace rk::html {

// On success sets path to the normalised file path (backslashes, no "." or ".." parts, no doubled
// separators). programFolder is absolute with or without a trailing backslash; empty refuses all.
bool AllowedPicturePath(std::u16string_view source, std::u16string_view programFolder, std::u16string& path);

}  // namespace rk::html
