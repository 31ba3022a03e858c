// MD5 (RFC 1321). Incremental: Update any number of times, Finish whenever a digest is needed.
// Finish does not disturb the running state, so more bytes may follow and Finish may be called again.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rk {

class Md5 {
 public:
  using Digest = std::array<std::uint8_t, 16>;

  Md5();
  void Update(const void* data, std::size_t size);
  void Update(std::string_view bytes) { Update(bytes.data(), bytes.size()); }
  Digest Finish() const;

  // 32 lower-case hexadecimal digits.
  static std::string ToHex(const Digest& digest);
  static std::string HexOf(std::string_view bytes);

 private:
  std::uint32_t state_[4];
  std::uint64_t length_ = 0;     // bytes added so far
  std::uint8_t buffer_[64];      // partial block, length_ % 64 bytes
};

}  // namespace rk
