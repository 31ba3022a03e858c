#include "updater/Md5Digest.h"

namespace rk::updater {

bool Md5Digest::UpdateFromStream(std::FILE* stream) {
  if (!stream) return false;
  std::setvbuf(stream, nullptr, _IONBF, 0);  // whole blocks straight from the file, no second copy
  char block[65536];
  std::size_t n;
  while ((n = std::fread(block, 1, sizeof block, stream)) > 0) md5_.Update(block, n);
  const bool ok = !std::ferror(stream);
  std::fclose(stream);
  return ok;
}

}  // namespace rk::updater
