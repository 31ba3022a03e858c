// Lenient HTML tokenizer over UTF-16 text: tags with any junk inside, unquoted values, comments,
// entities, and raw text inside SCRIPT, STYLE, TITLE and TEXTAREA. One pass, no backtracking.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "htmlview/HtmlDom.h"

namespace rk::html {

struct Token {
  enum Kind { Text, StartTag, EndTag, Comment, End };
  Kind kind = End;
  std::u16string name;  // lower-case tag name
  std::vector<Attribute> attrs;
  bool selfClosing = false;
  std::u16string text;  // text (entities decoded) or comment
  bool raw = false;     // Text: the content of a SCRIPT, STYLE, TITLE or TEXTAREA
};

class HtmlTokenizer {
 public:
  explicit HtmlTokenizer(std::u16string_view input) : in_(input) {}
  // Fills token; returns false (kind End) at the end of the input.
  bool Next(Token& token);

 private:
  void ReadTag(Token& token, bool end);
  void ReadRawText(Token& token);
  std::u16string_view in_;
  size_t pos_ = 0;
  std::u16string rawEnd_;  // set after a raw-text start tag
};

// Decodes the entities the view knows (&lt; &gt; &quot; &amp; &nbsp; &apos; and numeric ones);
// anything else stays as written.
std::u16string DecodeEntities(std::u16string_view s);

// Input bytes to UTF-16: GBK, or UTF-8 when asked.
std::u16string DecodeUtf8(std::string_view bytes);

}  // namespace rk::html
