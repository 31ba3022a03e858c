// The system's web addresses, kept enciphered and deciphered on every request.
//
// Each stored entry is 176 hexadecimal digits: two per character of the Base64 form of one
// 64-byte RSA block. Entries 3 to 15 are a base entry's text followed by their own. The private key
// is a setting: callers may pass their own; the default is the build's key.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rk {

inline constexpr std::size_t kConstCount = 17;

struct ConstKey {
  std::string modulusHex;   // 128 hexadecimal digits
  std::string exponentHex;  // private exponent, 128 hexadecimal digits
};

// The build's key (generated with the table).
const ConstKey& DefaultConstKey();

// Value of a text of hexadecimal digits (0 for ""); nothing when a character is not one.
std::optional<std::int32_t> HexToInt(std::string_view text);

// Plain text of one stored entry; "" and a log line when it does not decipher.
std::string DecipherConst(std::string_view stored, const ConstKey& key = DefaultConstKey());

// Plain text of entry index (with its base entry where it has one); "" above 16.
std::string GetConst(std::uint8_t index, const ConstKey& key = DefaultConstKey());

// The stored (enciphered) entries of the build.
std::string_view StoredConst(std::size_t index);

}  // namespace rk
