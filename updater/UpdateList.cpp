/*
 * Parses the update list line by line into entries of digest, normalised name and size.
 * ParseUpdateList splits the text and skips comment lines, and ParseEntry checks the rest. One bad
 * entry discards those already gathered, whereas an overlong line just ends the reading.
 */
#include "updater/UpdateList.h"

#include <optional>

#include "shared/TextCodec.h"
#include "updater/UpdatePaths.h"
#include "updater/UpdaterSettings.h"

namespace rk::updater {
namespace {

std::optional<ListEntry> ParseEntry(std::string_view line) {
  constexpr std::size_t kDigest = 32;
  if (line.size() <= kDigest || line[kDigest] != '|') return std::nullopt;
  // The first bar must be at index 32. The digest's characters are not checked for being
  // hexadecimal.
  if (line.substr(0, kDigest).find('|') != std::string_view::npos) return std::nullopt;
  // The name may hold double-byte characters whose trail byte is "|": step over them.
  std::size_t second = std::string_view::npos;
  for (std::size_t i = kDigest + 1; i < line.size(); ++i) {
    if (IsGbkLeadByte(static_cast<unsigned char>(line[i])) && i + 1 < line.size()) {
      ++i;
    } else if (line[i] == '|') {
      if (second != std::string_view::npos) return std::nullopt;  // a third bar
      second = i;
    }
  }
  // The size field needs at least one character, though not a digit: "x" is read as 0.
  if (second == std::string_view::npos || second + 1 == line.size()) return std::nullopt;
  // With the second bar at index 38, the name is the 5 bytes at 33 to 37.
  const std::string_view name = line.substr(kDigest + 1, second - kDigest - 1);
  if (name.empty() || name.size() > kMaxPathBytes) return std::nullopt;
  auto safe = NormaliseListedName(name);
  if (!safe) return std::nullopt;
  // The size field holds no bar: a bar there is a trail byte after a lead byte in the name.
  ListEntry e;
  e.digest = std::string(line.substr(0, kDigest));
  e.name = std::move(*safe);
  e.size = ParseListSize(line.substr(second + 1));
  return e;
}

}  // namespace

std::uint32_t ParseListSize(std::string_view f) {
  std::size_t i = 0;
  while (i < f.size() && (f[i] == ' ' || (f[i] >= '\t' && f[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < f.size() && (f[i] == '+' || f[i] == '-')) negative = f[i++] == '-';
  std::int64_t v = 0;
  for (; i < f.size() && f[i] >= '0' && f[i] <= '9'; ++i) {
    v = v * 10 + (f[i] - '0');
    // Capping inside the loop keeps v * 10 within 64 bits however many digits follow. The cap is
    // one above the signed maximum so that "-2147483648" can still be reached.
    if (v > 2147483648LL) v = 2147483648LL;
  }
  if (negative) v = -v;
  if (v > 2147483647LL) v = 2147483647LL;
  // "3000000000" gives 2147483647, and "-1" gives 4294967295.
  return static_cast<std::uint32_t>(static_cast<std::int32_t>(v));
}

ParsedList ParseUpdateList(std::string_view text) {
  ParsedList out;
  std::size_t pos = 0, number = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    std::string_view line = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    pos = end == std::string_view::npos ? text.size() : end + 1;
    ++number;
    // A CR at the very end of the text, without LF, stays in the line.
    if (end != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Measured without the CR, and before the comment test, so an overlong comment ends the
    // reading too.
    if (line.size() > kMaxListLine) break;
    if (!line.empty() && line[0] == ';') continue;
    auto entry = ParseEntry(line);
    if (!entry) {
      out.valid = false;
      out.entries.clear();
      out.badLine = number;
      return out;
    }
    out.entries.push_back(std::move(*entry));
  }
  return out;
}

}  // namespace rk::updater
