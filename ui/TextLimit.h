// Byte limits of edit boxes: the system's texts are GBK and a box's MaxBytes counts bytes. Input that
// does not fit is cut on a character boundary, never inside a double-byte character.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace rk::ui {

// text cut to at most maxBytes bytes on a character boundary; maxBytes 0 means no limit.
std::string LimitBytes(std::string_view text, std::size_t maxBytes);

// The part of inserted that fits when it replaces replacedBytes bytes of a text of currentBytes
// bytes under maxBytes (0: no limit), cut on a character boundary.
std::string FitInsertion(std::size_t currentBytes, std::size_t replacedBytes, std::string_view inserted,
                         std::size_t maxBytes);

}  // namespace rk::ui
