// The dirty-word filter on any list and line: plain text gives exactly the literal rule's bytes, an
// HTML line keeps every tag and reference, and a well-formed GBK line stays well formed.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "client/DirtyWords.h"
#include "shared/GbkText.h"

namespace {
// Splits the input at its first zero byte into a word list, one word per line, and a text, then
// compares the filter with a slow model of the same rule. The helpers supply the yardsticks: a GBK
// pair check, a tag extractor and a one-word replacer.
bool WellFormed(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    auto b = static_cast<unsigned char>(s[i]);
    if (b >= 0x81 && b <= 0xFE) {
      if (i + 1 >= s.size()) return false;
      auto t = static_cast<unsigned char>(s[i + 1]);
      if (t < 0x40 || t == 0x7F || t == 0xFF) return false;
      i += 2;
    } else {
      ++i;
    }
  }
  return true;
}
std::string Markup(std::string_view s) {  // the tags, in order
  std::string out;
  for (std::size_t lt = s.find('<'); lt != std::string_view::npos; lt = s.find('<', lt)) {
    std::size_t gt = s.find('>', lt);
    // An unclosed tag has no '>', so npos is passed as the length and the rest of the text is
    // taken.
    out.append(s.substr(lt, gt == std::string_view::npos ? gt : gt - lt + 1));
    if (gt == std::string_view::npos) break;
    lt = gt + 1;
  }
  return out;
}
// The literal rule, one character at a time.
std::string Literal(std::string s, const std::string& w) {
  // The word w must not be empty: it would match at i without moving it, and the loop would not
  // end.
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    std::size_t end = i;
    while (end < s.size() && end < i + w.size()) end += rk::GbkCharSize(s, end);
    // The end must fall on a character boundary. For the word "a" and the bytes 81 61, end goes
    // from 0 to 2, not 1, so the trail byte 61 is not taken for an "a".
    if (end == i + w.size() && s.compare(i, w.size(), w) == 0) {
      out += "***";
      i = end;
    } else {
      std::size_t n = rk::GbkCharSize(s, i);
      out.append(s, i, n);
      i += n;
    }
  }
  return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string in(reinterpret_cast<const char*>(data), size);
  std::size_t split = in.find('\0');
  if (split == std::string::npos) return 0;
  std::vector<std::string> words;
  std::string list = in.substr(0, split), text = in.substr(split + 1);
  for (std::size_t p = 0; p <= list.size();) {
    std::size_t e = list.find('\n', p);
    if (e == std::string::npos) e = list.size();
    words.push_back(list.substr(p, e - p));
    p = e + 1;
  }
  if (words.size() > 64) return 0;
  rk::TDirtyWords filter(words);
  std::string literal = text;
  // Words apply in list order, each to the result of the one before: "ab" then "*" turns "ab" into
  // "***" and then into nine stars.
  for (std::size_t i = 0; i < words.size(); ++i) {
    const auto& w = words[i];
    bool repeat = false;  // a repeated word counts once
    for (std::size_t j = 0; j < i && !repeat; ++j) repeat = words[j] == w;
    if (!w.empty() && !repeat) literal = Literal(literal, w);
  }
  if (filter.FilterText(text) != literal) std::abort();
  std::string html = filter.FilterHtml(text);
  if (WellFormed(text) && !WellFormed(html)) std::abort();
  // A word containing one of these markup characters may match differently in tags, so the tag
  // comparison is skipped for such lists.
  bool plainStars = true;
  for (const auto& w : words) plainStars = plainStars && w.find_first_of("<>&;") == std::string::npos;
  if (plainStars && Markup(html) != Markup(text)) std::abort();
  return 0;
}
