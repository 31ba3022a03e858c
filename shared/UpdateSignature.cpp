/*
 * Checks a file against a separate signature file and a public key file. VerifySignedFile reads
 * all three, the two parsers turn the signature and key into raw bytes from either binary or
 * Base64 text, and the verifier passed in decides. A step that fails is logged and ends the check
 * with false, so the verifier sees just input that parsed.
 */
#include "shared/UpdateSignature.h"

#include "shared/Base64.h"
#include "shared/Debug.h"

namespace rk {

namespace {

std::string WithoutBlanks(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != '\r' && c != '\n' && c != ' ' && c != '\t') out += c;
  return out;
}

// A DER SEQUENCE (0x30) whose length covers exactly the rest of the bytes.
bool IsWholeSequence(std::string_view der) {
  if (der.size() < 2 || static_cast<unsigned char>(der[0]) != 0x30) return false;
  const unsigned char first = static_cast<unsigned char>(der[1]);
  std::size_t header = 2, length = first;
  // With the high bit set, the low seven bits count the length bytes that follow. For 30 82 01 22
  // that is two bytes: length 0x0122 = 290, header 4, so der must have 294 bytes.
  if (first & 0x80) {
    const std::size_t n = first & 0x7F;
    if (n == 0 || n > 2 || der.size() < 2 + n) return false;
    length = 0;
    for (std::size_t i = 0; i < n; ++i) length = length * 256 + static_cast<unsigned char>(der[2 + i]);
    header += n;
  }
  return header + length == der.size();
}

}  // namespace

std::string SignatureUrl(std::string_view url) { return std::string(url) + ".sig"; }

bool ParseSignatureFile(std::string_view bytes, std::string& signature) {
  signature.clear();
  // Exactly kSignatureBytes bytes are taken as the raw signature, without trying Base64.
  if (bytes.size() == kSignatureBytes) {
    signature.assign(bytes);
    return true;
  }
  // Bounds the text before it is copied and decoded, with room for Base64 growth and line breaks.
  if (bytes.size() > 4 * kSignatureBytes) return false;
  std::string decoded;
  if (!Base64Decode(WithoutBlanks(bytes), decoded) || decoded.size() != kSignatureBytes) return false;
  signature = std::move(decoded);
  return true;
}

bool ParsePublicKeyFile(std::string_view bytes, std::string& der) {
  der.clear();
  if (bytes.size() > kMaxKeyFileBytes) return false;
  constexpr std::string_view begin = "-----BEGIN PUBLIC KEY-----", end = "-----END PUBLIC KEY-----";
  std::string candidate;
  const std::size_t b = bytes.find(begin);
  if (b != std::string_view::npos) {
    // Searching from behind the begin line keeps an end line placed before it from matching, so
    // the length below cannot wrap.
    const std::size_t e = bytes.find(end, b + begin.size());
    if (e == std::string_view::npos ||
        !Base64Decode(WithoutBlanks(bytes.substr(b + begin.size(), e - b - begin.size())), candidate))
      return false;
  } else {
    // Without a begin line the bytes are taken as DER themselves; the sequence check below applies
    // to both forms.
    candidate.assign(bytes);
  }
  if (!IsWholeSequence(candidate)) return false;
  der = std::move(candidate);
  return true;
}

std::string ReversedBytes(std::string_view bytes) { return std::string(bytes.rbegin(), bytes.rend()); }

bool VerifySignedFile(IFileSystem& files, const std::string& program, const std::string& signatureFile,
                      const std::string& keyFile, ISignatureVerifier& verifier) {
  std::string data, sigBytes, keyBytes, signature, der;
  if (!files.ReadFile(program, data)) {
    WriteLog("signed file missing: " + program);
    return false;
  }
  if (!files.ReadFile(signatureFile, sigBytes) || !ParseSignatureFile(sigBytes, signature)) {
    WriteLog("signature missing or broken: " + signatureFile);
    return false;
  }
  if (!files.ReadFile(keyFile, keyBytes) || !ParsePublicKeyFile(keyBytes, der)) {
    WriteLog("public key missing or broken: " + keyFile);
    return false;
  }
  if (!verifier.Verify(data, signature, der)) {
    WriteLog("signature does not verify: " + program);
    return false;
  }
  return true;
}

}  // namespace rk
