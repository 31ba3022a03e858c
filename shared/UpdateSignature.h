// Signed downloads: a downloaded program is started only when its signature file (the address +
// ".sig") holds an RSA-2048 PKCS#1 v1.5 signature over SHA-256 of the program's bytes that the
// installation's public key verifies. The check itself is the platform's (CryptoAPI on Windows).
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "shared/Platform.h"

namespace rk {

inline constexpr std::size_t kSignatureBytes = 256;
inline constexpr std::size_t kMaxKeyFileBytes = 16 * 1024;

// The platform's verifier: signature as the signer wrote it (big-endian), key as DER
// SubjectPublicKeyInfo.
class ISignatureVerifier {
 public:
  virtual ~ISignatureVerifier() = default;
  virtual bool Verify(std::string_view data, std::string_view signature, std::string_view publicKeyDer) = 0;
};

std::string SignatureUrl(std::string_view url);  // url + ".sig"

// A signature file: the 256 signature bytes as they stand, or their Base64 text (line breaks and
// blanks allowed). False for anything else.
bool ParseSignatureFile(std::string_view bytes, std::string& signature);

// A public key file: DER SubjectPublicKeyInfo, or its PEM form ("-----BEGIN PUBLIC KEY-----").
// False for anything else (the DER must at least be one whole outer SEQUENCE).
bool ParsePublicKeyFile(std::string_view bytes, std::string& der);

// The signature's bytes in the order CryptoAPI reads them (little-endian).
std::string ReversedBytes(std::string_view bytes);

// Checks program against its signature file with the key file; false (and a log line naming the
// reason) when a file is missing or broken or the signature does not verify.
bool VerifySignedFile(IFileSystem& files, const std::string& program, const std::string& signatureFile,
                      const std::string& keyFile, ISignatureVerifier& verifier);

}  // namespace rk
