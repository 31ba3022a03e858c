/*
 * Does arithmetic on unsigned numbers held as 32-bit limbs and builds RSA block encryption and
 * decryption on it. Block bytes become a BigNum, ModExp raises it to the key's exponent modulo the
 * key's modulus, and ToBytes writes the result back at block size. BigNum keeps its limbs trimmed,
 * with zero as the empty vector, and Compare and BitLength depend on that. Montgomery instead
 * works on vectors padded to the modulus's limb count, so ModExp pads on the way in and trims on
 * the way out.
 */
#include "shared/Rsa.h"

namespace rk {
namespace {

using LimbVec = std::vector<std::uint32_t>;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Montgomery arithmetic modulo an odd m of k limbs; values are k-limb vectors below m.
class Montgomery {
 public:
  explicit Montgomery(const LimbVec& m) : m_(m), k_(m.size()) {
    // An odd m[0] is its own inverse modulo 8, so x starts with 3 correct bits and each round
    // doubles them: 6, 12, 24, 48. An even m[0] has no inverse; ModExp refuses such a modulus
    // before it gets here.
    std::uint32_t x = m_[0];  // inverse of m[0] modulo 2^32 by Newton's iteration
    for (int i = 0; i < 5; ++i) x *= 2u - m_[0] * x;
    minv_ = 0u - x;
  }

  // Returns a*b/R mod m with R = 2^(32k). Each round adds a times one limb of b, then the multiple
  // of m that clears the lowest limb, and moves everything down one limb. Both operands need k
  // limbs and a value below m.
  LimbVec Mul(const LimbVec& a, const LimbVec& b) const {
    LimbVec t(k_ + 2, 0);
    for (std::size_t i = 0; i < k_; ++i) {
      std::uint64_t c = 0;
      for (std::size_t j = 0; j < k_; ++j) {
        // The largest sum is (2^32-1) + (2^32-1)^2 + (2^32-1) = 2^64-1, so it just fits 64 bits.
        std::uint64_t s = static_cast<std::uint64_t>(t[j]) + static_cast<std::uint64_t>(a[j]) * b[i] + c;
        t[j] = static_cast<std::uint32_t>(s);
        c = s >> 32;
      }
      std::uint64_t s = static_cast<std::uint64_t>(t[k_]) + c;
      t[k_] = static_cast<std::uint32_t>(s);
      t[k_ + 1] = static_cast<std::uint32_t>(s >> 32);
      // minv_ is -1/m[0] modulo 2^32, so t[0] + mu*m[0] ends in a zero limb; its carry alone goes
      // on to the next limb.
      std::uint32_t mu = t[0] * minv_;
      c = (static_cast<std::uint64_t>(t[0]) + static_cast<std::uint64_t>(mu) * m_[0]) >> 32;
      for (std::size_t j = 1; j < k_; ++j) {
        s = static_cast<std::uint64_t>(t[j]) + static_cast<std::uint64_t>(mu) * m_[j] + c;
        t[j - 1] = static_cast<std::uint32_t>(s);
        c = s >> 32;
      }
      s = static_cast<std::uint64_t>(t[k_]) + c;
      t[k_ - 1] = static_cast<std::uint32_t>(s);
      t[k_] = t[k_ + 1] + static_cast<std::uint32_t>(s >> 32);
    }
    t.resize(k_ + 1);
    // t is below 2m here, so one subtraction is enough. Limb k is tested first because Less looks
    // at the low k limbs alone.
    if (t[k_] != 0 || !Less(t, m_)) SubInPlace(t, m_);
    t.resize(k_);
    return t;
  }

  // R^2 mod m with R = 2^(32k), by doubling 1 2*32*k times.
  LimbVec RSquared() const {
    LimbVec x(k_ + 1, 0);
    x[0] = 1;
    for (std::size_t i = 0; i < 64 * k_; ++i) {
      std::uint32_t carry = 0;
      for (std::size_t j = 0; j <= k_; ++j) {
        std::uint32_t next = x[j] >> 31;
        x[j] = (x[j] << 1) | carry;
        carry = next;
      }
      // x was below m before the doubling, so one subtraction brings it back below m.
      if (x[k_] != 0 || !Less(x, m_)) SubInPlace(x, m_);
    }
    x.resize(k_);
    return x;
  }

 private:
  // a (k or k+1 limbs, top limb zero when k+1) < m
  static bool Less(const LimbVec& a, const LimbVec& m) {
    for (std::size_t i = m.size(); i-- > 0;)
      if (a[i] != m[i]) return a[i] < m[i];
    return false;
  }
  static void SubInPlace(LimbVec& a, const LimbVec& m) {
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
      std::int64_t d = static_cast<std::int64_t>(a[i]) - (i < m.size() ? m[i] : 0) - borrow;
      borrow = d < 0;
      // A negative d gets 2^32 added back: 0 - 1 gives d = -1, stored as 0xFFFFFFFF with a borrow
      // of 1 for the next limb.
      a[i] = static_cast<std::uint32_t>(d + (borrow << 32));
    }
  }

