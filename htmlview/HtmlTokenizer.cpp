/*
 * Cuts markup into a flat run of tokens, one per call to Next, taking malformed input as text,
 * comments or junk attributes. Next looks at the character under pos_ and either hands over to
 * ReadTag or cuts the comment or text itself, leaving pos_ behind what was consumed. After a
 * raw-text start tag, ReadTag stores its name in rawEnd_, and the following Next has ReadRawText
 * take the content up to the matching end tag. Ordinary text and attribute values pass through
 * DecodeEntities.
 */
#include "htmlview/HtmlTokenizer.h"

namespace rk::html {

namespace {
bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }
bool IsAsciiAlpha(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsAlnum(char16_t c) { return IsAsciiAlpha(c) || (c >= u'0' && c <= u'9'); }

void AppendCodePoint(std::u16string& out, unsigned long cp) {
  // Zero, surrogates and values above 0x10FFFF become U+FFFD, so a numeric entity cannot put a NUL
  // or half a pair into the text. Above 0xFFFF a pair is written: 0x1F600 less 0x10000 is 0xF600,
  // giving 0xD83D and 0xDE00.
  if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = 0xFFFD;
  if (cp >= 0x10000) {
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (cp >> 10));
    out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  } else {
    out += static_cast<char16_t>(cp);
  }
}

struct Named {
  std::u16string_view name;
  char16_t value;
};
constexpr Named kNamed[] = {{u"lt", u'<'},   {u"gt", u'>'},     {u"quot", u'"'}, {u"amp", u'&'},
                            {u"nbsp", 0xA0}, {u"apos", u'\''}, {u"copy", 0xA9}, {u"reg", 0xAE},
                            {u"middot", 0xB7}, {u"times", 0xD7}};
}  // namespace

