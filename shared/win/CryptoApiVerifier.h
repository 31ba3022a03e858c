// The update signature check through CryptoAPI: the DER public key is decoded and imported into a
// verify-only RSA/AES provider context, the data hashed with SHA-256 and the signature (reversed:
// CryptoAPI reads it little-endian) checked with CryptVerifySignature.
#pragma once
#include "shared/UpdateSignature.h"

namespace rk::win {

class CryptoApiVerifier : public ISignatureVerifier {
 public:
  bool Verify(std::string_view data, std::string_view signature, std::string_view publicKeyDer) override;
};

}  // namespace rk::win
