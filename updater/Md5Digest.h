// MD5 of update files: bytes or a whole file stream, as 32 lower-case hexadecimal digits.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>

#include "shared/Md5.h"

namespace rk::updater {

class Md5Digest {
 public:
  void Update(const void* data, std::size_t size) { md5_.Update(data, size); }
  // Adds the stream's bytes up to its end (64 KiB reads) and closes it; false on a read error.
  bool UpdateFromStream(std::FILE* stream);
  // Finishes the digest so far; more bytes may still be added afterwards.
  std::string HexDigest() const { return Md5::ToHex(md5_.Finish()); }

 private:
  Md5 md5_;
};

}  // namespace rk::updater
