/*
 * Parses a dotted address strictly in one pass, refusing input at the first character that does
 * not fit.
 */
#include "avcontrol/StreamAddress.h"

namespace rk::av {

std::optional<std::uint32_t> ParseDottedIpv4(std::u16string_view text) {
  std::uint32_t address = 0;
  int parts = 0;
  std::size_t i = 0;
  while (parts < 4) {
    if (i >= text.size() || text[i] < u'0' || text[i] > u'9') return std::nullopt;
    const std::size_t start = i;
    std::uint32_t part = 0;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
      // Stopping before a fourth digit also keeps part from overflowing.
      if (i - start >= 3) return std::nullopt;
      part = part * 10 + std::uint32_t(text[i] - u'0');
      ++i;
    }
    if (part > 255 || (i - start > 1 && text[start] == u'0')) return std::nullopt;
    address = address << 8 | part;
    if (++parts < 4) {
      if (i >= text.size() || text[i] != u'.') return std::nullopt;
      ++i;
    }
  }
  // Refuses anything after the fourth part, such as a trailing dot.
  if (i != text.size()) return std::nullopt;
  return address;
}

}  // namespace rk::av
