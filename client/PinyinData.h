// The GBK-to-pinyin table, generated at build time by tools/pinyingen (PinyinTable.cpp).
#pragma once

namespace rk::pinyin_data {

constexpr int kLeadFirst = 0x81, kTrailFirst = 0x40;
constexpr int kRows = 126, kCols = 191;  // leads 0x81-0xFE, trails 0x40-0xFE

extern const char* const kSyllables[];  // [0] is empty; lower-case toneless syllables
extern const int kSyllableCount;
extern const unsigned short kIndex[kRows * kCols];  // syllable number per code, 0 = no reading

}  // namespace rk::pinyin_data
