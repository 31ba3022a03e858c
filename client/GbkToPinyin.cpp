/*
 * Walks GBK text one character at a time and appends a searchable form of each. Single bytes,
 * numbered symbols, full-width forms and Greek letters have their own branches; other pairs go
 * through the syllable table. The flags choose between initials and syllables and decide what
 * happens to the rest.
 */
#include "client/GbkToPinyin.h"

#include "client/PinyinData.h"

namespace rk {
namespace {

bool IsAsciiLetterOrDigit(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
char Upper(unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : static_cast<char>(c); }

// Row 0xA2: circled, parenthesised and dotted numbers and Roman numerals.
std::string NumberedSymbol(unsigned char trail) {
  // Numbering starts again at 1 in each run: trail 0xB3 falls in the run from 0xB1 and gives "3".
  struct Run { unsigned char first, last; } runs[] = {
      {0xA1, 0xAA}, {0xB1, 0xC4}, {0xC5, 0xD8}, {0xD9, 0xE2}, {0xE5, 0xEE}, {0xF1, 0xFC}};
  for (const auto& r : runs)
    if (trail >= r.first && trail <= r.last) return std::to_string(trail - r.first + 1);
  return "";
}

// Row 0xA6: the Greek alphabet, capitals from 0xA1 and small letters from 0xC1.
const char* GreekName(unsigned char trail) {
  static const char* const kNames[24] = {"a", "b", "g", "d", "e", "z", "e", "th", "i", "k", "l", "m",
                                         "n", "x", "o", "p", "r", "s", "t", "u", "ph", "kh", "ps", "o"};
  if (trail >= 0xA1 && trail <= 0xB8) return kNames[trail - 0xA1];
  if (trail >= 0xC1 && trail <= 0xD8) return kNames[trail - 0xC1];
  return nullptr;
}

void AppendUpper(std::string& out, std::string_view s) {
  for (char c : s) out += Upper(static_cast<unsigned char>(c));
}

}  // namespace

std::string_view PinyinOf(unsigned char lead, unsigned char trail) {
  using namespace pinyin_data;
  if (lead < kLeadFirst || lead >= kLeadFirst + kRows || trail < kTrailFirst || trail >= kTrailFirst + kCols)
    return {};
  // The table is stored row by row, kCols entries to a lead byte, so the range check above must
  // come first. Index 0 means that there is no reading.
  unsigned n = kIndex[(lead - kLeadFirst) * kCols + (trail - kTrailFirst)];
  if (n == 0 || n >= static_cast<unsigned>(kSyllableCount)) return {};
  return kSyllables[n];
}

std::string GbkToPinyin(std::string_view text, int flags, int maxLen) {
  std::string out;
  if (flags < 0 || maxLen < 1) return out;
  const bool full = flags & kPinyinFull, mark = flags & kPinyinMarkUnknown, keep = flags & kPinyinKeepOthers;
  std::size_t i = 0;
  while (i < text.size() && out.size() < static_cast<std::size_t>(maxLen)) {
    auto b = static_cast<unsigned char>(text[i]);
    // Besides ASCII, this takes a lead byte at the end of the text or before a trail below 0x40.
    // Just one byte is consumed, so the next one is examined on its own.
    if (b < 0x81 || i + 1 >= text.size() || static_cast<unsigned char>(text[i + 1]) < 0x40) {
      if (keep || IsAsciiLetterOrDigit(b)) out += Upper(b);
      ++i;
      continue;
    }
    auto t = static_cast<unsigned char>(text[i + 1]);
    i += 2;
    if (b == 0xA2) {
      if (t > 0xA0) out += NumberedSymbol(t);
      else if (mark) out += '?';
    } else if (b == 0xA3 && t >= 0xA1 && t <= 0xFE) {
      // Full-width forms lie 0x80 above their ASCII characters: trail 0xC1 becomes 0x41, 'A'.
      auto c = static_cast<unsigned char>(t - 0x80);
      if (keep || IsAsciiLetterOrDigit(c)) out += static_cast<char>(c);
    } else if (b == 0xA6 && GreekName(t)) {
      AppendUpper(out, GreekName(t));
    } else if (std::string_view syl = PinyinOf(b, t); !syl.empty()) {
      AppendUpper(out, full ? syl : syl.substr(0, 1));
    } else if (mark) {
      out += '?';
    }
  }
  // The loop checks the length only before each character, so the last syllable can overshoot:
  // "ZHONG" with maxLen 4 ends as "ZHON".
  if (out.size() > static_cast<std::size_t>(maxLen)) out.resize(static_cast<std::size_t>(maxLen));
  return out;
}

}  // namespace rk
