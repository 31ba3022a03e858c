// The build-time side of the constant table: key pairs, the plain address file and the generated
// table source.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "shared/Rsa.h"

namespace rk::constgen {

struct KeyPair {
  BigNum modulus;
  BigNum publicExponent;
  BigNum privateExponent;
};

// "modulus=", "public=" and "private=" lines of hexadecimal digits; '#' starts a comment line.
bool ParseKeyFile(std::string_view text, KeyPair& key, std::string& error);
std::string FormatKeyFile(const KeyPair& key);

// A fresh 512-bit key pair (public exponent 65537).
KeyPair GenerateKeyPair(std::uint64_t seed);

// "N=address" lines for N from 0 to 16, each at most 53 bytes; '#' starts a comment line.
bool ParseAddresses(std::string_view text, std::array<std::string, 17>& entries, std::string& error);

// The stored form of one entry: the hexadecimal digits of the Base64 text of its block. The
// padding is derived from seed and the text, so that a build is reproducible.
bool EncipherEntry(const KeyPair& key, std::string_view plain, std::uint32_t seed, std::string& stored);

// The C++ source that defines the table and the build's private key.
bool TableSource(const KeyPair& key, const std::array<std::string, 17>& entries, std::string& source,
                 std::string& error);

}  // namespace rk::constgen
