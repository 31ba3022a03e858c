// Unsigned big numbers and the RSA operations of the constant table: modular exponentiation
// (Montgomery form, odd moduli) and PKCS#1 v1.5 encryption padding (block type 2).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rk {

class BigNum {
 public:
  BigNum() = default;
  explicit BigNum(std::uint32_t v);

  // Hexadecimal digits (either case); false for any other character or an empty text.
  static bool FromHex(std::string_view hex, BigNum& out);
  static BigNum FromBytes(std::string_view bigEndian);
  std::string ToHex() const;  // upper case, "0" for zero
  // Big-endian bytes, left-padded with zeros to size; false when the number needs more.
  bool ToBytes(std::size_t size, std::string& out) const;

  bool IsZero() const { return limbs_.empty(); }
  bool IsOdd() const { return !limbs_.empty() && (limbs_[0] & 1); }
  std::size_t BitLength() const;
  bool Bit(std::size_t i) const;

  static int Compare(const BigNum& a, const BigNum& b);
  static BigNum Add(const BigNum& a, const BigNum& b);
  static BigNum Sub(const BigNum& a, const BigNum& b);  // requires a >= b
  static BigNum Mul(const BigNum& a, const BigNum& b);
  // Quotient and remainder; false when d is zero.
  static bool DivMod(const BigNum& n, const BigNum& d, BigNum& quotient, BigNum& remainder);
  // base^exp mod m for an odd m > 1; false otherwise.
  static bool ModExp(const BigNum& base, const BigNum& exp, const BigNum& m, BigNum& out);

  friend bool operator==(const BigNum& a, const BigNum& b) { return a.limbs_ == b.limbs_; }
  friend bool operator<(const BigNum& a, const BigNum& b) { return Compare(a, b) < 0; }

  const std::vector<std::uint32_t>& Limbs() const { return limbs_; }

 private:
  void Trim();
  std::vector<std::uint32_t> limbs_;  // little-endian, no leading zero limbs
};

struct RsaKey {
  BigNum modulus;
  BigNum exponent;
};

// Length of the modulus in bytes.
std::size_t RsaBlockSize(const RsaKey& key);

// Encrypts plain (at most block size - 11 bytes) into one block; padding supplies the random
// non-zero padding bytes (it is called once per byte and must not return 0).
bool RsaEncryptPkcs1(const RsaKey& publicKey, std::string_view plain, std::uint8_t (*padding)(void*), void* state,
                     std::string& block);

// Decrypts one block and removes its padding; false when the block does not decrypt to a
// well-formed type 2 block.
bool RsaDecryptPkcs1(const RsaKey& privateKey, std::string_view block, std::string& plain);

}  // namespace rk
