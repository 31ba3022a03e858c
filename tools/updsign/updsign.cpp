// updsign: keys and signatures for the update download (RSA-2048, PKCS#1 v1.5 over SHA-256).
//   updsign keygen PRIVATE.pem PUBLIC.der    a new key pair (the public key as DER SubjectPublicKeyInfo)
//   updsign sign PRIVATE.pem FILE SIG        SIG := the 256-byte signature of FILE
//   updsign verify PUBLIC.der FILE SIG       exit 0 when SIG is FILE's signature by that key
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

// These deleters let unique_ptr release the OpenSSL objects on every early return in Keygen, Sign
// and Verify.
struct KeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct MdFree {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using MdContext = std::unique_ptr<EVP_MD_CTX, MdFree>;

// Binary mode matters here: the signature covers the exact bytes, so any line end translation
// would change the digest.
bool ReadFile(const char* path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// An existing file is replaced. A failed open also gives false, since writing to an unopened
// stream leaves it in a failed state.
bool WriteFile(const char* path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// Returns the exit code 1, so callers can report and leave in one statement. The path stays empty
// for failures that concern no file.
int Fail(const char* what, const char* path = "") {
  std::fprintf(stderr, "updsign: %s %s\n", what, path);
  return 1;
}

// Writes the private key first, then the public one. A failure after the first step leaves the
// private file in place without its counterpart.
int Keygen(const char* privatePath, const char* publicPath) {
  Key key(EVP_RSA_gen(2048));
  if (!key) return Fail("key generation failed");
  FILE* f = std::fopen(privatePath, "wb");
  if (!f) return Fail("cannot write", privatePath);
  const bool written = PEM_write_PrivateKey(f, key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
  std::fclose(f);
  if (!written) return Fail("cannot write", privatePath);
  unsigned char* der = nullptr;
  // Given a null pointer, i2d_PUBKEY allocates the buffer itself and returns its length. The bytes
  // are copied into a string so that the buffer can go back through OPENSSL_free, the counterpart
  // of OpenSSL's own allocator.
  const int n = i2d_PUBKEY(key.get(), &der);
  if (n <= 0) return Fail("cannot encode the public key");
  const std::string pub(reinterpret_cast<char*>(der), static_cast<std::size_t>(n));
  OPENSSL_free(der);
  return WriteFile(publicPath, pub) ? 0 : Fail("cannot write", publicPath);
}

int Sign(const char* privatePath, const char* file, const char* sigPath) {
  FILE* f = std::fopen(privatePath, "rb");
  if (!f) return Fail("cannot read", privatePath);
  Key key(PEM_read_PrivateKey(f, nullptr, nullptr, nullptr));
  std::fclose(f);
  // The size check keeps the signature at 2048 / 8 = 256 bytes. The null test has to come first,
  // because the second operand uses the key.
  if (!key || EVP_PKEY_get_bits(key.get()) != 2048) return Fail("not an RSA-2048 private key:", privatePath);
  std::string data;
  if (!ReadFile(file, data)) return Fail("cannot read", file);
  MdContext ctx(EVP_MD_CTX_new());
  std::size_t size = 0;
  // No padding is set, so an RSA key gets OpenSSL's default, PKCS#1 v1.5. The first EVP_DigestSign
  // call has no output buffer and only reports the size needed; the second one signs.
  if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1 ||
      EVP_DigestSign(ctx.get(), nullptr, &size, reinterpret_cast<const unsigned char*>(data.data()), data.size()) != 1)
    return Fail("signing failed");
  std::string sig(size, '\0');
  if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(sig.data()), &size,
                     reinterpret_cast<const unsigned char*>(data.data()), data.size()) != 1)
    return Fail("signing failed");
  // The first call reports a maximum and the second stores the length really written, so the
  // string is cut to that.
  sig.resize(size);
  return WriteFile(sigPath, sig) ? 0 : Fail("cannot write", sigPath);
}

// Reads all three inputs before decoding any, and returns 0 only for a matching signature, so
// scripts can rely on the exit code.
int Verify(const char* publicPath, const char* file, const char* sigPath) {
  std::string der, data, sig;
  if (!ReadFile(publicPath, der)) return Fail("cannot read", publicPath);
  if (!ReadFile(file, data)) return Fail("cannot read", file);
  if (!ReadFile(sigPath, sig)) return Fail("cannot read", sigPath);
  // d2i_PUBKEY moves the pointer it is given past the bytes it has read, so it gets this separate
  // one; der must stay alive until the call returns.
  const unsigned char* p = reinterpret_cast<const unsigned char*>(der.data());
  Key key(d2i_PUBKEY(nullptr, &p, static_cast<long>(der.size())));
  if (!key) return Fail("not a public key:", publicPath);
  MdContext ctx(EVP_MD_CTX_new());
  if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1) return Fail("verify failed");
  // The result is 1 for a match, 0 for a mismatch and possibly negative for other errors.
  // Comparing with 1 matters, as a plain truth test would accept a negative value.
  const int ok = EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(sig.data()), sig.size(),
                                  reinterpret_cast<const unsigned char*>(data.data()), data.size());
  if (ok != 1) return Fail("signature does not verify:", file);
  return 0;
}

}  // namespace

// argc counts the program name, so keygen with two paths makes 4. A known verb with the wrong
// number of arguments falls through to the usage text and exit code 2, distinct from the 1 of a
// failed operation.
int main(int argc, char** argv) {
  const std::string verb = argc > 1 ? argv[1] : "";
  if (verb == "keygen" && argc == 4) return Keygen(argv[2], argv[3]);
  if (verb == "sign" && argc == 5) return Sign(argv[2], argv[3], argv[4]);
  if (verb == "verify" && argc == 5) return Verify(argv[2], argv[3], argv[4]);
  std::fprintf(stderr, "usage: updsign keygen PRIVATE.pem PUBLIC.der | sign PRIVATE.pem FILE SIG | verify PUBLIC.der FILE SIG\n");
  return 2;
}
