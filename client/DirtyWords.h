// The dirty-word filter of the chat panes: every listed word in the text of an HTML line becomes
// "***", word by word in list order, each word working on the result of the previous ones. Matching
// is byte-exact GBK, never begins on a trail byte, and never looks inside tags, attribute values or
// character references, so a listed word cannot break the line's markup.
#pragma once
#include <bitset>
#include <string>
#include <string_view>
#include <vector>

namespace rk {

class TDirtyWords {
 public:
  TDirtyWords() = default;
  explicit TDirtyWords(std::vector<std::string> words);

  const std::vector<std::string>& Words() const { return words_; }
  bool Empty() const { return words_.empty(); }

  // Plain text: every word replaced in list order.
  std::string FilterText(std::string_view text) const;
  // An HTML line: only its text runs are filtered.
  std::string FilterHtml(std::string_view html) const;

 private:
  std::vector<std::string> words_;  // empty and repeated words dropped
};

// The filter as the chat frame and the room window call it.
inline std::string FilterDirtyWords(std::string_view html, const TDirtyWords& words) {
  return words.FilterHtml(html);
}

}  // namespace rk
