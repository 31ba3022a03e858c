/*
 * Searches, compares and cuts GBK text without mistaking half a character for ASCII. A trail byte
 * can equal a letter or a backslash, so the loops that look for those advance by GbkCharSize. Trim
 * may test single bytes even from the end, because trail bytes start at 0x40 and blanks stop at
 * 0x20.
 */
#include "client/XmlText.h"

#include "shared/GbkText.h"

namespace rk::xmltext {

namespace {
// Without the cast, bytes from 0x80 up would be negative where char is signed and count as blank.
bool IsBlankByte(char c) { return static_cast<unsigned char>(c) <= 0x20; }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

std::string_view Trim(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && IsBlankByte(text[b])) ++b;
  while (e > b && IsBlankByte(text[e - 1])) --e;
  return text.substr(b, e - b);
}

bool IsBlank(std::string_view text) { return Trim(text).empty(); }

std::size_t FindAscii(std::string_view text, std::string_view needle, std::size_t from, bool noCase) {
  if (needle.empty()) return from <= text.size() ? from : std::string_view::npos;
  for (std::size_t i = from; i + needle.size() <= text.size(); i += GbkCharSize(text, i)) {
    std::size_t k = 0;
    while (k < needle.size() &&
           (noCase ? Lower(text[i + k]) == Lower(needle[k]) : text[i + k] == needle[k]))
      ++k;
    if (k == needle.size()) return i;
  }
  return std::string_view::npos;
}

std::string ReplaceAllNoCase(std::string_view text, std::string_view needle, std::string_view replacement) {
  std::string out;
  std::size_t from = 0;
  for (;;) {
    std::size_t at = FindAscii(text, needle, from, true);
    // An empty needle is found at from without moving it, so the loop would never end.
    if (at == std::string_view::npos || needle.empty()) break;
    out.append(text.substr(from, at - from)).append(replacement);
    from = at + needle.size();
  }
  out.append(text.substr(from));
  return out;
}

std::string FolderOf(std::string_view path) {
  std::size_t end = 0;
  // The character step matters for '\', which is 0x5C and a possible trail byte.
  for (std::size_t i = 0; i < path.size(); i += GbkCharSize(path, i))
    if (path[i] == '\\' || path[i] == '/') end = i + 1;
  return std::string(path.substr(0, end));
}

std::optional<long long> ParseDecimal(std::string_view text, long long minValue, long long maxValue) {
  text = Trim(text);
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  long long v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
    // Checking at each digit keeps v * 10 far from overflow however long the input is.
    if (v > (1LL << 40)) return std::nullopt;  // far outside any range asked for
  }
  if (negative) v = -v;
  if (v < minValue || v > maxValue) return std::nullopt;
  return v;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size();) {
    std::size_t n = GbkCharSize(a, i);
    // Two-byte characters must match exactly: lowering a trail byte such as 0x41 would make two
    // different characters equal.
    if (n == 1 ? Lower(a[i]) != Lower(b[i]) : a.substr(i, 2) != b.substr(i, 2)) return false;
    i += n;
  }
  return true;
}

}  // namespace rk::xmltext
