// Any bytes as a remembered password value: decoding never faults, what it gives fits the input,
// and an encoded password always decodes to itself.
#include <cstddef>
#include <cstdint>
#include <string>

#include "client/AesText.h"
#include "client/UserStore.h"

namespace {

// Reversible in a visible way: "ab" becomes the blob "Pab", and a blob that is empty or lacks the
// leading P is refused, so both outcomes of Unprotect can be reached.
struct Protector : rk::IDataProtector {
  bool Protect(std::string_view plain, std::string& blob) override {
    blob = "P" + std::string(plain);
    return true;
  }
  bool Unprotect(std::string_view blob, std::string& plain) override {
    if (blob.empty() || blob[0] != 'P') return false;
    plain.assign(blob.substr(1));
    return true;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  Protector protector;
  std::string password;
  if (rk::DecodeStoredPassword(bytes, protector, rk::kDefaultPasswordKey, password) && password.size() > size)
    __builtin_trap();
  // Whenever the first decode left a non-empty password, the same bytes must decode under this
  // other key too; the result overwrites password.
  if (!password.empty() && !rk::DecodeStoredPassword(bytes, protector, "vqj", password)) __builtin_trap();

  std::string stored;
  if (!rk::EncodeStoredPassword(bytes, protector, stored) || !rk::DecodeStoredPassword(stored, protector, "", password) ||
      password != bytes)
    __builtin_trap();
  std::string plain;
  // The explicit length used to build bytes keeps zero bytes, so the round trip covers them and
  // empty input.
  if (!rk::DecryptString(rk::EncryptString(bytes, "vqj"), "vqj", 0, plain) || plain != bytes) __builtin_trap();
  return 0;
}
