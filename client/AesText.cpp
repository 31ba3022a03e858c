/*
 * Turns text into hexadecimal encrypted under a text key, and back. Encryption writes an 8-byte
 * length, then the text in 16-byte blocks encrypted one by one, and converts the whole to hex.
 * Decryption undoes these steps in reverse and checks the layout before it runs the cipher. The
 * length stays unencrypted in front because it alone tells text from filling in the last block.
 */
#include "client/AesText.h"

#include <cstdint>

#include "shared/Aes.h"

namespace rk {

namespace {

// Any selector other than 1 or 2 gives a 16-byte key. A 3-byte key text under selector 0 is
// followed by 13 zero bytes. Both directions must use the same selector and key text.
std::string KeyBytes(std::string_view keyText, int keySize) {
  const std::size_t size = keySize == 1 ? 24 : keySize == 2 ? 32 : 16;
  std::string key(keyText.substr(0, size));
  key.resize(size, '\0');
  return key;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string BytesToHex(std::string_view bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// hex must not be a view into bytes, which is cleared before hex is read.
bool HexToBytes(std::string_view hex, std::string& bytes) {
  bytes.clear();
  if (hex.size() % 2) return false;
  bytes.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0) {
      bytes.clear();
      return false;
    }
    bytes += static_cast<char>(hi * 16 + lo);
  }
  return true;
}

std::string EncryptString(std::string_view plain, std::string_view keyText, int keySize) {
  const Aes aes(KeyBytes(keyText, keySize));
  std::string out;
  std::uint64_t length = plain.size();
  for (int i = 0; i < 8; ++i) out += static_cast<char>((length >> (8 * i)) & 0xFF);
  // 20 bytes of text make two blocks, the second with 12 zero bytes: 8 + 32 = 40 bytes, or 80
  // digits. Empty text makes no block, only the length.
  for (std::size_t at = 0; at < plain.size(); at += 16) {
    Aes::Block block{};
    for (std::size_t i = 0; i < 16 && at + i < plain.size(); ++i) block[i] = static_cast<std::uint8_t>(plain[at + i]);
    const Aes::Block sealed = aes.Encrypt(block);
    out.append(reinterpret_cast<const char*>(sealed.data()), sealed.size());
  }
  return BytesToHex(out);
}

bool DecryptString(std::string_view hex, std::string_view keyText, int keySize, std::string& plain) {
  plain.clear();
  std::string bytes;
  if (!HexToBytes(hex, bytes) || bytes.size() < 8 || (bytes.size() - 8) % 16 != 0) return false;
  std::uint64_t length = 0;
  // The step through unsigned char keeps a byte of 0x80 or more from being sign-extended and
  // setting all the higher bits of length.
  for (int i = 0; i < 8; ++i) length |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
  if (length > bytes.size() - 8) return false;
  const Aes aes(KeyBytes(keyText, keySize));
  std::string out;
  for (std::size_t at = 8; at < bytes.size(); at += 16) {
    Aes::Block block;
    for (std::size_t i = 0; i < 16; ++i) block[i] = static_cast<std::uint8_t>(bytes[at + i]);
    const Aes::Block open = aes.Decrypt(block);
    out.append(reinterpret_cast<const char*>(open.data()), open.size());
  }
  // Cuts the filling off: of 32 decrypted bytes with length 20, the first 20 remain.
  plain = out.substr(0, static_cast<std::size_t>(length));
  return true;
}

}  // namespace rk
