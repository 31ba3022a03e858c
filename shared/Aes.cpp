/*
 * Encrypts and decrypts single 16-byte blocks with AES under a 16, 24 or 32 byte key. The
 * constructor expands the key once into round keys, which Encrypt walks from first to last and
 * Decrypt from last to first. Both work on a local copy of the block and leave the object
 * unchanged. Chaining and padding are left to the caller.
 */
#include "shared/Aes.h"

namespace rk {

namespace {

constexpr std::uint8_t kSbox[256] = {
    0x63, 0x7c, 0x77, 0x7b, 0xf2, 0x6b, 0x6f, 0xc5, 0x30, 0x01, 0x67, 0x2b, 0xfe, 0xd7, 0xab, 0x76, 0xca, 0x82, 0xc9,
    0x7d, 0xfa, 0x59, 0x47, 0xf0, 0xad, 0xd4, 0xa2, 0xaf, 0x9c, 0xa4, 0x72, 0xc0, 0xb7, 0xfd, 0x93, 0x26, 0x36, 0x3f,
    0xf7, 0xcc, 0x34, 0xa5, 0xe5, 0xf1, 0x71, 0xd8, 0x31, 0x15, 0x04, 0xc7, 0x23, 0xc3, 0x18, 0x96, 0x05, 0x9a, 0x07,
    0x12, 0x80, 0xe2, 0xeb, 0x27, 0xb2, 0x75, 0x09, 0x83, 0x2c, 0x1a, 0x1b, 0x6e, 0x5a, 0xa0, 0x52, 0x3b, 0xd6, 0xb3,
    0x29, 0xe3, 0x2f, 0x84, 0x53, 0xd1, 0x00, 0xed, 0x20, 0xfc, 0xb1, 0x5b, 0x6a, 0xcb, 0xbe, 0x39, 0x4a, 0x4c, 0x58,
    0xcf, 0xd0, 0xef, 0xaa, 0xfb, 0x43, 0x4d, 0x33, 0x85, 0x45, 0xf9, 0x02, 0x7f, 0x50, 0x3c, 0x9f, 0xa8, 0x51, 0xa3,
    0x40, 0x8f, 0x92, 0x9d, 0x38, 0xf5, 0xbc, 0xb6, 0xda, 0x21, 0x10, 0xff, 0xf3, 0xd2, 0xcd, 0x0c, 0x13, 0xec, 0x5f,
    0x97, 0x44, 0x17, 0xc4, 0xa7, 0x7e, 0x3d, 0x64, 0x5d, 0x19, 0x73, 0x60, 0x81, 0x4f, 0xdc, 0x22, 0x2a, 0x90, 0x88,
    0x46, 0xee, 0xb8, 0x14, 0xde, 0x5e, 0x0b, 0xdb, 0xe0, 0x32, 0x3a, 0x0a, 0x49, 0x06, 0x24, 0x5c, 0xc2, 0xd3, 0xac,
    0x62, 0x91, 0x95, 0xe4, 0x79, 0xe7, 0xc8, 0x37, 0x6d, 0x8d, 0xd5, 0x4e, 0xa9, 0x6c, 0x56, 0xf4, 0xea, 0x65, 0x7a,
    0xae, 0x08, 0xba, 0x78, 0x25, 0x2e, 0x1c, 0xa6, 0xb4, 0xc6, 0xe8, 0xdd, 0x74, 0x1f, 0x4b, 0xbd, 0x8b, 0x8a, 0x70,
    0x3e, 0xb5, 0x66, 0x48, 0x03, 0xf6, 0x0e, 0x61, 0x35, 0x57, 0xb9, 0x86, 0xc1, 0x1d, 0x9e, 0xe1, 0xf8, 0x98, 0x11,
    0x69, 0xd9, 0x8e, 0x94, 0x9b, 0x1e, 0x87, 0xe9, 0xce, 0x55, 0x28, 0xdf, 0x8c, 0xa1, 0x89, 0x0d, 0xbf, 0xe6, 0x42,
    0x68, 0x41, 0x99, 0x2d, 0x0f, 0xb0, 0x54, 0xbb, 0x16};

// Filled at compile time by swapping index and value: kSbox[0] is 0x63, so v[0x63] is 0. No entry
// stays unset because kSbox holds each byte value exactly once.
struct InverseSbox {
  std::uint8_t v[256];
  constexpr InverseSbox() : v() {
    for (int i = 0; i < 256; ++i) v[kSbox[i]] = static_cast<std::uint8_t>(i);
  }
};
constexpr InverseSbox kInv;

// Doubles in the AES field GF(2^8). A bit shifted out of the top is folded back in with 0x1b, so
// 0x80 gives 0x1b while 0x40 gives 0x80.
constexpr std::uint8_t Xtime(std::uint8_t x) {
  return static_cast<std::uint8_t>((x << 1) ^ ((x & 0x80) ? 0x1b : 0));
}

// Adds up the doublings of a picked by the bits of b, with XOR as the addition: Mul(2, 9) is 2 ^
// 16 = 0x12.
constexpr std::uint8_t Mul(std::uint8_t a, std::uint8_t b) {
  std::uint8_t r = 0;
  while (b) {
    if (b & 1) r ^= a;
    a = Xtime(a);
    b >>= 1;
  }
  return r;
}

void AddRoundKey(Aes::Block& s, const std::uint8_t* k) {
  for (int i = 0; i < 16; ++i) s[i] ^= k[i];
}

// State bytes are column-major: s[4 * column + row].
void ShiftRows(Aes::Block& s) {
  // Reads come from a copy, since s is overwritten in place. Row r moves left by r columns: s[1]
  // takes t[5]. Row 0 stays.
  Aes::Block t = s;
  for (int c = 0; c < 4; ++c)
    for (int r = 1; r < 4; ++r) s[4 * c + r] = t[4 * ((c + r) % 4) + r];
}

void InvShiftRows(Aes::Block& s) {
  Aes::Block t = s;
  for (int c = 0; c < 4; ++c)
    for (int r = 1; r < 4; ++r) s[4 * ((c + r) % 4) + r] = t[4 * c + r];
}

void MixColumns(Aes::Block& s) {
  for (int c = 0; c < 4; ++c) {
    std::uint8_t* p = &s[4 * c];
    const std::uint8_t a0 = p[0], a1 = p[1], a2 = p[2], a3 = p[3];
    // The factors are 2, 3, 1, 1, turned by one place per row; 3 * a1 is written as Xtime(a1) ^
    // a1.
    p[0] = static_cast<std::uint8_t>(Xtime(a0) ^ Xtime(a1) ^ a1 ^ a2 ^ a3);
    p[1] = static_cast<std::uint8_t>(a0 ^ Xtime(a1) ^ Xtime(a2) ^ a2 ^ a3);
    p[2] = static_cast<std::uint8_t>(a0 ^ a1 ^ Xtime(a2) ^ Xtime(a3) ^ a3);
    p[3] = static_cast<std::uint8_t>(Xtime(a0) ^ a0 ^ a1 ^ a2 ^ Xtime(a3));
  }
}

void InvMixColumns(Aes::Block& s) {
  for (int c = 0; c < 4; ++c) {
    std::uint8_t* p = &s[4 * c];
    const std::uint8_t a0 = p[0], a1 = p[1], a2 = p[2], a3 = p[3];
    p[0] = static_cast<std::uint8_t>(Mul(a0, 14) ^ Mul(a1, 11) ^ Mul(a2, 13) ^ Mul(a3, 9));
    p[1] = static_cast<std::uint8_t>(Mul(a0, 9) ^ Mul(a1, 14) ^ Mul(a2, 11) ^ Mul(a3, 13));
    p[2] = static_cast<std::uint8_t>(Mul(a0, 13) ^ Mul(a1, 9) ^ Mul(a2, 14) ^ Mul(a3, 11));
    p[3] = static_cast<std::uint8_t>(Mul(a0, 11) ^ Mul(a1, 13) ^ Mul(a2, 9) ^ Mul(a3, 14));
  }
}

}  // namespace

Aes::Aes(std::string_view key) {
  const int nk = static_cast<int>(key.size() / 4);
  // Tests the length itself, as nk is rounded down: 17 bytes would also give 4. Other lengths
  // leave before any round key is written.
  if (key.size() != 16 && key.size() != 24 && key.size() != 32) return;
  rounds_ = nk + 6;
  // One word per column for each round plus the initial key: 16 bytes give 10 rounds and 44 words,
  // 32 bytes give 14 and 60.
  const int words = 4 * (rounds_ + 1);
  for (std::size_t i = 0; i < key.size(); ++i) roundKeys_[i] = static_cast<std::uint8_t>(key[i]);
  std::uint8_t rcon = 1;
  for (int i = nk; i < words; ++i) {
    std::uint8_t t[4];
    for (int j = 0; j < 4; ++j) t[j] = roundKeys_[4 * (i - 1) + j];
    if (i % nk == 0) {
      // Kept because t[0] is overwritten before t[3] needs it.
      const std::uint8_t first = t[0];
      t[0] = static_cast<std::uint8_t>(kSbox[t[1]] ^ rcon);
      t[1] = kSbox[t[2]];
      t[2] = kSbox[t[3]];
      t[3] = kSbox[first];
      rcon = Xtime(rcon);
    } else if (nk > 6 && i % nk == 4) {
      // Only 32-byte keys get here, halfway through each group of eight words.
      for (auto& b : t) b = kSbox[b];
    }
    for (int j = 0; j < 4; ++j) roundKeys_[4 * i + j] = roundKeys_[4 * (i - nk) + j] ^ t[j];
  }
}

Aes::Block Aes::Encrypt(const Block& in) const {
  Block s = in;
  if (!ok()) return s;
  AddRoundKey(s, &roundKeys_[0]);
  for (int round = 1; round <= rounds_; ++round) {
    for (auto& b : s) b = kSbox[b];
    ShiftRows(s);
    // The last round has no column mixing, and Decrypt relies on that by starting with a bare key
    // addition.
    if (round != rounds_) MixColumns(s);
    AddRoundKey(s, &roundKeys_[16 * round]);
  }
  return s;
}

Aes::Block Aes::Decrypt(const Block& in) const {
  Block s = in;
  if (!ok()) return s;
  AddRoundKey(s, &roundKeys_[16 * rounds_]);
  for (int round = rounds_ - 1; round >= 0; --round) {
    InvShiftRows(s);
    for (auto& b : s) b = kInv.v[b];
    AddRoundKey(s, &roundKeys_[16 * round]);
    // The key is added before the columns are unmixed, the reverse of Encrypt's order, so the same
    // round keys serve both directions.
    if (round != 0) InvMixColumns(s);
  }
  return s;
}

}  // namespace rk
