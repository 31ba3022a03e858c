// AES block cipher (FIPS-197) with 128-, 192- and 256-bit keys, one 16-byte block at a time.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace rk {

class Aes {
 public:
  using Block = std::array<std::uint8_t, 16>;

  // key: 16, 24 or 32 bytes; any other length leaves the cipher unusable (ok() false).
  explicit Aes(std::string_view key);
  bool ok() const { return rounds_ != 0; }

  Block Encrypt(const Block& in) const;
  Block Decrypt(const Block& in) const;

 private:
  int rounds_ = 0;
  std::array<std::uint8_t, 240> roundKeys_{};
};

}  // namespace rk
