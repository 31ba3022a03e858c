// The old form of remembered passwords: upper-case hexadecimal of an 8-byte little-endian length
// and the AES ECB encryption of the text, its last partial block filled with zero bytes. The key is
// the key text's bytes filled with zeros to 16, 24 or 32 bytes (selector 0, 1, 2; longer texts cut).
#pragma once
#include <string>
#include <string_view>

namespace rk {

inline constexpr const char* kDefaultPasswordKey = "vqj";

// Two upper-case hexadecimal digits a byte.
std::string BytesToHex(std::string_view bytes);
// False for an odd length or a pair that is not hexadecimal (either case).
bool HexToBytes(std::string_view hex, std::string& bytes);

std::string EncryptString(std::string_view plain, std::string_view keyText, int keySize = 0);
// False (plain empty) when the text is not hexadecimal, shorter than the length, not whole blocks
// after it, or when the length exceeds the decrypted bytes.
bool DecryptString(std::string_view hex, std::string_view keyText, int keySize, std::string& plain);

}  // namespace rk
