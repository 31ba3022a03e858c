// Pinyin of GBK text for the user search: upper-case initials or whole toneless syllables.
#pragma once
#include <string>
#include <string_view>

namespace rk {

enum : int {
  kPinyinFull = 1,        // whole syllables, else initials only
  kPinyinMarkUnknown = 2, // "?" for a character without a reading, else nothing
  kPinyinKeepOthers = 4,  // keep characters that are not ASCII letters or digits
};

// Negative flags or a maxLen below 1 give "". The result is cut to maxLen bytes.
std::string GbkToPinyin(std::string_view text, int flags, int maxLen);

// Lower-case toneless syllable of one double-byte character; empty when it has none.
std::string_view PinyinOf(unsigned char lead, unsigned char trail);

}  // namespace rk
