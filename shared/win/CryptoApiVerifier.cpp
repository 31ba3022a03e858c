/*
 * Checks an RSA signature over a block of data and answers true only when every step succeeds.
 * Verify bounds the inputs, decodes the key, imports it into a temporary provider, hashes the data
 * and compares. Small owner classes hold the CryptoAPI handles, so each early return releases what
 * was obtained up to there.
 */
#include "shared/win/CryptoApiVerifier.h"

#include <windows.h>
#include <wincrypt.h>

#include <climits>
#include <memory>

#include "shared/Debug.h"

namespace rk::win {

namespace {

class Provider {
 public:
  Provider() {
    // CRYPT_VERIFYCONTEXT needs no stored key container, and PROV_RSA_AES is a provider type that
    // offers SHA-256.
    if (!CryptAcquireContextA(&handle_, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT)) handle_ = 0;
  }
  ~Provider() {
    if (handle_) CryptReleaseContext(handle_, 0);
  }
  Provider(const Provider&) = delete;
  Provider& operator=(const Provider&) = delete;
  HCRYPTPROV get() const { return handle_; }

 private:
  HCRYPTPROV handle_ = 0;
};

class KeyHandle {
 public:
  ~KeyHandle() {
    if (handle_) CryptDestroyKey(handle_);
  }
  HCRYPTKEY* out() { return &handle_; }
  HCRYPTKEY get() const { return handle_; }

 private:
  HCRYPTKEY handle_ = 0;
};

class HashHandle {
 public:
  ~HashHandle() {
    if (handle_) CryptDestroyHash(handle_);
  }
  HCRYPTHASH* out() { return &handle_; }
  HCRYPTHASH get() const { return handle_; }

 private:
  HCRYPTHASH handle_ = 0;
};

struct LocalFreer {
  void operator()(void* p) const { LocalFree(p); }
};

}  // namespace

bool CryptoApiVerifier::Verify(std::string_view data, std::string_view signature, std::string_view publicKeyDer) {
  if (signature.size() != kSignatureBytes || publicKeyDer.empty() || publicKeyDer.size() > kMaxKeyFileBytes ||
      data.size() > static_cast<std::size_t>(INT_MAX))
    return false;
  CERT_PUBLIC_KEY_INFO* info = nullptr;
  DWORD infoSize = 0;
  if (!CryptDecodeObjectEx(X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, X509_PUBLIC_KEY_INFO,
                           reinterpret_cast<const BYTE*>(publicKeyDer.data()), static_cast<DWORD>(publicKeyDer.size()),
                           CRYPT_DECODE_ALLOC_FLAG, nullptr, &info, &infoSize)) {
    WriteLog("update key: not a public key");
    return false;
  }
  // CRYPT_DECODE_ALLOC_FLAG makes the decoder allocate info, which has to be released with
  // LocalFree.
  std::unique_ptr<void, LocalFreer> infoOwner(info);
  Provider provider;
  // Declared after the provider, the key and the hash are destroyed before its context is
  // released.
  KeyHandle key;
  HashHandle hash;
  if (!provider.get() ||
      !CryptImportPublicKeyInfo(provider.get(), X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, info, key.out()) ||
      !CryptCreateHash(provider.get(), CALG_SHA_256, 0, 0, hash.out())) {
    WriteLog("update key: CryptoAPI refused the key or the hash");
    return false;
  }
  // Large files go in pieces so that a DWORD length never wraps.
  constexpr std::size_t kPiece = 1u << 20;
  // 2.5 MiB of data is hashed as 1 MiB, 1 MiB and 0.5 MiB. Empty data skips the loop, and the
  // signature is then checked against the hash of no bytes.
  for (std::size_t at = 0; at < data.size(); at += kPiece) {
    const std::size_t n = data.size() - at < kPiece ? data.size() - at : kPiece;
    if (!CryptHashData(hash.get(), reinterpret_cast<const BYTE*>(data.data() + at), static_cast<DWORD>(n), 0))
      return false;
  }
  const std::string reversed = ReversedBytes(signature);
  return CryptVerifySignatureA(hash.get(), reinterpret_cast<const BYTE*>(reversed.data()),
                               static_cast<DWORD>(reversed.size()), key.get(), nullptr, 0) != FALSE;
}

}  // namespace rk::win