  LimbVec m_;
  std::size_t k_;
  std::uint32_t minv_;
};

}  // namespace

BigNum::BigNum(std::uint32_t v) {
  if (v) limbs_.push_back(v);
}

void BigNum::Trim() {
  while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
}

bool BigNum::FromHex(std::string_view hex, BigNum& out) {
  out.limbs_.clear();
  if (hex.empty()) return false;
  out.limbs_.assign((hex.size() + 7) / 8, 0);
  for (std::size_t i = 0; i < hex.size(); ++i) {
    // Digits are taken from the end, eight to a limb: "123456789" gives the limbs 0x23456789 and
    // 1.
    int d = HexDigit(hex[hex.size() - 1 - i]);
    if (d < 0) {
      out.limbs_.clear();
      return false;
    }
    out.limbs_[i / 8] |= static_cast<std::uint32_t>(d) << (4 * (i % 8));
  }
  out.Trim();
  return true;
}

BigNum BigNum::FromBytes(std::string_view be) {
  BigNum n;
  n.limbs_.assign((be.size() + 3) / 4, 0);
  for (std::size_t i = 0; i < be.size(); ++i)
    n.limbs_[i / 4] |= static_cast<std::uint32_t>(static_cast<unsigned char>(be[be.size() - 1 - i])) << (8 * (i % 4));
  n.Trim();
  return n;
}

std::string BigNum::ToHex() const {
  static const char kDigits[] = "0123456789ABCDEF";
  if (limbs_.empty()) return "0";
  std::string out;
  for (std::size_t i = limbs_.size(); i-- > 0;)
    for (int s = 28; s >= 0; s -= 4) out += kDigits[(limbs_[i] >> s) & 15];
  std::size_t first = out.find_first_not_of('0');
  return out.substr(first);
}

bool BigNum::ToBytes(std::size_t size, std::string& out) const {
  if ((BitLength() + 7) / 8 > size) return false;
  out.assign(size, '\0');
  for (std::size_t i = 0; i < size && i / 4 < limbs_.size(); ++i)
    out[size - 1 - i] = static_cast<char>((limbs_[i / 4] >> (8 * (i % 4))) & 0xFF);
  return true;
}

std::size_t BigNum::BitLength() const {
  if (limbs_.empty()) return 0;
  std::size_t bits = 32 * (limbs_.size() - 1);
  for (std::uint32_t top = limbs_.back(); top; top >>= 1) ++bits;
  return bits;
}

bool BigNum::Bit(std::size_t i) const {
  return i / 32 < limbs_.size() && ((limbs_[i / 32] >> (i % 32)) & 1);
}

int BigNum::Compare(const BigNum& a, const BigNum& b) {
  // Without leading zero limbs, the number with more limbs is the larger one.
  if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
  for (std::size_t i = a.limbs_.size(); i-- > 0;)
    if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
  return 0;
}

BigNum BigNum::Add(const BigNum& a, const BigNum& b) {
  BigNum r;
  std::size_t n = a.limbs_.size() > b.limbs_.size() ? a.limbs_.size() : b.limbs_.size();
  r.limbs_.assign(n + 1, 0);
  std::uint64_t c = 0;
  for (std::size_t i = 0; i < n; ++i) {
    std::uint64_t s = c + (i < a.limbs_.size() ? a.limbs_[i] : 0) + (i < b.limbs_.size() ? b.limbs_[i] : 0);
    r.limbs_[i] = static_cast<std::uint32_t>(s);
    c = s >> 32;
  }
  r.limbs_[n] = static_cast<std::uint32_t>(c);
  r.Trim();
  return r;
}

BigNum BigNum::Sub(const BigNum& a, const BigNum& b) {
  BigNum r = a;
  std::int64_t borrow = 0;
  for (std::size_t i = 0; i < r.limbs_.size(); ++i) {
    std::int64_t d = static_cast<std::int64_t>(r.limbs_[i]) - (i < b.limbs_.size() ? b.limbs_[i] : 0) - borrow;
    borrow = d < 0;
    r.limbs_[i] = static_cast<std::uint32_t>(d + (borrow << 32));
  }
  r.Trim();
  return r;
}

BigNum BigNum::Mul(const BigNum& a, const BigNum& b) {
  BigNum r;
  if (a.IsZero() || b.IsZero()) return r;
  r.limbs_.assign(a.limbs_.size() + b.limbs_.size(), 0);
  for (std::size_t i = 0; i < a.limbs_.size(); ++i) {
    std::uint64_t c = 0;
    for (std::size_t j = 0; j < b.limbs_.size(); ++j) {
      std::uint64_t s = r.limbs_[i + j] + static_cast<std::uint64_t>(a.limbs_[i]) * b.limbs_[j] + c;
      r.limbs_[i + j] = static_cast<std::uint32_t>(s);
      c = s >> 32;
    }
    // Earlier rows ended one limb lower, so this limb is still zero and the carry can be assigned
    // instead of added.
    r.limbs_[i + b.limbs_.size()] = static_cast<std::uint32_t>(c);
  }
  r.Trim();
  return r;
}

