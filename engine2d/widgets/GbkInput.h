// GBK text entering the widgets (typed byte pairs, the clipboard, host strings) decoded the same
// way on every platform: a byte that is not part of a well-formed GBK character becomes U+FFFD.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace rk::e2d {

std::u16string DecodeGbkInput(std::string_view gbk);
// The character of a typed lead and trail byte; nothing when the pair is no GBK character.
std::optional<char16_t> DecodeTypedPair(unsigned char lead, unsigned char trail);

}  // namespace rk::e2d
