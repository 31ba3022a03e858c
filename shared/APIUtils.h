// Small helpers shared by the engine and the room client: addresses, names and titles, HTML line
// escaping, text shortening and fixed-width packet fields. Portable; the Windows-only helpers are in
// shared/win/WinUtils.h.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rk {

// Dotted-quad text of an IPv4 address held as the packet carries it (network byte order).
std::string IpToStr(std::uint32_t address);

// Display name of a mic type: 1 public, 2..4 the private kinds, anything else "not on a mic".
std::string MicTypeName(std::int32_t micType);

// "<" and ">" as entities; everything from the first CR LF on is dropped. "&" and quotes stay.
// Bytes that start no GBK character become '?' (GbkNormalize), so that a text ending in a lone
// lead byte cannot take the first byte of the markup placed after it.
std::string EscapeHtmlLine(std::string_view text);

// EscapeHtmlLine, then '"' as "&quot;": for outside text inside a double-quoted attribute value.
std::string EscapeHtmlAttr(std::string_view text);

// The address up to and including its last '.', then "***"; "***" when there is no '.'.
std::string MaskIp(std::string_view address);

// Text of a fixed-width field: a length byte, then up to width bytes. Takes min(length byte,
// width) bytes, up to the first zero byte; "" when the field is shorter than that. The field
// itself is never changed.
std::string FixedFieldText(std::string_view field, std::size_t width);

// Platform type 1 or 2 sets text to the brand name; other types leave it as it is.
void BrandName(std::int32_t platformType, std::string& text);
// Platform type 1 or 2 sets text to that platform's picture name; other types leave it.
void PlatformName(std::int32_t platformType, std::string& text);

// Names and titles for the user list and menus. Roles compare their low byte; "" when unknown.
std::string UserTypeName(std::int32_t role);
std::string VipLevelName(std::int32_t vipLevel);
std::string StarTitle(std::int32_t starCode);
// VIP name (replaced by the owner and castle titles), else the role name, plus "(star)".
std::string UserTitle(std::int32_t role, std::int32_t vipLevel, std::int32_t starCode);

// VIP levels 1050, 1060, 1065, 1070 and roles 100, 200.
bool IsHighVip(std::int32_t role, std::int32_t vipLevel);

// Texts of maxLen bytes or more are cut on a character boundary before maxLen - 3 and get "...";
// the result can be one byte longer than maxLen when a double-byte character straddles the cut.
std::string Ellipsize(std::string_view text, std::int32_t maxLen);

// The first adapter address (six bytes) that is not virtual ("00-50-56", "00-53-45") nor all zero,
// as "XX-XX-XX-XX-XX-XX"; "" when there is none.
std::string PickMacAddress(const std::vector<std::array<std::uint8_t, 6>>& adapters);

// Addresses that OpenUrl hands to the shell: http:// and https:// only, so that a link can never
// start a program or open a local file.
bool IsOpenableUrl(std::string_view url);

// How many pixel rows of a cursor lie below its hot spot, from its mask bitmap as a bottom-up DIB
// (bits, width, height, bits per pixel). Masks other than 1 bit per pixel, or too short, give
// fallback.
int CursorHeightFromMask(std::string_view bits, int width, int height, int bitsPerPixel, int hotSpotY,
                         int fallback);

}  // namespace rk
