#include "tools/pinyingen/PinyinGen.h"

#include <cstdio>

namespace rk::pinyingen {
namespace {

std::string_view NextLine(std::string_view& text) {
  std::size_t end = text.find('\n');
  std::string_view line = text.substr(0, end);
  text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// Decodes one UTF-8 character at text[pos]; advances pos. 0 on a malformed sequence.
std::uint32_t DecodeUtf8(std::string_view text, std::size_t& pos) {
  auto b = static_cast<unsigned char>(text[pos++]);
  if (b < 0x80) return b;
  int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
  if (extra < 0 || b > 0xF4) return 0;
  std::uint32_t cp = b & (0x3F >> extra);
  for (int i = 0; i < extra; ++i) {
    if (pos >= text.size()) return 0;
    auto c = static_cast<unsigned char>(text[pos++]);
    if ((c & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (c & 0x3F);
  }
  return cp;
}

// The plain letter of a pinyin vowel or nasal with a tone mark; 'v' for ü with any mark; 0 if none.
char PlainLetter(std::uint32_t cp) {
  switch (cp) {
    case 0x101: case 0xE1: case 0x1CE: case 0xE0: return 'a';
    case 0x113: case 0xE9: case 0x11B: case 0xE8: case 0xEA: case 0x1EBF: case 0x1EC1: return 'e';
    case 0x12B: case 0xED: case 0x1D0: case 0xEC: return 'i';
    case 0x14D: case 0xF3: case 0x1D2: case 0xF2: return 'o';
    case 0x16B: case 0xFA: case 0x1D4: case 0xF9: return 'u';
    case 0xFC: case 0x1D6: case 0x1D8: case 0x1DA: case 0x1DC: return 'v';
    case 0x1E3F: return 'm';
    case 0x144: case 0x148: case 0x1F9: return 'n';
    default: return 0;
  }
}

}  // namespace

std::uint32_t ParseCodePoint(std::string_view text) {
  if (text.size() < 3 || text[0] != 'U' || text[1] != '+' || text.size() > 8) return 0;
  std::uint32_t cp = 0;
  for (char c : text.substr(2)) {
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (d < 0) return 0;
    cp = cp * 16 + static_cast<std::uint32_t>(d);
  }
  return cp;
}

std::map<std::uint32_t, std::string> ReadUnihanField(std::string_view text, std::string_view field) {
  std::map<std::uint32_t, std::string> out;
  while (!text.empty()) {
    std::string_view line = NextLine(text);
    if (line.empty() || line[0] == '#') continue;
    std::size_t t1 = line.find('\t');
    if (t1 == std::string_view::npos) continue;
    std::size_t t2 = line.find('\t', t1 + 1);
    if (t2 == std::string_view::npos || line.substr(t1 + 1, t2 - t1 - 1) != field) continue;
    std::uint32_t cp = ParseCodePoint(line.substr(0, t1));
    if (cp != 0) out.emplace(cp, std::string(line.substr(t2 + 1)));
  }
  return out;
}

std::string Toneless(std::string_view reading) {
  std::string out;
  std::size_t pos = 0;
  while (pos < reading.size()) {
    std::uint32_t cp = DecodeUtf8(reading, pos);
    if (cp >= 'a' && cp <= 'z') {
      out += static_cast<char>(cp);
    } else if (cp >= 0x300 && cp <= 0x36F) {
      // combining tone mark: dropped
    } else if (char c = PlainLetter(cp)) {
      out += c;
    } else {
      return "";
    }
  }
  if (out == "lve") out = "lue";
  if (out == "nve") out = "nue";
  return out.size() <= 6 ? out : "";
}

std::uint32_t SingleCodePoint(std::string_view utf8) {
  if (utf8.empty()) return 0;
  std::size_t pos = 0;
  std::uint32_t cp = DecodeUtf8(utf8, pos);
  return pos == utf8.size() ? cp : 0;
}

bool ReadOverrides(std::string_view text, std::vector<Override>& out, std::string& error) {
  int number = 0;
  while (!text.empty()) {
    std::string_view line = NextLine(text);
    ++number;
    if (std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    if (line.empty()) continue;
    std::size_t sp = line.find(' ');
    Override o;
    if (sp != std::string_view::npos) {
      o.codePoint = SingleCodePoint(line.substr(0, sp));
      o.syllable = Toneless(line.substr(line.find_first_not_of(' ', sp)));
    }
    if (o.codePoint == 0 || o.syllable.empty()) {
      error = "line " + std::to_string(number) + ": expected a character and a syllable";
      return false;
    }
    out.push_back(o);
  }
  return true;
}

std::string ReadingOf(std::uint32_t cp, const std::map<std::uint32_t, std::string>& mandarin,
                      const std::map<std::uint32_t, std::string>& compatibility,
                      const std::vector<Override>& overrides) {
  for (const auto& o : overrides)
    if (o.codePoint == cp) return o.syllable;
  auto it = mandarin.find(cp);
  if (it == mandarin.end()) {
    auto c = compatibility.find(cp);
    if (c == compatibility.end()) return "";
    std::uint32_t unified = ParseCodePoint(c->second);
    for (const auto& o : overrides)
      if (o.codePoint == unified) return o.syllable;
    it = mandarin.find(unified);
    if (it == mandarin.end()) return "";
  }
  std::string_view first = it->second;
  first = first.substr(0, first.find(' '));
  return Toneless(first);
}

std::string EmitSource(const Table& t) {
  std::string s;
  s += "// Generated by tools/pinyingen from the Unihan readings; do not edit.\n";
  s += "#include \"client/PinyinData.h\"\n\nnamespace rk::pinyin_data {\n\n";
  s += "const char* const kSyllables[] = {\n";
  for (const auto& syl : t.syllables) s += "  \"" + syl + "\",\n";
  s += "};\nconst int kSyllableCount = " + std::to_string(t.syllables.size()) + ";\n\n";
  s += "const unsigned short kIndex[kRows * kCols] = {\n";
  for (int r = 0; r < kRows; ++r) {
    char head[32];
    std::snprintf(head, sizeof head, "  // lead 0x%02X\n ", kLeadFirst + r);
    s += head;
    for (int c = 0; c < kCols; ++c) {
      s += ' ';
      s += std::to_string(t.index[static_cast<std::size_t>(r) * kCols + c]);
      s += ',';
      if (c % 24 == 23) s += "\n ";
    }
    s += "\n";
  }
  s += "};\n\n}  // namespace rk::pinyin_data\n";
  return s;
}

}  // namespace rk::pinyingen
