/*
 * Cuts the input into parts, one per call of Next, which looks at the bytes at pos_ and hands over
 * to one scan method. That method fills the part and moves pos_ past what it used, at least one
 * byte, so repeated calls come to an end. Content and attribute values pass through
 * DecodeXmlEntities, while CDATA, comments, instructions and declarations keep their raw text.
 * Start and end tags are not matched with each other here.
 */
#include "client/XmlScanner.h"

#include "client/XmlText.h"
#include "shared/GbkText.h"
#include "shared/TextCodec.h"

namespace rk {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Bytes from 0x80 up are accepted so that a name can begin with a two-byte character. Digits are
// not, so "<3" stays content.
bool IsNameStart(char c) {
  auto b = static_cast<unsigned char>(c);
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || b >= 0x80;
}

// A name ends at a blank or at one of the tag's own delimiters (all below 0x40, so never a trail byte).
bool EndsName(char c) { return IsSpace(c) || c == '/' || c == '>' || c == '=' || c == '<'; }

bool StartsWithNoCase(std::string_view text, std::size_t at, std::string_view prefix) {
  // Needs at <= text.size(); beyond that the unsigned subtraction would wrap and the length test
  // would pass.
  return text.size() - at >= prefix.size() && xmltext::EqualsNoCase(text.substr(at, prefix.size()), prefix);
}

void AppendCodePoint(std::string& out, unsigned long cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
    return;
  }
  std::u16string units;
  if (cp >= 0x10000) {
    // Splits into a surrogate pair: 0x1F600 leaves 0xF600, whose upper bits 0x3D give 0xD83D and
    // whose lower ten bits 0x200 give 0xDE00.
    cp -= 0x10000;
    units.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    units.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  } else {
    units.push_back(static_cast<char16_t>(cp));
  }
  out += Utf16ToGbk(units);
}

// The reference text between '&' and ';' decoded into out; false when it is none we know.
bool DecodeReference(std::string_view ref, std::string& out) {
  static constexpr std::pair<std::string_view, char> kNamed[] = {
      {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
  for (const auto& [name, ch] : kNamed)
    if (ref == name) {
      out.push_back(ch);
      return true;
    }
  // Two characters are the least a numeric reference can have, and the test also keeps ref[1] in
  // range.
  if (ref.size() < 2 || ref[0] != '#') return false;
  bool hex = ref[1] == 'x' || ref[1] == 'X';
  std::string_view digits = ref.substr(hex ? 2 : 1);
  if (digits.empty()) return false;
  unsigned long cp = 0;
  for (char c : digits) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    cp = cp * (hex ? 16 : 10) + static_cast<unsigned long>(d);
    // Tested after each digit, so a long run of digits is refused before cp can overflow.
    if (cp > 0x10FFFF) return false;
  }
  // AppendCodePoint relies on this: a lone surrogate would make its UTF-16 text invalid.
  if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  AppendCodePoint(out, cp);
  return true;
}

}  // namespace

std::string DecodeXmlEntities(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t amp = text.find('&', i);  // '&' and ';' are below 0x40: never trail bytes
    if (amp == std::string_view::npos) break;
    out.append(text.substr(i, amp - i));
    constexpr std::size_t kLongestReference = 10;  // "#x10FFFF" and leading zeros to spare
    // The ';' must be among the 11 bytes after '&'. The short window keeps text with many bare
    // ampersands from being searched to its end for each one.
    std::size_t semi = text.substr(amp + 1, kLongestReference + 1).find(';');
    if (semi != std::string_view::npos && DecodeReference(text.substr(amp + 1, semi), out)) {
      // semi counts from the byte after '&', so 2 more skips both delimiters: for "&lt;" at 0,
      // semi is 2 and i becomes 4. Decoded output is not read again, so "&amp;lt;" gives "&lt;".
      i = amp + semi + 2;
    } else {
      // Only the '&' is passed on, so a reference that follows closely is still found: "&x&lt;"
      // gives "&x<".
      out.push_back('&');
      i = amp + 1;
    }
  }
  out.append(text.substr(i));
  return out;
}

