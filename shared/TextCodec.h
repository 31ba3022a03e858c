// Text codec seam: the system's text is GBK bytes (code page 936); the platform and a few files
// speak UTF-16 or UTF-8. Windows converts with code page 936, the native build with iconv.
// Invalid input never fails: undecodable bytes become U+FFFD (to Unicode) or '?' (to GBK).
#pragma once
#include <string>
#include <string_view>

namespace rk {

std::u16string GbkToUtf16(std::string_view gbk);
std::string Utf16ToGbk(std::u16string_view text);
std::string Utf8ToGbk(std::string_view utf8);
std::string GbkToUtf8(std::string_view gbk);

// True when byte b opens a double-byte GBK character (0x81..0xFE).
inline bool IsGbkLeadByte(unsigned char b) { return b >= 0x81 && b <= 0xFE; }

}  // namespace rk
