// The arguments of OpenStream: a dotted IPv4 address (four decimal parts 0..255, no signs, spaces or
// leading zeros beyond a single "0") and a port 1..65535.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace rk::av {

// The address in host order (first part in the highest byte).
std::optional<std::uint32_t> ParseDottedIpv4(std::u16string_view text);
inline bool ValidPort(std::int32_t port) { return port >= 1 && port <= 65535; }

}  // namespace rk::av