bool XmlScanner::OpensMarkup(std::size_t at) const {
  if (at + 1 >= text_.size()) return false;
  char c = text_[at + 1];
  return c == '/' || c == '!' || c == '?' || IsNameStart(c);
}

bool XmlScanner::Next(XmlPart& part) {
  if (pos_ >= text_.size()) return false;
  // Clears what the caller's last part left behind, attributes above all, since the scan methods
  // only add to them.
  part = XmlPart{};
  if (text_[pos_] != '<' || !OpensMarkup(pos_)) {
    ScanContent(part);
    return true;
  }
  char c = text_[pos_ + 1];
  if (c == '/') {
    ScanEndTag(part);
  } else if (c == '?') {
    ScanUntil(part, XmlPartKind::Instruction, "?>", 2);
    std::size_t n = 0;
    while (n < part.text.size() && !IsSpace(part.text[n])) ++n;
    part.name = part.text.substr(0, n);
    // Must follow ScanUntil, which sets the kind to Instruction. The target name also remains at
    // the start of part.text.
    if (xmltext::EqualsNoCase(part.name, "xml")) part.kind = XmlPartKind::Prolog;
  } else if (c == '!') {
    if (StartsWithNoCase(text_, pos_, "<!--")) ScanUntil(part, XmlPartKind::Comment, "-->", 4);
    else if (StartsWithNoCase(text_, pos_, "<![CDATA[")) ScanUntil(part, XmlPartKind::CData, "]]>", 9);
    else ScanDeclaration(part);
  } else {
    ScanTag(part);
  }
  return true;
}

void XmlScanner::ScanContent(XmlPart& part) {
  // '<' is below 0x40 and never a trail byte; a '<' that opens no markup belongs to the text.
  std::size_t end = pos_ + 1;
  // The search starts one byte after pos_, so a '<' there that opens nothing is consumed too. In
  // "a < b<c>" the '<' at 2 is passed over and the one at 5 ends the content "a < b".
  for (;; ++end) {
    end = text_.find('<', end);
    if (end == std::string_view::npos || OpensMarkup(end)) break;
  }
  if (end == std::string_view::npos) end = text_.size();
  part.kind = XmlPartKind::Content;
  part.text = DecodeXmlEntities(text_.substr(pos_, end - pos_));
  pos_ = end;
}

// skip is the length of the opening mark: for "<!--a-->" at 0 the text starts at 4, the close is
// found at 5 and pos_ becomes 8.
void XmlScanner::ScanUntil(XmlPart& part, XmlPartKind kind, std::string_view close, std::size_t skip) {
  part.kind = kind;
  std::size_t start = pos_ + skip;
  // A plain find would not do for "]]>": ']' can be the trail byte of a GBK character.
  std::size_t end = xmltext::FindAscii(text_, close, start);
  if (end == std::string_view::npos) {
    part.complete = false;
    part.text = text_.substr(start);
    pos_ = text_.size();
    return;
  }
  part.text = text_.substr(start, end - start);
  pos_ = end + close.size();
}

