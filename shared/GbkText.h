// Byte-counted cutting and marker searches over GBK text. A double-byte character is a lead byte
// (0x81..0xFE) followed by a trail byte (0x40..0xFE except 0x7F); such a pair is never split and its
// trail byte is never taken for an ASCII marker ('\\' is a valid trail byte).
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace rk {

// Bytes taken by the character that starts at text[pos] (1 or 2; 0 at the end).
std::size_t GbkCharSize(std::string_view text, std::size_t pos);

// The longest prefix of at most maxBytes bytes that ends on a character boundary.
std::string_view GbkCut(std::string_view text, std::size_t maxBytes);

// First character position at or after from (a character boundary) where marker begins; npos if none.
std::size_t GbkFind(std::string_view text, std::string_view marker, std::size_t from = 0);

inline bool GbkContains(std::string_view text, std::string_view marker) {
  return GbkFind(text, marker) != std::string_view::npos;
}

// The text with every byte that cannot start a character ('\x80', '\xFF', a lead byte without a
// valid trail byte) replaced by '?', so that every reader splits it alike: a lone lead byte at the
// end of a field would otherwise take the next byte of whatever it is put before.
std::string GbkNormalize(std::string_view text);

// Every non-overlapping occurrence of from (found with GbkFind) replaced by to.
std::string GbkReplaceAll(std::string_view text, std::string_view from, std::string_view to);

}  // namespace rk
