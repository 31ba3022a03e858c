// Bounds-checked reading and zero-filling writing of binary room messages.
// All integers are little-endian; offsets count from the first byte of the message.
// A read or write out of range never touches memory: it returns 0 / "" / nothing and sets a sticky
// failure flag (ok() turns false). Lengths from the wire are checked in 64-bit arithmetic.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rk {

// Width used for a length-prefixed text that runs to the end of a message when none is given.
inline constexpr std::size_t kTextToEndWidth = 255;

class PacketReader {
 public:
  PacketReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(data ? size : 0) {}
  explicit PacketReader(std::span<const std::uint8_t> bytes) : PacketReader(bytes.data(), bytes.size()) {}
  explicit PacketReader(std::string_view bytes)
      : PacketReader(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()) {}

  std::size_t size() const { return size_; }
  const std::uint8_t* data() const { return data_; }
  bool ok() const { return ok_; }          // false once any read went out of range
  void ResetError() { ok_ = true; }

  // True when [offset, offset + count) lies inside the message (64-bit, never wraps).
  bool Has(std::uint64_t offset, std::uint64_t count) const {
    return offset <= size_ && count <= size_ - offset;
  }

  std::uint8_t U8(std::size_t offset);
  std::uint16_t U16(std::size_t offset);
  std::int16_t I16(std::size_t offset);
  std::uint32_t U32(std::size_t offset);
  std::int32_t I32(std::size_t offset);
  double F64(std::size_t offset);          // IEEE 754 double, 8 bytes
  bool Flag(std::size_t offset) { return U8(offset) != 0; }

  // SS[width]: length byte then min(length, width) bytes; the whole field (width + 1 bytes) must exist.
  std::string FixedText(std::size_t offset, std::size_t width);
  // Length-prefixed text that ends the message: needs 1 + min(length, width) bytes.
  std::string TextToEnd(std::size_t offset, std::size_t width = kTextToEndWidth);
  // u32 byte count n at offset, then n bytes.
  std::string LongText(std::size_t offset);
  // width bytes holding text up to the first zero byte (all width bytes when none).
  std::string ZeroTerminated(std::size_t offset, std::size_t width);
  // IPv4 address as stored: the first octet in the lowest byte (the value of in_addr.s_addr on x86).
  std::uint32_t Ipv4(std::size_t offset) { return U32(offset); }
  std::uint16_t Port(std::size_t offset) { return U16(offset); }
  // Copies count bytes to out; false (out untouched) when out of range.
  bool Bytes(std::size_t offset, void* out, std::size_t count);

 private:
  bool Check(std::uint64_t offset, std::uint64_t count);
  const std::uint8_t* data_;
  std::size_t size_;
  bool ok_ = true;
};

class PacketWriter {
 public:
  // Owns a zero-filled buffer of exactly size bytes.
  explicit PacketWriter(std::size_t size);
  // Writes into the caller's buffer, which is zero-filled first.
  explicit PacketWriter(std::span<std::uint8_t> target);

  PacketWriter(const PacketWriter&) = delete;
  PacketWriter& operator=(const PacketWriter&) = delete;
  PacketWriter(PacketWriter&&) noexcept;
  PacketWriter& operator=(PacketWriter&&) noexcept;

  std::size_t size() const { return size_; }
  const std::uint8_t* data() const { return data_; }
  bool ok() const { return ok_; }          // false once any write was out of range (nothing written)
  // Hands over the owned bytes (empty for a writer over a caller's buffer); the writer is then empty.
  std::vector<std::uint8_t> Take();

  void U8(std::size_t offset, std::uint8_t v);
  void U16(std::size_t offset, std::uint16_t v);
  void I16(std::size_t offset, std::int16_t v) { U16(offset, static_cast<std::uint16_t>(v)); }
  void U32(std::size_t offset, std::uint32_t v);
  void I32(std::size_t offset, std::int32_t v) { U32(offset, static_cast<std::uint32_t>(v)); }
  void F64(std::size_t offset, double v);
  void Flag(std::size_t offset, bool v) { U8(offset, v ? 1 : 0); }

  // SS[width]: length byte and the first min(size, width) bytes of text; the rest of the field stays zero.
  void FixedText(std::size_t offset, std::size_t width, std::string_view text);
  // SS[width] cut with GbkCut, so that no double-byte GBK character is split.
  void FixedTextGbk(std::size_t offset, std::size_t width, std::string_view text);
  // u32 byte count and the bytes; the message size must leave room for them.
  void LongText(std::size_t offset, std::string_view text);
  // Text in a width-byte array, cut to width - 1 bytes (on a character boundary) so that a zero
  // byte always follows.
  void ZeroTerminated(std::size_t offset, std::size_t width, std::string_view text);
  void Ipv4(std::size_t offset, std::uint32_t stored) { U32(offset, stored); }
  void Port(std::size_t offset, std::uint16_t port) { U16(offset, port); }
  void Bytes(std::size_t offset, const void* src, std::size_t count);

 private:
  bool Check(std::uint64_t offset, std::uint64_t count);
  std::vector<std::uint8_t> owned_;
  std::uint8_t* data_;
  std::size_t size_;
  bool ok_ = true;
};

}  // namespace rk
