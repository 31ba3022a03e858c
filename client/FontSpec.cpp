/*
 * Converts between a comma-separated font text and a ChatFont. Parsing splits the text, brings it
 * to six fields and falls back field by field on a default-built ChatFont. The result is assembled
 * aside and assigned at the end.
 */
#include "client/FontSpec.h"

#include <charconv>
#include <optional>
#include <vector>

namespace rk {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A 32-bit signed decimal, whole field; nothing else.
std::optional<std::int32_t> Number(std::string_view s) {
  s = Trim(s);
  // from_chars accepts a minus sign but no plus sign, so the plus is dropped first.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  std::int32_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // Comparing end with the end of the field refuses trailing text: "12pt" stops at 'p' and gives
  // nothing.
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

}  // namespace

bool ParseFontSpec(std::string_view spec, ChatFont& font) {
  if (spec.empty()) return false;
  std::vector<std::string_view> f;
  for (std::size_t from = 0;;) {
    std::size_t comma = spec.find(',', from);  // ',' is never a GBK trail byte
    f.push_back(spec.substr(from, comma == std::string_view::npos ? comma : comma - from));
    if (comma == std::string_view::npos) break;
    from = comma + 1;
  }
  // Makes f[0] to f[5] valid for any input: "宋体,12" gains four empty fields, and a seventh field
  // is dropped.
  f.resize(6);
  const ChatFont d;
  ChatFont out;
  // Trim only decides whether the name is blank; a name that is used keeps its outer blanks.
  out.name = Trim(f[0]).empty() ? d.name : std::string(f[0]);
  out.size = Number(f[1]).value_or(d.size);
  if (out.size < kMinFontSize || out.size > kMaxFontSize) out.size = d.size;
  out.color = Number(f[2]).value_or(d.color);
  out.bold = Number(f[3]).value_or(0) == 1;
  out.italic = Number(f[4]).value_or(0) == 1;
  out.underline = Number(f[5]).value_or(0) == 1;
  font = std::move(out);
  return true;
}

std::string FontToSpecText(const ChatFont& font) {
  auto flag = [](bool on) { return on ? "1" : "0"; };
  return (font.name.empty() ? std::string("宋体") : font.name) + "," +
         std::to_string(font.size == 0 ? 9 : font.size) + "," + std::to_string(font.color) + "," + flag(font.bold) +
         "," + flag(font.italic) + "," + flag(font.underline);
}

}  // namespace rk