void XmlScanner::ScanDeclaration(XmlPart& part) {
  // <!DOCTYPE ...> and other declarations: brackets of an internal subset nest, quoted texts
  // and comments inside may hold '>' and brackets.
  part.kind = XmlPartKind::DocType;
  std::size_t start = pos_ + 2;
  std::size_t i = start;
  int depth = 0;
  while (i < text_.size()) {
    char c = text_[i];
    if (c == '"' || c == '\'') {
      std::size_t q = text_.find(c, i + 1);
      // An unclosed quote, like an unclosed comment below, makes the rest of the input one
      // incomplete declaration.
      if (q == std::string_view::npos) break;
      i = q + 1;
      continue;
    }
    if (c == '<' && text_.compare(i, 4, "<!--") == 0) {
      std::size_t e = text_.find("-->", i + 4);
      if (e == std::string_view::npos) break;
      i = e + 3;
      continue;
    }
    // In "<!DOCTYPE a [<!ELEMENT b ANY>]>" the first '>' is met at depth 1 and passed over; the
    // last one, at depth 0, ends the part.
    if (c == '[') ++depth;
    else if (c == ']' && depth > 0) --depth;
    else if (c == '>' && depth == 0) {
      part.text = text_.substr(start, i - start);
      pos_ = i + 1;
      return;
    }
    // Steps by whole characters because '[' and ']' also occur as trail bytes and would upset the
    // depth.
    i += GbkCharSize(text_, i);
  }
  part.complete = false;
  part.text = text_.substr(start);
  pos_ = text_.size();
}

void XmlScanner::ScanEndTag(XmlPart& part) {
  part.kind = XmlPartKind::EndTag;
  std::size_t i = pos_ + 2;
  std::size_t nameStart = i;
  while (i < text_.size() && !EndsName(text_[i])) ++i;
  part.name = text_.substr(nameStart, i - nameStart);
  while (i < text_.size() && text_[i] != '>' && text_[i] != '<') ++i;
  // Stopping at '<' saves the next tag: "</a <b>" gives an incomplete end tag a, then the start
  // tag b.
  if (i < text_.size() && text_[i] == '>') {
    pos_ = i + 1;
  } else {
    part.complete = false;
    pos_ = i;
  }
}

void XmlScanner::ScanTag(XmlPart& part) {
  part.kind = XmlPartKind::StartTag;
  std::size_t i = pos_ + 1;
  std::size_t nameStart = i;
  while (i < text_.size() && !EndsName(text_[i])) ++i;
  part.name = text_.substr(nameStart, i - nameStart);
  // Each round takes one attribute or skips one stray byte. An attribute without '=' gets an empty
  // value, and repeated names are all kept.
  for (;;) {
    while (i < text_.size() && IsSpace(text_[i])) ++i;
    if (i >= text_.size() || text_[i] == '<') break;  // cut off: input ends or a new tag begins
    if (text_[i] == '>') {
      pos_ = i + 1;
      return;
    }
    if (text_[i] == '/') {
      if (i + 1 < text_.size() && text_[i + 1] == '>') {
        part.kind = XmlPartKind::EmptyTag;
        pos_ = i + 2;
        return;
      }
      ++i;
      continue;
    }
    std::size_t attrStart = i;
    while (i < text_.size() && !EndsName(text_[i])) ++i;
    if (i == attrStart) {  // a stray '=' where a name belongs
      ++i;
      continue;
    }
    std::string name(text_.substr(attrStart, i - attrStart));
    std::string value;
    while (i < text_.size() && IsSpace(text_[i])) ++i;
    if (i < text_.size() && text_[i] == '=') {
      ++i;
      while (i < text_.size() && IsSpace(text_[i])) ++i;
      if (i < text_.size() && (text_[i] == '"' || text_[i] == '\'')) {
        std::size_t q = text_.find(text_[i], i + 1);  // quotes are below 0x40: never trail bytes
        // Without its closing quote the value has no end, so the attribute is dropped and the rest
        // of the input is used up.
        if (q == std::string_view::npos) {
          i = text_.size();
          break;
        }
        value = DecodeXmlEntities(text_.substr(i + 1, q - i - 1));
        i = q + 1;
      } else {
        // An unquoted value may contain '/': <a b=1/> is a start tag whose b is "1/", not an empty
        // tag.
        std::size_t v = i;
        while (i < text_.size() && !IsSpace(text_[i]) && text_[i] != '>' && text_[i] != '<') ++i;
        value = DecodeXmlEntities(text_.substr(v, i - v));
      }
    }
    part.attributes.emplace_back(std::move(name), std::move(value));
  }
  part.complete = false;
  pos_ = i;
}

}  // namespace rk
