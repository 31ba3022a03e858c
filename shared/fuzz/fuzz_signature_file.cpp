// Any bytes as a signature file and as a public key file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "shared/UpdateSignature.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::string out;
  if (rk::ParseSignatureFile(bytes, out) && out.size() != rk::kSignatureBytes) __builtin_trap();
  if (rk::ParsePublicKeyFile(bytes, out) && (out.empty() || static_cast<unsigned char>(out[0]) != 0x30)) __builtin_trap();
  return 0;
}
