// 24-bit uncompressed BMP files of a BGRX picture (bottom-up rows padded to 4 bytes).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rk::av {

// The whole file; "" when the size is not 1..4096 in each direction.
std::string EncodeBmp24(const std::uint8_t* bgrx, int width, int height);

// Reads a file written as above (any 24-bit BI_RGB file, bottom-up or top-down) into BGRX with X = 0.
// False for anything else or a file shorter than its header says.
bool DecodeBmp24(std::string_view file, std::vector<std::uint8_t>& bgrx, int& width, int& height);

}  // namespace rk::av
