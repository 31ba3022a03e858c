// The picture a control shows and sends without a camera: a pure function of a tag (the stream's
// port) and n (frames since the stream opened). Colour bars, a 32 x 32 square moving 8 px per frame
// and two rows of 32 cells that code n (upper row) and tag (lower row), most significant bit first.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace rk::av {

inline constexpr int kPictureWidth = 320;
inline constexpr int kPictureHeight = 240;
inline constexpr std::size_t kPictureBytes = std::size_t(kPictureWidth) * kPictureHeight * 4;  // BGRX

// Writes the picture into out (kPictureBytes, BGRX, top row first).
void RenderPattern(std::uint32_t tag, std::uint32_t n, std::uint8_t* out);
std::vector<std::uint8_t> MakePattern(std::uint32_t tag, std::uint32_t n);

// Reads the two code rows back from a BGRX picture of the pattern's size; false when the picture
// is of another size or its cells are not clearly black or white.
bool ReadPatternCode(const std::uint8_t* bgrx, int width, int height, std::uint32_t& n, std::uint32_t& tag);

}  // namespace rk::av
