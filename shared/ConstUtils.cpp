/*
 * Turns stored hexadecimal entries into plain text on request and keeps no deciphered copy. An
 * entry passes through three layers: pairs of digits become Base64 characters, those become a
 * block, and the private key opens the block. GetConst runs this chain once for an entry that
 * stands alone and twice for a composed one, then joins the two texts. Failures end as an empty
 * string plus a log line.
 */
#include "shared/ConstUtils.h"

#include "shared/Base64.h"
#include "shared/ConstTable.h"
#include "shared/Debug.h"
#include "shared/DelphiFormat.h"
#include "shared/Rsa.h"

namespace rk {

const ConstKey& DefaultConstKey() {
  static const ConstKey key{consttable::kModulusHex, consttable::kPrivateExponentHex};
  return key;
}

// Digits shift in from the left, so "1F" gives 1 * 16 + 15 = 31. Beyond eight digits the low 32
// bits remain, and "FFFFFFFF" reads as -1.
std::optional<std::int32_t> HexToInt(std::string_view text) {
  std::uint32_t value = 0;
  for (char c : text) {
    std::uint32_t d;
    if (c >= '0' && c <= '9') d = static_cast<std::uint32_t>(c - '0');
    else if (c >= 'A' && c <= 'F') d = static_cast<std::uint32_t>(c - 'A' + 10);
    else if (c >= 'a' && c <= 'f') d = static_cast<std::uint32_t>(c - 'a' + 10);
    else return std::nullopt;
    value = value * 16 + d;  // wraps like the 32-bit original
  }
  return static_cast<std::int32_t>(value);
}

std::string DecipherConst(std::string_view stored, const ConstKey& key) {
  try {
    std::string base64;
    base64.reserve(stored.size() / 2);
    // The pair "41" becomes the character 'A'. The bound i + 1 keeps substr on whole pairs and
    // lets an empty entry skip the loop.
    for (std::size_t i = 0; i + 1 < stored.size(); i += 2) {
      auto v = HexToInt(stored.substr(i, 2));
      if (!v) {
        WriteLog("DecipherConst: Error: not a Hex String");
        return {};
      }
      base64 += static_cast<char>(*v);
    }
    std::string block, plain;
    RsaKey rsa;
    if (!BigNum::FromHex(key.modulusHex, rsa.modulus) || !BigNum::FromHex(key.exponentHex, rsa.exponent)) {
      WriteLog("DecipherConst: the key is not hexadecimal");
      return {};
    }
    if (!Base64Decode(base64, block) || !RsaDecryptPkcs1(rsa, block, plain)) {
      WriteLog("DecipherConst: the entry does not decipher");
      return {};
    }
    return plain;
  } catch (...) {
    WriteLog("DecipherConst: out of memory");
    return {};
  }
}

std::string_view StoredConst(std::size_t index) {
  return index < kConstCount ? std::string_view(consttable::kStored[index]) : std::string_view();
}

std::string GetConst(std::uint8_t index, const ConstKey& key) {
  // Base entry of each composed entry (-1: the entry stands alone).
  static const int kBase[kConstCount] = {-1, -1, -1, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 0, 2, 0, -1};
  if (index >= kConstCount) return {};
  std::string own = DecipherConst(StoredConst(index), key);
  // Entry 14 has base 2, so its result is entry 2's text followed by its own. Bases 0 to 2 stand
  // alone themselves, so one level of lookup is enough.
  int base = kBase[index];
  if (base < 0) return own;
  if (own.empty()) return {};
  std::string head = DecipherConst(StoredConst(static_cast<std::size_t>(base)), key);
  return head.empty() ? std::string() : head + own;
}

}  // namespace rk