std::u16string DecodeEntities(std::u16string_view s) {
  std::u16string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    char16_t c = s[i];
    if (c != u'&') {
      out += c;
      ++i;
      continue;
    }
    size_t j = i + 1;
    if (j < s.size() && s[j] == u'#') {
      ++j;
      bool hex = j < s.size() && (s[j] == u'x' || s[j] == u'X');
      if (hex) ++j;
      size_t start = j;
      unsigned long cp = 0;
      // Eight digits at most, so that even hex FFFFFFFF fits a 32-bit unsigned long without
      // wrapping.
      while (j < s.size() && j - start < 8) {
        char16_t d = s[j];
        int v = -1;
        if (d >= u'0' && d <= u'9') v = d - u'0';
        else if (hex && d >= u'a' && d <= u'f') v = d - u'a' + 10;
        else if (hex && d >= u'A' && d <= u'F') v = d - u'A' + 10;
        if (v < 0) break;
        cp = cp * (hex ? 16 : 10) + static_cast<unsigned long>(v);
        ++j;
      }
      if (j == start) {  // "&#" without digits stays as written
        out += c;
        ++i;
        continue;
      }
      while (j < s.size() && j - start < 16 && ((s[j] >= u'0' && s[j] <= u'9') || (hex && IsAlnum(s[j])))) {
        cp = 0x110000;  // too long: out of range
        ++j;
      }
      if (j < s.size() && s[j] == u';') ++j;
      AppendCodePoint(out, cp);
      i = j;
      continue;
    }
    size_t start = j;
    while (j < s.size() && j - start < 8 && IsAlnum(s[j])) ++j;
    std::u16string_view word = s.substr(start, j - start);
    // Longest known name that begins the word; the five common ones also count without ';'.
    const Named* best = nullptr;
    for (const auto& n : kNamed)
      if (word.substr(0, n.name.size()) == n.name && (!best || n.name.size() > best->name.size())) best = &n;
    // Counts from the end of the matched name, not of the word: "&ltb" gives "<b", while "&copyb"
    // stays as written because that name needs its ';'.
    size_t after = best ? start + best->name.size() : 0;
    bool semi = best && after < s.size() && s[after] == u';';
    bool legacy = best && best->name.size() <= 4 && best->name != u"apos" && best->name != u"copy";
    if (best && (semi || legacy)) {
      out += best->value;
      i = after + (semi ? 1 : 0);
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

std::u16string DecodeUtf8(std::string_view b) {
  std::u16string out;
  out.reserve(b.size());
  size_t i = 0;
  while (i < b.size()) {
    unsigned char c = static_cast<unsigned char>(b[i]);
    // n is the number of continuation bytes the lead byte announces; 9 marks a byte that cannot
    // start a character. E4 BD A0 has n = 2 and builds 4, 0x13D, then 0x4F60.
    size_t n = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 9;
    unsigned long cp = n == 0 ? c : n == 1 ? (c & 0x1Fu) : n == 2 ? (c & 0x0Fu) : (c & 0x07u);
    bool ok = n != 9 && i + n < b.size();
    for (size_t k = 1; ok && k <= n; ++k) {
      unsigned char t = static_cast<unsigned char>(b[i + k]);
      if ((t & 0xC0) != 0x80) ok = false;
      else cp = (cp << 6) | (t & 0x3F);
    }
    // Gives up one byte only, so decoding resumes at the next: E4 41 yields U+FFFD and then 'A'.
    if (!ok) {
      out += u'\xFFFD';
      ++i;
      continue;
    }
    AppendCodePoint(out, cp);
    i += n + 1;
  }
  return out;
}

bool HtmlTokenizer::Next(Token& t) {
  // A caller may reuse one token, so nothing of the last may remain. End also tells Next below
  // that ReadRawText found no content.
  t.kind = Token::End;
  t.name.clear();
  t.attrs.clear();
  t.selfClosing = false;
  t.raw = false;
  t.text.clear();
  if (pos_ >= in_.size()) return false;
  if (!rawEnd_.empty()) {
    ReadRawText(t);
    if (t.kind != Token::End) return true;
  }
  if (pos_ >= in_.size()) return false;
  char16_t c = in_[pos_];
  if (c == u'<' && pos_ + 1 < in_.size()) {
    char16_t d = in_[pos_ + 1];
    if (IsAsciiAlpha(d)) {
      ReadTag(t, false);
      return true;
    }
    if (d == u'/' && pos_ + 2 < in_.size() && IsAsciiAlpha(in_[pos_ + 2])) {
      ReadTag(t, true);
      return true;
    }
    // "</3>" becomes a comment holding "3", while "</>" falls through to text.
    if (d == u'!' || d == u'?' || (d == u'/' && pos_ + 2 < in_.size() && in_[pos_ + 2] != u'>')) {
      t.kind = Token::Comment;
      if (in_.substr(pos_, 4) == u"<!--") {
        size_t end = in_.find(u"-->", pos_ + 4);
        size_t stop = end == std::u16string_view::npos ? in_.size() : end;
        t.text = std::u16string(in_.substr(pos_ + 4, stop - (pos_ + 4)));
        pos_ = end == std::u16string_view::npos ? in_.size() : end + 3;
      } else {
        size_t end = in_.find(u'>', pos_ + 2);
        size_t stop = end == std::u16string_view::npos ? in_.size() : end;
        t.text = std::u16string(in_.substr(pos_ + 2, stop - (pos_ + 2)));
        pos_ = end == std::u16string_view::npos ? in_.size() : end + 1;
      }
      return true;
    }
  }
  // Text up to the next '<' that can open markup.
  size_t start = pos_;
  // Starts past the first character, so a '<' that opens nothing is taken as text and the call
  // still advances. Text tokens can follow one another: "x</>y" comes as "x" and "</>y".
  size_t i = pos_ + 1;
  while (i < in_.size()) {
    if (in_[i] == u'<' && i + 1 < in_.size()) {
      char16_t d = in_[i + 1];
      if (IsAsciiAlpha(d) || d == u'/' || d == u'!' || d == u'?') break;
    }
    ++i;
  }
  pos_ = i;
  t.kind = Token::Text;
  t.text = DecodeEntities(in_.substr(start, i - start));
  return true;
}

// Leaves the end tag at pos_ for Next to read as an ordinary tag. A longer name such as
// "</styles>" does not end STYLE.
void HtmlTokenizer::ReadRawText(Token& t) {
  // Raw text ends at "</name" followed by a space, '/' or '>' (any case), or at the end.
  size_t i = pos_;
  size_t n = rawEnd_.size();
  size_t end = in_.size();
  while (i + 1 < in_.size()) {
    size_t lt = in_.find(u"</", i);
    if (lt == std::u16string_view::npos) break;
    if (lt + 2 + n <= in_.size() && EqualsNoCase(in_.substr(lt + 2, n), rawEnd_) &&
        (lt + 2 + n == in_.size() || IsSpace(in_[lt + 2 + n]) || in_[lt + 2 + n] == u'>' ||
         in_[lt + 2 + n] == u'/')) {
      end = lt;
      break;
    }
    i = lt + 2;
  }
  // Must be worked out before rawEnd_ is cleared. Script and style content keeps "&lt;" as typed.
  bool decode = rawEnd_ == u"title" || rawEnd_ == u"textarea";
  rawEnd_.clear();
  // With no content, as in "<script></script>", pos_ stays and the kind remains End, so the same
  // Next call goes on to the end tag.
  if (end > pos_) {
    t.kind = Token::Text;
    t.raw = true;
    auto raw = in_.substr(pos_, end - pos_);
    t.text = decode ? DecodeEntities(raw) : std::u16string(raw);
    pos_ = end;
  }
}

// A tag cut off by the end of the input is still delivered. End tags run through the same
// attribute parsing, so a '>' inside a quoted value does not end them early, but their attributes
// are dropped.
void HtmlTokenizer::ReadTag(Token& t, bool end) {
  t.kind = end ? Token::EndTag : Token::StartTag;
  size_t i = pos_ + (end ? 2 : 1);
  size_t start = i;
  while (i < in_.size() && !IsSpace(in_[i]) && in_[i] != u'/' && in_[i] != u'>') ++i;
  t.name = AsciiLower(in_.substr(start, i - start));
  // Attributes, tolerating junk: anything that is not a separator starts a name.
  while (i < in_.size()) {
    char16_t c = in_[i];
    if (c == u'>') {
      ++i;
      break;
    }
    if (IsSpace(c)) {
      ++i;
      continue;
    }
    if (c == u'/') {
      // Other slashes between attributes merely separate. An unquoted value keeps its slashes, so
      // "<a href=x/>" has the value "x/" and is not self-closing.
      if (i + 1 < in_.size() && in_[i + 1] == u'>') t.selfClosing = true;
      ++i;
      continue;
    }
    size_t ns = i;
    ++i;  // the first character may be '=' or a quote: junk names are kept as they are
    while (i < in_.size() && !IsSpace(in_[i]) && in_[i] != u'/' && in_[i] != u'>' && in_[i] != u'=') ++i;
    std::u16string name = AsciiLower(in_.substr(ns, i - ns));
    // j looks past blanks for '='; without one, i still stands right after the name and the value
    // stays empty.
    size_t j = i;
    while (j < in_.size() && IsSpace(in_[j])) ++j;
    std::u16string value;
    if (j < in_.size() && in_[j] == u'=') {
      ++j;
      while (j < in_.size() && IsSpace(in_[j])) ++j;
      if (j < in_.size() && (in_[j] == u'"' || in_[j] == u'\'')) {
        char16_t q = in_[j];
        size_t close = in_.find(q, j + 1);
        size_t stop = close == std::u16string_view::npos ? in_.size() : close;
        value = DecodeEntities(in_.substr(j + 1, stop - (j + 1)));
        i = close == std::u16string_view::npos ? in_.size() : close + 1;
      } else {
        size_t vs = j;
        while (j < in_.size() && !IsSpace(in_[j]) && in_[j] != u'>') ++j;
        value = DecodeEntities(in_.substr(vs, j - vs));
        i = j;
      }
    }
    if (end) continue;
    bool dup = false;
    for (const auto& a : t.attrs) dup = dup || a.name == name;
    // The first of equal names wins. The limit also bounds the duplicate scan above.
    if (!dup && t.attrs.size() < 64) t.attrs.push_back({std::move(name), std::move(value)});
  }
  pos_ = i;
  // Applies to self-closing tags too; ReadRawText compares this name with lower-case literals.
  if (!end && (t.name == u"script" || t.name == u"style" || t.name == u"title" || t.name == u"textarea"))
    rawEnd_ = t.name;
}

}  // namespace rk::html
