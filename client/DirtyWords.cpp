#include "client/DirtyWords.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_set>

#include "shared/GbkText.h"

namespace rk {
namespace {

// The bytes, byte pairs and (hashed) four-byte runs present in a text: a word can occur only where
// its first one, two or four bytes do, which rules out almost every word of a long list at once.
struct Presence {
  std::unique_ptr<std::bitset<65536>> pairs = std::make_unique<std::bitset<65536>>();
  std::unique_ptr<std::bitset<65536>> quads = std::make_unique<std::bitset<65536>>();
  std::bitset<256> bytes;
  static unsigned Pair(std::string_view s, std::size_t i) {
    return static_cast<unsigned char>(s[i]) << 8 | static_cast<unsigned char>(s[i + 1]);
  }
  static unsigned Quad(std::string_view s, std::size_t i) {
    std::uint32_t v = static_cast<std::uint32_t>(Pair(s, i)) << 16 | Pair(s, i + 2);
    return (v * 2654435761u) >> 16;
  }
  void Scan(std::string_view s) {
    pairs->reset();
    quads->reset();
    bytes.reset();
    for (std::size_t i = 0; i < s.size(); ++i) {
      bytes.set(static_cast<unsigned char>(s[i]));
      if (i + 1 < s.size()) pairs->set(Pair(s, i));
      if (i + 3 < s.size()) quads->set(Quad(s, i));
    }
  }
  bool MayHold(std::string_view w) const {
    if (w.size() >= 4) return quads->test(Quad(w, 0));
    if (w.size() >= 2) return pairs->test(Pair(w, 0));
    return bytes.test(static_cast<unsigned char>(w[0]));
  }
};

std::size_t EntityEnd(std::string_view s, std::size_t amp) {
  std::size_t i = amp + 1;
  if (i < s.size() && s[i] == '#') ++i;
  std::size_t start = i;
  while (i < s.size() && i - start < 32 &&
         ((s[i] >= 'a' && s[i] <= 'z') || (s[i] >= 'A' && s[i] <= 'Z') || (s[i] >= '0' && s[i] <= '9')))
    ++i;
  return i > start && i < s.size() && s[i] == ';' ? i + 1 : std::string_view::npos;
}

std::size_t TagEnd(std::string_view s, std::size_t lt) {
  char quote = 0;
  for (std::size_t i = lt + 1; i < s.size(); ++i) {
    char c = s[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return i + 1;
    }
  }
  return s.size();
}

// Every occurrence of w that begins and ends on a character boundary becomes "***" (a word that
// ends in a lone lead byte must not take the first half of a character).
bool ReplaceWord(std::string& text, std::string_view w) {
  std::string out;
  std::size_t copied = 0, i = 0;
  bool any = false;
  while (i < text.size()) {
    std::size_t hit = text.find(w, i);
    if (hit == std::string::npos) break;
    while (i < hit) i += GbkCharSize(text, i);  // to the boundary at or after hit
    if (i != hit) continue;
    std::size_t end = i;
    while (end < i + w.size()) end += GbkCharSize(text, end);
    if (end != i + w.size()) {
      i += GbkCharSize(text, i);
      continue;
    }
    out.append(text, copied, i - copied);
    out += "***";
    copied = i = end;
    any = true;
  }
  if (any) {
    out.append(text, copied, std::string::npos);
    text = std::move(out);
  }
  return any;
}

std::string FilterRun(std::string_view text, const std::vector<std::string>& words, Presence& present) {
  std::string out(text);
  if (out.empty()) return out;
  present.Scan(out);
  for (const auto& w : words) {
    if (w.size() > out.size() || !present.MayHold(w)) continue;
    if (ReplaceWord(out, w)) present.Scan(out);
  }
  return out;
}

}  // namespace

// A repeated word is kept once: a repeat finds only what earlier replacements wrote, and a list of
// repeated "*" would triple a line for each of them.
TDirtyWords::TDirtyWords(std::vector<std::string> words) {
  std::unordered_set<std::string> seen;
  for (auto& w : words)
    if (!w.empty() && seen.insert(w).second) words_.push_back(std::move(w));
}

std::string TDirtyWords::FilterText(std::string_view text) const {
  if (words_.empty()) return std::string(text);
  Presence present;
  return FilterRun(text, words_, present);
}

std::string TDirtyWords::FilterHtml(std::string_view html) const {
  if (words_.empty()) return std::string(html);
  std::string out;
  out.reserve(html.size());
  Presence present;
  std::size_t run = 0, i = 0;
  auto flush = [&](std::size_t end) {
    if (end > run) out += FilterRun(html.substr(run, end - run), words_, present);
  };
  while (i < html.size()) {
    std::size_t end = std::string_view::npos;
    if (html[i] == '<') end = TagEnd(html, i);
    else if (html[i] == '&') end = EntityEnd(html, i);
    if (end == std::string_view::npos) {
      i += std::max<std::size_t>(1, GbkCharSize(html, i));
      continue;
    }
    flush(i);
    out.append(html.substr(i, end - i));
    run = i = end;
  }
  flush(html.size());
  return out;
}

}  // namespace rk
