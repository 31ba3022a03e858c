// pinyingen: builds the GBK-to-pinyin table of the user search from the Unihan readings.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace rk::pinyingen {

constexpr int kLeadFirst = 0x81, kLeadLast = 0xFE, kTrailFirst = 0x40, kTrailLast = 0xFE;
constexpr int kRows = kLeadLast - kLeadFirst + 1;       // 126
constexpr int kCols = kTrailLast - kTrailFirst + 1;     // 191

// Values of one Unihan field (e.g. "kMandarin") by code point, as written in the file.
std::map<std::uint32_t, std::string> ReadUnihanField(std::string_view fileText, std::string_view field);

// One toneless lower-case syllable from a written reading: tone marks dropped, ü as v except in
// lue and nue, m and n with marks plain. Empty when the reading holds anything else.
std::string Toneless(std::string_view reading);

// Overrides: lines "<character in UTF-8> <syllable>", '#' starts a comment, blank lines are skipped.
// A malformed line fails the whole file with its line number in error.
struct Override {
  std::uint32_t codePoint = 0;
  std::string syllable;
};
bool ReadOverrides(std::string_view fileText, std::vector<Override>& out, std::string& error);

// Code point of one UTF-8 character (the whole text), 0 when it is not exactly one.
std::uint32_t SingleCodePoint(std::string_view utf8);

struct Table {
  std::vector<std::string> syllables;      // [0] is empty: number 0 means no reading
  std::vector<std::uint16_t> index;        // kRows * kCols syllable numbers
  int readings = 0;                        // codes with a reading
};

// gbkToUnicode(lead, trail) gives the code point of a GBK pair or 0. Rows 0xA1-0xA9 and 0xFE get
// no reading; compatibility ideographs take the reading of their unified variant.
template <class Decode>
Table BuildTable(const std::map<std::uint32_t, std::string>& mandarin,
                 const std::map<std::uint32_t, std::string>& compatibility,
                 const std::vector<Override>& overrides, Decode gbkToUnicode);

std::string EmitSource(const Table& table);

// Reading of one code point: override, then the first kMandarin value, through the compatibility
// variant when the point has none of its own. Empty when none.
std::string ReadingOf(std::uint32_t cp, const std::map<std::uint32_t, std::string>& mandarin,
                      const std::map<std::uint32_t, std::string>& compatibility,
                      const std::vector<Override>& overrides);

// Code point from "U+XXXX" text, 0 when malformed.
std::uint32_t ParseCodePoint(std::string_view text);

template <class Decode>
Table BuildTable(const std::map<std::uint32_t, std::string>& mandarin,
                 const std::map<std::uint32_t, std::string>& compatibility,
                 const std::vector<Override>& overrides, Decode gbkToUnicode) {
  std::vector<std::string> perCode(static_cast<std::size_t>(kRows) * kCols);
  for (int lead = kLeadFirst; lead <= kLeadLast; ++lead) {
    if ((lead >= 0xA1 && lead <= 0xA9) || lead == 0xFE) continue;
    for (int trail = kTrailFirst; trail <= kTrailLast; ++trail) {
      std::uint32_t cp = gbkToUnicode(lead, trail);
      if (cp == 0) continue;
      perCode[static_cast<std::size_t>(lead - kLeadFirst) * kCols + (trail - kTrailFirst)] =
          ReadingOf(cp, mandarin, compatibility, overrides);
    }
  }
  Table t;
  std::map<std::string, std::uint16_t> numbers;
  for (const auto& s : perCode)
    if (!s.empty()) numbers.emplace(s, 0);
  t.syllables.push_back("");
  for (auto& [s, n] : numbers) {
    n = static_cast<std::uint16_t>(t.syllables.size());
    t.syllables.push_back(s);
  }
  t.index.resize(perCode.size());
  for (std::size_t i = 0; i < perCode.size(); ++i) {
    if (perCode[i].empty()) continue;
    t.index[i] = numbers[perCode[i]];
    ++t.readings;
  }
  return t;
}

}  // namespace rk::pinyingen
