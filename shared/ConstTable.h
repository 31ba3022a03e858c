// The enciphered constant table and the build's private key, generated at build time by
// tools/constgen from tools/constgen/addresses.txt and tools/constgen/build-key.txt.
#pragma once

namespace rk::consttable {

extern const char* const kStored[17];
extern const char kModulusHex[];
extern const char kPrivateExponentHex[];

}  // namespace rk::consttable
