/*
 * Checks the byte structure of GBK itself and passes only well-formed stretches to GbkToUtf16, so
 * malformed input does not depend on the platform's converter.
 */
#include "engine2d/widgets/GbkInput.h"

#include "shared/TextCodec.h"

namespace rk::e2d {

namespace {
bool IsTrail(unsigned char b) { return b >= 0x40 && b <= 0xFE && b != 0x7F; }
}  // namespace

std::u16string DecodeGbkInput(std::string_view gbk) {
  std::u16string out;
  out.reserve(gbk.size());
  std::size_t run = 0, i = 0;
  auto flush = [&](std::size_t end) {
    if (end > run) out += GbkToUtf16(gbk.substr(run, end - run));
  };
  while (i < gbk.size()) {
    auto b = static_cast<unsigned char>(gbk[i]);
    if (b < 0x80) {
      ++i;
    } else if (IsGbkLeadByte(b) && i + 1 < gbk.size() && IsTrail(static_cast<unsigned char>(gbk[i + 1]))) {
      i += 2;
    } else {
      // The good run goes out first to keep the order. Only the one bad byte is replaced, so the
      // byte after a stray lead is still read: 0xD6 0x20 gives U+FFFD and a space.
      flush(i);
      out.push_back(u'\uFFFD');
      run = ++i;
    }
  }
  flush(i);
  return out;
}

std::optional<char16_t> DecodeTypedPair(unsigned char lead, unsigned char trail) {
  if (!IsGbkLeadByte(lead) || !IsTrail(trail)) return std::nullopt;
  char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
  std::u16string w = GbkToUtf16(std::string_view(pair, 2));
  // An unmapped pair decodes to U+FFFD or to '?' depending on the platform.
  if (w.size() != 1 || w[0] == u'\uFFFD' || w[0] == u'?') return std::nullopt;
  return w[0];
}

}  // namespace rk::e2d
