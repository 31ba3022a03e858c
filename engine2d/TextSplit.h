// Character-wise positions in GBK text and the cut of a text to a pixel width.
#pragma once
#include <cstddef>
#include <functional>
#include <string_view>

namespace rk::e2d {

// Byte offset after n characters; npos when the text ends first.
std::size_t FindSpecCharAdd(std::string_view text, std::size_t n);
// Byte offset of the first character that does not fit into width pixels, measure(prefix) giving
// a prefix's width; the text's size when everything fits.
std::size_t FindSpecLenCharAddr(std::string_view text, int width, const std::function<int(std::string_view)>& measure);

}  // namespace rk::e2d