// Binary long division from the top bit of n. rest stays below d between rounds, so after doubling
// and adding a bit it is below 2d and one subtraction is enough: 7 / 2 leaves rest 1, 1, 1 and
// sets quotient bits 1 and 0, giving 3 remainder 1.
bool BigNum::DivMod(const BigNum& n, const BigNum& d, BigNum& q, BigNum& r) {
  if (d.IsZero()) return false;
  // The results are built in locals and stored last, so q or r may be the same object as n or d.
  BigNum quotient, rest;
  quotient.limbs_.assign(n.limbs_.size(), 0);
  for (std::size_t i = n.BitLength(); i-- > 0;) {
    rest = Add(rest, rest);
    if (n.Bit(i)) rest = Add(rest, BigNum(1));
    if (Compare(rest, d) >= 0) {
      rest = Sub(rest, d);
      quotient.limbs_[i / 32] |= 1u << (i % 32);
    }
  }
  quotient.Trim();
  q = std::move(quotient);
  r = std::move(rest);
  return true;
}

bool BigNum::ModExp(const BigNum& base, const BigNum& exp, const BigNum& m, BigNum& out) {
  // The Montgomery inverse needs an odd m, and RSquared starts from 1, which must be below m.
  if (!m.IsOdd() || Compare(m, BigNum(1)) <= 0) return false;
  BigNum b = base;
  if (Compare(b, m) >= 0) {
    BigNum q;
    DivMod(base, m, q, b);
  }
  const std::size_t k = m.limbs_.size();
  Montgomery mont(m.limbs_);
  LimbVec r2 = mont.RSquared();
  LimbVec bl = b.limbs_;
  bl.resize(k, 0);
  LimbVec one(k, 0);
  one[0] = 1;
  // Mul divides by R, so multiplying by R^2 gives b*R mod m. x starts as 1 in the same form, which
  // is why exponent 0 yields 1.
  LimbVec bm = mont.Mul(bl, r2);
  LimbVec x = mont.Mul(one, r2);
  // Square and multiply from the top bit: exponent 5 (binary 101) takes x through b, b^2 and
  // b^4*b.
  for (std::size_t i = exp.BitLength(); i-- > 0;) {
    x = mont.Mul(x, x);
    if (exp.Bit(i)) x = mont.Mul(x, bm);
  }
  // Multiplying by a plain 1 divides the R out again.
  x = mont.Mul(x, one);
  out.limbs_ = std::move(x);
  out.Trim();
  return true;
}

std::size_t RsaBlockSize(const RsaKey& key) { return (key.modulus.BitLength() + 7) / 8; }

bool RsaEncryptPkcs1(const RsaKey& key, std::string_view plain, std::uint8_t (*padding)(void*), void* state,
                     std::string& block) {
  const std::size_t k = RsaBlockSize(key);
  // The 11 bytes are 0, 2, at least eight padding bytes and a closing 0, so k = 128 takes up to
  // 117 bytes. Testing k first keeps k - 11 from wrapping.
  if (k < 11 || plain.size() > k - 11) return false;
  std::string em(k, '\0');
  // em[0] stays 0, which keeps the number below the modulus, whose top byte is not zero.
  em[1] = 2;
  std::size_t ps = k - 3 - plain.size();
  for (std::size_t i = 0; i < ps; ++i) {
    std::uint8_t b = padding(state);
    // RsaDecryptPkcs1 ends the padding at the first zero byte, so a zero here would move the start
    // of the text.
    if (b == 0) return false;
    em[2 + i] = static_cast<char>(b);
  }
  em.replace(3 + ps, plain.size(), plain);
  BigNum c;
  if (!BigNum::ModExp(BigNum::FromBytes(em), key.exponent, key.modulus, c)) return false;
  return c.ToBytes(k, block);
}

bool RsaDecryptPkcs1(const RsaKey& key, std::string_view block, std::string& plain) {
  plain.clear();
  const std::size_t k = RsaBlockSize(key);
  if (k < 11 || block.size() != k) return false;
  BigNum c = BigNum::FromBytes(block);
  // ModExp would reduce a larger number and decrypt it like its remainder, so it is refused here.
  if (BigNum::Compare(c, key.modulus) >= 0) return false;
  BigNum m;
  std::string em;
  if (!BigNum::ModExp(c, key.exponent, key.modulus, m) || !m.ToBytes(k, em)) return false;
  if (em[0] != 0 || em[1] != 2) return false;
  // The search skips em[0], itself zero. Padding fills at least bytes 2 to 9, so the separator can
  // be no earlier than 10.
  std::size_t zero = em.find('\0', 2);
  if (zero == std::string::npos || zero < 10) return false;  // at least eight padding bytes
  plain = em.substr(zero + 1);
  return true;
}

}  // namespace rk
