/*
 * Converts between a comma-separated font text and FontText. Parsing splits first, then overwrites
 * a default only when its field is valid, so one bad field does not spoil the others.
 */
#include "ui/FontText.h"

#include <charconv>
#include <vector>

namespace rk::ui {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
  return s;
}

// The whole trimmed text must be a number: "9pt" fails because parsing stops before the end, and
// overflow fails through ec.
bool ToInt(std::string_view s, long long& out) {
  s = Trim(s);
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

bool Flag(std::string_view s, bool& out) {
  long long v;
  if (!ToInt(s, v)) return false;
  out = v != 0;
  return true;
}

}  // namespace

FontText ParseFontText(std::string_view text) {
  // A name holds no comma, so splitting on every comma is exact (GBK trail bytes are never 0x2C).
  std::vector<std::string_view> f;
  size_t at = 0;
  // Stops after six fields, or at the last one when no comma follows.
  while (f.size() < 6) {
    size_t comma = text.find(',', at);
    f.push_back(text.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at));
    if (comma == std::string_view::npos) break;
    at = comma + 1;
  }
  FontText r;
  if (!f.empty() && !Trim(f[0]).empty()) r.name = std::string(Trim(f[0]));
  long long v;
  if (f.size() > 1 && ToInt(f[1], v) && v >= 1 && v <= 200) r.size = static_cast<int>(v);
  // Accepts both signed and unsigned 32-bit spellings, then drops the top byte: -1 becomes
  // 0xFFFFFF.
  if (f.size() > 2 && ToInt(f[2], v) && v >= INT32_MIN && v <= UINT32_MAX)
    r.color = static_cast<std::uint32_t>(v) & 0xFFFFFFu;
  if (f.size() > 3) Flag(f[3], r.bold);
  if (f.size() > 4) Flag(f[4], r.italic);
  if (f.size() > 5) Flag(f[5], r.underline);
  return r;
}

std::string FormatFontText(const FontText& font) {
  std::string s = font.name;
  s += ',' + std::to_string(font.size);
  // Written as signed, so a colour with its top bit set comes out negative.
  s += ',' + std::to_string(static_cast<std::int32_t>(font.color));
  s += font.bold ? ",1" : ",0";
  s += font.italic ? ",1" : ",0";
  s += font.underline ? ",1" : ",0";
  return s;
}

}  // namespace rk::ui
