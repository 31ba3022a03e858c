// The update list: lines of "digest|name|size", ";" starting a comment line.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rk::updater {

struct ListEntry {
  std::string digest;  // 32 characters as listed
  std::string name;    // relative path inside the install folder, "\" separators
  std::uint32_t size = 0;
};

struct ParsedList {
  bool valid = true;               // false: a line broke the entry rules; the list is void
  std::vector<ListEntry> entries;  // in list order (empty when void)
  std::size_t badLine = 0;         // 1-based number of the line that voided the list
};

inline constexpr std::size_t kMaxListLine = 1023;  // longer lines end the reading

// Reads the list as text: LF ends a line, CR LF counts as LF, a final line without LF still counts.
// Reading stops at a line longer than kMaxListLine, keeping the entries before it. Any line that is
// neither a comment nor a well-formed entry (blank lines included) voids the whole list.
ParsedList ParseUpdateList(std::string_view text);

// The size field: leading blanks, an optional sign, decimal digits up to the first other character;
// 0 without digits; saturated to the 32-bit signed range, kept as its unsigned bit pattern.
std::uint32_t ParseListSize(std::string_view field);

}  // namespace rk::updater
