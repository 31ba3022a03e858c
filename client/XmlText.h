// GBK-aware text helpers of the XML model and the catalogues (cuts: shared/GbkText.h).
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace rk::xmltext {

// Surrounding bytes up to and including the blank (control characters and space) removed.
std::string_view Trim(std::string_view text);
bool IsBlank(std::string_view text);

// Position of the first occurrence of the ASCII text needle at a character boundary, at or after
// from; letter case ignored when noCase. npos when there is none.
std::size_t FindAscii(std::string_view text, std::string_view needle, std::size_t from = 0,
                      bool noCase = false);

// Every occurrence of the ASCII text needle (letter case ignored) replaced by replacement.
std::string ReplaceAllNoCase(std::string_view text, std::string_view needle, std::string_view replacement);

// Folder part of a path, with its trailing separator ('\' or '/'); "" when there is none.
std::string FolderOf(std::string_view path);

// Decimal integer within [minValue, maxValue], surrounding blanks allowed; nothing otherwise.
std::optional<long long> ParseDecimal(std::string_view text, long long minValue, long long maxValue);

// ASCII-only case-insensitive equality (the catalogues' key comparison).
bool EqualsNoCase(std::string_view a, std::string_view b);

}  // namespace rk::xmltext
