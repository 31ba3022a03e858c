// Base64 (standard alphabet, '=' padding) for the constant table's enciphered blocks.
#pragma once
#include <string>
#include <string_view>

namespace rk {

std::string Base64Encode(std::string_view bytes);
// False for characters outside the alphabet, a length that is not a multiple of four, or
// misplaced padding; out is then empty.
bool Base64Decode(std::string_view text, std::string& out);

}  // namespace rk
