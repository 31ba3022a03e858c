// A reader of fuzz bytes as small operations.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace rk::e2d::fuzz {

// Hands out the fuzzer's bytes front to back without copying them; past the end Byte() gives 0, so
// an operation cut short can still finish.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : p_(data), end_(data + size) {}
  bool empty() const { return p_ == end_; }
  std::uint8_t Byte() { return p_ == end_ ? 0 : *p_++; }
  std::uint16_t Word() { return static_cast<std::uint16_t>(Byte() | Byte() << 8); }
  int Signed() { return static_cast<std::int8_t>(Byte()); }
  std::string Bytes(std::size_t max) {
    // The first byte sets the length, 0 to max; the string is shorter if the input ends first.
    std::size_t n = Byte() % (max + 1);
    std::string s;
    while (n-- && p_ != end_) s.push_back(static_cast<char>(*p_++));
    return s;
  }

 private:
  const std::uint8_t* p_;
  const std::uint8_t* end_;
};

}  // namespace rk::e2d::fuzz
