#include "shared/TextCodec.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#include <cerrno>
#endif

namespace rk {

#ifdef _WIN32
namespace {
constexpr UINT kGbk = 936;

std::u16string ToWide(UINT cp, std::string_view in) {
  if (in.empty()) return {};
  int n = MultiByteToWideChar(cp, 0, in.data(), static_cast<int>(in.size()), nullptr, 0);
  if (n <= 0) return {};
  std::u16string out(static_cast<size_t>(n), u'\0');
  MultiByteToWideChar(cp, 0, in.data(), static_cast<int>(in.size()), reinterpret_cast<wchar_t*>(out.data()), n);
  return out;
}

std::string FromWide(UINT cp, std::u16string_view in) {
  if (in.empty()) return {};
  const auto* w = reinterpret_cast<const wchar_t*>(in.data());
  int n = WideCharToMultiByte(cp, 0, w, static_cast<int>(in.size()), nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(cp, 0, w, static_cast<int>(in.size()), out.data(), n, nullptr, nullptr);
  return out;
}
}  // namespace

// The system's decoder gives '?' for a lead byte at the end and may take the byte after a lead byte
// even when it cannot be a trail byte: whole runs of characters go to it, every other byte becomes
// U+FFFD on its own, so that the next character is always read as written.
std::u16string GbkToUtf16(std::string_view gbk) {
  auto isLead = [](unsigned char b) { return b >= 0x81 && b <= 0xFE; };
  auto isTrail = [](unsigned char b) { return b >= 0x40 && b <= 0xFE && b != 0x7F; };
  std::u16string out;
  std::size_t run = 0;  // start of the run of whole characters not yet converted
  std::size_t i = 0;
  while (i < gbk.size()) {
    const unsigned char b = static_cast<unsigned char>(gbk[i]);
    if (b < 0x80) {
      ++i;
    } else if (isLead(b) && i + 1 < gbk.size() && isTrail(static_cast<unsigned char>(gbk[i + 1]))) {
      i += 2;
    } else if (b == 0x80) {
      ++i;  // the code page's one single-byte character above ASCII
    } else {
      out += ToWide(kGbk, gbk.substr(run, i - run));
      out += u'\xFFFD';
      run = ++i;
    }
  }
  out += ToWide(kGbk, gbk.substr(run));
  return out;
}
std::string Utf16ToGbk(std::u16string_view text) { return FromWide(kGbk, text); }
std::string Utf8ToGbk(std::string_view utf8) { return FromWide(kGbk, ToWide(CP_UTF8, utf8)); }
std::string GbkToUtf8(std::string_view gbk) { return FromWide(CP_UTF8, GbkToUtf16(gbk)); }

#else
namespace {
// One conversion through iconv; an undecodable input unit is replaced and skipped.
std::string Convert(const char* to, const char* from, std::string_view in, std::string_view replacement,
                    size_t unit) {
  std::string out;
  if (in.empty()) return out;
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return out;
  struct Closer {
    iconv_t cd;
    ~Closer() { iconv_close(cd); }
  } closer{cd};  // also when appending runs out of memory
  out.reserve(in.size() * 2);
  char* src = const_cast<char*>(in.data());
  size_t left = in.size();
  char buf[4096];
  while (left > 0) {
    char* dst = buf;
    size_t room = sizeof(buf);
    size_t r = iconv(cd, &src, &left, &dst, &room);
    out.append(buf, static_cast<size_t>(dst - buf));
    if (r == static_cast<size_t>(-1)) {
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL (cut-off sequence): replace one unit and go on.
      out.append(replacement);
      size_t skip = left < unit ? left : unit;
      src += skip;
      left -= skip;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  char* dst = buf;
  size_t room = sizeof(buf);
  iconv(cd, nullptr, nullptr, &dst, &room);
  out.append(buf, static_cast<size_t>(dst - buf));
  return out;
}
const std::string_view kFffd16("\xFD\xFF", 2);
}  // namespace

std::u16string GbkToUtf16(std::string_view gbk) {
  std::string bytes = Convert("UTF-16LE", "CP936", gbk, kFffd16, 1);
  std::u16string out(bytes.size() / 2, u'\0');
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                   (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  return out;
}

std::string Utf16ToGbk(std::u16string_view text) {
  std::string bytes(text.size() * 2, '\0');
  for (size_t i = 0; i < text.size(); ++i) {
    bytes[2 * i] = static_cast<char>(text[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<char>(text[i] >> 8);
  }
  return Convert("CP936", "UTF-16LE", bytes, "?", 2);
}

std::string Utf8ToGbk(std::string_view utf8) { return Convert("CP936", "UTF-8", utf8, "?", 1); }
std::string GbkToUtf8(std::string_view gbk) { return Convert("UTF-8", "CP936", gbk, "\xEF\xBF\xBD", 1); }
#endif

}  // namespace rk
