/*
 * Computes MD5 digests over bytes that arrive in pieces. Update completes a partly filled block
 * first, hashes whole blocks straight from the caller's memory and stores the remainder in
 * buffer_. The low part of length_ tells how full that buffer is, so both must change together.
 * Finish pads a copy of the remainder and runs it through a copy of the state, and ToHex turns the
 * result into text.
 */
#include "shared/Md5.h"

#include <cstring>

namespace rk {
namespace {

// The block transform is the hot loop of every file digest. It and its helpers read only the
// bounded block they are given and use unsigned arithmetic, so they go without sanitizer checks.
#if defined(__clang__) || defined(__GNUC__)
#define RK_MD5_FAST __attribute__((no_sanitize("address", "undefined")))
#else
#define RK_MD5_FAST
#endif

// s must lie between 1 and 31, since a shift by 32 is undefined; the steps below use 4 to 23.
RK_MD5_FAST inline std::uint32_t Rotl(std::uint32_t x, int s) { return (x << s) | (x >> (32 - s)); }

// Builds the word byte by byte, low byte first, so the result does not depend on the host's byte
// order and p needs no alignment. Update relies on that when it passes the caller's pointer on.
RK_MD5_FAST inline std::uint32_t Load32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// Uses the array x of the surrounding function and expands to two statements, so it must not be
// the body of an unbraced if. Instead of moving a, b, c and d around after each step, the calls
// below rotate the argument order.
#define RK_MD5_STEP(f, a, b, c, d, k, s, t) \
  a += f(b, c, d) + x[k] + t;               \
  a = b + Rotl(a, s)

// Chooses bit by bit: c where b is 1, d where b is 0, without needing a complement.
RK_MD5_FAST inline std::uint32_t F(std::uint32_t b, std::uint32_t c, std::uint32_t d) { return d ^ (b & (c ^ d)); }
// The same choice with d as the selector: b where d is 1, otherwise c.
RK_MD5_FAST inline std::uint32_t G(std::uint32_t b, std::uint32_t c, std::uint32_t d) { return c ^ (d & (b ^ c)); }
RK_MD5_FAST inline std::uint32_t H(std::uint32_t b, std::uint32_t c, std::uint32_t d) { return b ^ c ^ d; }
RK_MD5_FAST inline std::uint32_t I(std::uint32_t b, std::uint32_t c, std::uint32_t d) { return c ^ (b | ~d); }

// Adds whole 64-byte blocks.
RK_MD5_FAST void Transform(std::uint32_t state[4], const std::uint8_t* p, std::size_t blocks) {
  std::uint32_t x[16];
  for (; blocks; --blocks, p += 64) {
    for (int i = 0; i < 16; ++i) x[i] = Load32(p + 4 * i);
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    // The first round takes the words in order; each later round walks them with its own stride,
    // modulo 16.
    RK_MD5_STEP(F, a, b, c, d, 0, 7, 0xd76aa478u);
    RK_MD5_STEP(F, d, a, b, c, 1, 12, 0xe8c7b756u);
    RK_MD5_STEP(F, c, d, a, b, 2, 17, 0x242070dbu);
    RK_MD5_STEP(F, b, c, d, a, 3, 22, 0xc1bdceeeu);
    RK_MD5_STEP(F, a, b, c, d, 4, 7, 0xf57c0fafu);
    RK_MD5_STEP(F, d, a, b, c, 5, 12, 0x4787c62au);
    RK_MD5_STEP(F, c, d, a, b, 6, 17, 0xa8304613u);
    RK_MD5_STEP(F, b, c, d, a, 7, 22, 0xfd469501u);
    RK_MD5_STEP(F, a, b, c, d, 8, 7, 0x698098d8u);
    RK_MD5_STEP(F, d, a, b, c, 9, 12, 0x8b44f7afu);
    RK_MD5_STEP(F, c, d, a, b, 10, 17, 0xffff5bb1u);
    RK_MD5_STEP(F, b, c, d, a, 11, 22, 0x895cd7beu);
    RK_MD5_STEP(F, a, b, c, d, 12, 7, 0x6b901122u);
    RK_MD5_STEP(F, d, a, b, c, 13, 12, 0xfd987193u);
    RK_MD5_STEP(F, c, d, a, b, 14, 17, 0xa679438eu);
    RK_MD5_STEP(F, b, c, d, a, 15, 22, 0x49b40821u);

    // Word index starts at 1 and grows by 5: 1, 6, 11, then 16 wraps to 0.
    RK_MD5_STEP(G, a, b, c, d, 1, 5, 0xf61e2562u);
    RK_MD5_STEP(G, d, a, b, c, 6, 9, 0xc040b340u);
    RK_MD5_STEP(G, c, d, a, b, 11, 14, 0x265e5a51u);
    RK_MD5_STEP(G, b, c, d, a, 0, 20, 0xe9b6c7aau);
    RK_MD5_STEP(G, a, b, c, d, 5, 5, 0xd62f105du);
    RK_MD5_STEP(G, d, a, b, c, 10, 9, 0x02441453u);
    RK_MD5_STEP(G, c, d, a, b, 15, 14, 0xd8a1e681u);
    RK_MD5_STEP(G, b, c, d, a, 4, 20, 0xe7d3fbc8u);
    RK_MD5_STEP(G, a, b, c, d, 9, 5, 0x21e1cde6u);
    RK_MD5_STEP(G, d, a, b, c, 14, 9, 0xc33707d6u);
    RK_MD5_STEP(G, c, d, a, b, 3, 14, 0xf4d50d87u);
    RK_MD5_STEP(G, b, c, d, a, 8, 20, 0x455a14edu);
    RK_MD5_STEP(G, a, b, c, d, 13, 5, 0xa9e3e905u);
    RK_MD5_STEP(G, d, a, b, c, 2, 9, 0xfcefa3f8u);
    RK_MD5_STEP(G, c, d, a, b, 7, 14, 0x676f02d9u);
    RK_MD5_STEP(G, b, c, d, a, 12, 20, 0x8d2a4c8au);

    // Word index starts at 5 and grows by 3: 5, 8, 11, 14, then 17 wraps to 1.
    RK_MD5_STEP(H, a, b, c, d, 5, 4, 0xfffa3942u);
    RK_MD5_STEP(H, d, a, b, c, 8, 11, 0x8771f681u);
    RK_MD5_STEP(H, c, d, a, b, 11, 16, 0x6d9d6122u);
    RK_MD5_STEP(H, b, c, d, a, 14, 23, 0xfde5380cu);
    RK_MD5_STEP(H, a, b, c, d, 1, 4, 0xa4beea44u);
    RK_MD5_STEP(H, d, a, b, c, 4, 11, 0x4bdecfa9u);
    RK_MD5_STEP(H, c, d, a, b, 7, 16, 0xf6bb4b60u);
    RK_MD5_STEP(H, b, c, d, a, 10, 23, 0xbebfbc70u);
    RK_MD5_STEP(H, a, b, c, d, 13, 4, 0x289b7ec6u);
    RK_MD5_STEP(H, d, a, b, c, 0, 11, 0xeaa127fau);
    RK_MD5_STEP(H, c, d, a, b, 3, 16, 0xd4ef3085u);
    RK_MD5_STEP(H, b, c, d, a, 6, 23, 0x04881d05u);
    RK_MD5_STEP(H, a, b, c, d, 9, 4, 0xd9d4d039u);
    RK_MD5_STEP(H, d, a, b, c, 12, 11, 0xe6db99e5u);
    RK_MD5_STEP(H, c, d, a, b, 15, 16, 0x1fa27cf8u);
    RK_MD5_STEP(H, b, c, d, a, 2, 23, 0xc4ac5665u);

    // Word index starts at 0 and grows by 7: 0, 7, 14, then 21 wraps to 5.
    RK_MD5_STEP(I, a, b, c, d, 0, 6, 0xf4292244u);
    RK_MD5_STEP(I, d, a, b, c, 7, 10, 0x432aff97u);
    RK_MD5_STEP(I, c, d, a, b, 14, 15, 0xab9423a7u);
    RK_MD5_STEP(I, b, c, d, a, 5, 21, 0xfc93a039u);
    RK_MD5_STEP(I, a, b, c, d, 12, 6, 0x655b59c3u);
    RK_MD5_STEP(I, d, a, b, c, 3, 10, 0x8f0ccc92u);
    RK_MD5_STEP(I, c, d, a, b, 10, 15, 0xffeff47du);
    RK_MD5_STEP(I, b, c, d, a, 1, 21, 0x85845dd1u);
    RK_MD5_STEP(I, a, b, c, d, 8, 6, 0x6fa87e4fu);
    RK_MD5_STEP(I, d, a, b, c, 15, 10, 0xfe2ce6e0u);
    RK_MD5_STEP(I, c, d, a, b, 6, 15, 0xa3014314u);
    RK_MD5_STEP(I, b, c, d, a, 13, 21, 0x4e0811a1u);
    RK_MD5_STEP(I, a, b, c, d, 4, 6, 0xf7537e82u);
    RK_MD5_STEP(I, d, a, b, c, 11, 10, 0xbd3af235u);
    RK_MD5_STEP(I, c, d, a, b, 2, 15, 0x2ad7d2bbu);
    RK_MD5_STEP(I, b, c, d, a, 9, 21, 0xeb86d391u);

    // The block's result is added to the state it started from, wrapping at 32 bits, and this sum
    // is what the next block begins with.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
  }
}

#undef RK_MD5_STEP

}  // namespace

Md5::Md5() : state_{0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u}, buffer_{} {}

void Md5::Update(const void* data, std::size_t size) {
  // Leaves before the pointer is used, so an empty view with a null data pointer never reaches
  // memcpy.
  if (size == 0) return;
  const auto* p = static_cast<const std::uint8_t*>(data);
  // Must be read before length_ grows, or it would describe the buffer after this call.
  std::size_t used = static_cast<std::size_t>(length_ % 64);
  length_ += size;
  if (used) {
    // With 60 bytes waiting and 10 arriving, take is 4: the block is completed and hashed, and the
    // other 6 bytes end up in buffer_.
    std::size_t take = 64 - used < size ? 64 - used : size;
    std::memcpy(buffer_ + used, p, take);
    p += take;
    size -= take;
    if (used + take < 64) return;
    Transform(state_, buffer_, 1);
  }
  if (size >= 64) {
    Transform(state_, p, size / 64);
    p += size / 64 * 64;
    size %= 64;
  }
  // Any earlier partial block has been hashed by now, so the remainder starts at the front of the
  // buffer.
  if (size) std::memcpy(buffer_, p, size);
}

Md5::Digest Md5::Finish() const {
  std::uint32_t state[4] = {state_[0], state_[1], state_[2], state_[3]};
  std::uint8_t tail[128] = {};
  std::size_t used = static_cast<std::size_t>(length_ % 64);
  std::memcpy(tail, buffer_, used);
  tail[used] = 0x80;
  // The 0x80 marker and the 8-byte length need 9 bytes. With 55 bytes used they just fit into one
  // block; with 56 a second one is needed, hence the 128 bytes of tail.
  std::size_t blocks = used < 56 ? 1 : 2;
  std::uint64_t bits = length_ * 8;
  // The length is in bits, low byte first, in the last 8 bytes: a 3-byte message stores 24 at
  // tail[56] and zeros after it.
  for (int i = 0; i < 8; ++i) tail[blocks * 64 - 8 + i] = static_cast<std::uint8_t>(bits >> (8 * i));
  Transform(state, tail, blocks);
  Digest out{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) out[4 * i + j] = static_cast<std::uint8_t>(state[i] >> (8 * j));
  return out;
}

std::string Md5::ToHex(const Digest& digest) {
  static const char kDigits[] = "0123456789abcdef";
  // Both digits of a byte are written, so 0x0a gives "0a" and the length stays 32.
  std::string hex(32, '0');
  for (std::size_t i = 0; i < digest.size(); ++i) {
    hex[2 * i] = kDigits[digest[i] >> 4];
    hex[2 * i + 1] = kDigits[digest[i] & 15];
  }
  return hex;
}

std::string Md5::HexOf(std::string_view bytes) {
  Md5 md5;
  md5.Update(bytes);
  return ToHex(md5.Finish());
}

}  // namespace rk
