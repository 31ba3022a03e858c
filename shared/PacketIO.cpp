/*
 * Reads and writes message fields at explicit offsets, with no cursor, so fields can be taken in
 * any order. Each access first passes a range check, and a failed check clears ok_, which later
 * successful calls do not set again. A caller can therefore do a whole series of reads or writes
 * and test ok() once at the end. The text methods differ in how much of the field must exist and
 * in how they cut text that is too long.
 */
#include "shared/PacketIO.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "shared/GbkText.h"

namespace rk {

// The integer methods build values byte by byte and would work on any host, but Bytes copies raw
// memory, so multi-byte fields inside a copied block need the host order to match.
static_assert(std::endian::native == std::endian::little, "the wire format and records are little-endian");

// ---- PacketReader ----

bool PacketReader::Check(std::uint64_t offset, std::uint64_t count) {
  // Has only answers the question; Check also records the failure, so probing for optional data
  // should use Has.
  if (Has(offset, count)) return true;
  ok_ = false;
  return false;
}

bool PacketReader::Bytes(std::size_t offset, void* out, std::size_t count) {
  if (!Check(offset, count)) return false;
  // An empty reader may hold a null pointer, which must not reach memcpy even with a count of
  // zero.
  if (count) std::memcpy(out, data_ + offset, count);
  return true;
}

std::uint8_t PacketReader::U8(std::size_t offset) {
  return Check(offset, 1) ? data_[offset] : 0;
}

std::uint16_t PacketReader::U16(std::size_t offset) {
  if (!Check(offset, 2)) return 0;
  return static_cast<std::uint16_t>(data_[offset] | (data_[offset + 1] << 8));
}

std::int16_t PacketReader::I16(std::size_t offset) { return static_cast<std::int16_t>(U16(offset)); }

std::uint32_t PacketReader::U32(std::size_t offset) {
  if (!Check(offset, 4)) return 0;
  const std::uint8_t* p = data_ + offset;
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
         (std::uint32_t{p[3]} << 24);
}

std::int32_t PacketReader::I32(std::size_t offset) { return static_cast<std::int32_t>(U32(offset)); }

double PacketReader::F64(std::size_t offset) {
  if (!Check(offset, 8)) return 0.0;
  std::uint64_t bits = 0;
  // Starts with the highest byte, so the byte at offset ends up in the lowest bits.
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | data_[offset + static_cast<std::size_t>(i)];
  return std::bit_cast<double>(bits);
}

std::string PacketReader::FixedText(std::size_t offset, std::size_t width) {
  // The sum is made in 64 bits so that the extra length byte cannot wrap a large width to 0.
  if (!Check(offset, std::uint64_t{width} + 1)) return {};
  // A length byte above the field width is clamped: 40 in a field of width 31 yields 31 bytes.
  std::size_t n = std::min<std::size_t>(data_[offset], width);
  return std::string(reinterpret_cast<const char*>(data_ + offset + 1), n);
}

std::string PacketReader::TextToEnd(std::size_t offset, std::size_t width) {
  if (!Check(offset, 1)) return {};
  std::size_t n = std::min<std::size_t>(data_[offset], width);
  // Only the announced bytes must exist, not the full width. A length of 10 with 6 bytes left
  // fails and returns an empty text, not a partial one.
  if (!Check(std::uint64_t{offset} + 1, n)) return {};
  return std::string(reinterpret_cast<const char*>(data_ + offset + 1), n);
}

std::string PacketReader::LongText(std::size_t offset) {
  if (!Has(offset, 4)) {
    ok_ = false;
    return {};
  }
  // n is checked against the real message size before anything is allocated, so a huge count costs
  // no memory.
  std::uint64_t n = U32(offset);
  if (!Check(std::uint64_t{offset} + 4, n)) return {};
  return std::string(reinterpret_cast<const char*>(data_ + offset + 4), static_cast<std::size_t>(n));
}

std::string PacketReader::ZeroTerminated(std::size_t offset, std::size_t width) {
  if (!Check(offset, width)) return {};
  const char* p = reinterpret_cast<const char*>(data_ + offset);
  const void* z = width ? std::memchr(p, 0, width) : nullptr;
  std::size_t n = z ? static_cast<std::size_t>(static_cast<const char*>(z) - p) : width;
  return std::string(p, n);
}

// ---- PacketWriter ----

PacketWriter::PacketWriter(std::size_t size) : owned_(size, 0), data_(owned_.data()), size_(size) {}

// A null target becomes a writer of size 0, on which every write of at least one byte fails.
PacketWriter::PacketWriter(std::span<std::uint8_t> target)
    : data_(target.data()), size_(target.data() ? target.size() : 0) {
  if (size_) std::memset(data_, 0, size_);
}

// Moving the vector keeps its heap buffer, so the copied data_ stays valid here. The source is
// emptied so that it can no longer write into that buffer.
PacketWriter::PacketWriter(PacketWriter&& o) noexcept
    : owned_(std::move(o.owned_)), data_(o.data_), size_(o.size_), ok_(o.ok_) {
  o.data_ = nullptr;
  o.size_ = 0;
}

PacketWriter& PacketWriter::operator=(PacketWriter&& o) noexcept {
  if (this != &o) {
    owned_ = std::move(o.owned_);
    data_ = o.data_;
    size_ = o.size_;
    ok_ = o.ok_;
    o.data_ = nullptr;
    o.size_ = 0;
  }
  return *this;
}

std::vector<std::uint8_t> PacketWriter::Take() {
  std::vector<std::uint8_t> out = std::move(owned_);
  owned_.clear();
  data_ = nullptr;
  size_ = 0;
  return out;
}

// Testing offset first keeps size_ - offset from wrapping, and comparing count with the remainder
// avoids an overflowing sum.
bool PacketWriter::Check(std::uint64_t offset, std::uint64_t count) {
  if (offset <= size_ && count <= size_ - offset) return true;
  ok_ = false;
  return false;
}

void PacketWriter::Bytes(std::size_t offset, const void* src, std::size_t count) {
  if (Check(offset, count) && count) std::memcpy(data_ + offset, src, count);
}

void PacketWriter::U8(std::size_t offset, std::uint8_t v) {
  if (Check(offset, 1)) data_[offset] = v;
}

void PacketWriter::U16(std::size_t offset, std::uint16_t v) {
  if (!Check(offset, 2)) return;
  data_[offset] = static_cast<std::uint8_t>(v);
  data_[offset + 1] = static_cast<std::uint8_t>(v >> 8);
}

void PacketWriter::U32(std::size_t offset, std::uint32_t v) {
  if (!Check(offset, 4)) return;
  // Lowest byte first: 0x2018 is stored as 18 20 00 00.
  for (int i = 0; i < 4; ++i) data_[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

void PacketWriter::F64(std::size_t offset, double v) {
  if (!Check(offset, 8)) return;
  std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
  for (int i = 0; i < 8; ++i) data_[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(bits >> (8 * i));
}

void PacketWriter::FixedText(std::size_t offset, std::size_t width, std::string_view text) {
  if (!Check(offset, std::uint64_t{width} + 1)) return;
  // The length must fit its single byte, so even a field of width 300 holds at most 255 bytes of
  // text.
  std::size_t n = std::min({text.size(), width, std::size_t{255}});
  // Clears the whole field so that a shorter text written over a longer one leaves no old bytes
  // behind.
  std::memset(data_ + offset, 0, width + 1);
  data_[offset] = static_cast<std::uint8_t>(n);
  if (n) std::memcpy(data_ + offset + 1, text.data(), n);
}

void PacketWriter::FixedTextGbk(std::size_t offset, std::size_t width, std::string_view text) {
  // Uses the same limit as FixedText, so the plain byte cut there has nothing left to remove.
  FixedText(offset, width, GbkCut(text, std::min(width, std::size_t{255})));
}

void PacketWriter::LongText(std::size_t offset, std::string_view text) {
  // Count and text are checked as one range, so a text that does not fit leaves no lone count
  // behind.
  if (text.size() > 0xFFFFFFFFu || !Check(offset, std::uint64_t{4} + text.size())) return;
  U32(offset, static_cast<std::uint32_t>(text.size()));
  if (!text.empty()) std::memcpy(data_ + offset + 4, text.data(), text.size());
}

void PacketWriter::ZeroTerminated(std::size_t offset, std::size_t width, std::string_view text) {
  // A width of 0 has no room for the terminator and would make width - 1 wrap.
  if (width == 0 || !Check(offset, width)) return;
  text = GbkCut(text, width - 1);
  const std::size_t n = text.size();
  std::memset(data_ + offset, 0, width);
  if (n) std::memcpy(data_ + offset, text.data(), n);
}

}  // namespace rk
