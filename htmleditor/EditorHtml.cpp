// The editor's HTML-in subset: text, the five entities and numeric references, pictures through the
// path rule, BR as a line mark; comments, SCRIPT and STYLE dropped; other tags dropped, their text
// kept; white space one blank. One linear pass over the decoded text.
#include <cstdint>
#include <string>

#include "htmleditor/EditorModel.h"
#include "htmlview/PicturePath.h"
#include "shared/TextCodec.h"

namespace rk::edit {
namespace {

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f'; }
char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

// Only the s side is folded, so word must be given in lower case. A word that would run past the
// end of s is no match.
bool StartsNoCase(std::u16string_view s, std::size_t at, std::u16string_view word) {
  if (at + word.size() > s.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (Lower(s[at + i]) != word[i]) return false;
  return true;
}

// Walks the text with the single cursor i_. Run picks a handler by the character at i_, and each
// handler must leave i_ further on, or the loop would not end. The text and the folder are held by
// view and reference, so both must outlive the parser.
class Parser {
 public:
  Parser(std::u16string_view s, const std::u16string& folder) : s_(s), folder_(folder) {}

  HtmlUnits Run() {
    while (i_ < s_.size()) {
      char16_t c = s_[i_];
      if (c == u'<') Tag();
      else if (c == u'&') Entity();
      else if (IsSpace(c)) Blank();
      else Char(c);
    }
    // Moves the units and paths out, so a parser serves one run.
    return std::move(out_);
  }

 private:
  void Push(char16_t c1, char16_t c2 = 0) { out_.units.push_back({Unit::Char, c1, c2, -1}); }

  // A proper surrogate pair becomes one unit; a lone surrogate or a control character is consumed
  // without leaving one.
  void Char(char16_t c) {
    ++i_;
    if (c >= 0xD800 && c <= 0xDBFF && i_ < s_.size() && s_[i_] >= 0xDC00 && s_[i_] <= 0xDFFF) {
      Push(c, s_[i_++]);
      return;
    }
    if (c < 0x20 || c == 0x7F || (c >= 0xD800 && c <= 0xDFFF)) return;
    Push(c);
  }

  void Blank() {
    while (i_ < s_.size() && IsSpace(s_[i_])) ++i_;
    Push(u' ');
  }

  void Entity() {
    // The names include their semicolon, so "&lt" without it stays text, while "&LT;" is accepted
    // because case is folded.
    static const struct { std::u16string_view name; char16_t c; } kNamed[] = {
        {u"lt;", u'<'}, {u"gt;", u'>'}, {u"amp;", u'&'}, {u"quot;", u'"'}, {u"nbsp;", 0x00A0}};
    for (const auto& e : kNamed)
      if (StartsNoCase(s_, i_ + 1, e.name)) {
        Push(e.c);
        i_ += 1 + e.name.size();
        return;
      }
    if (i_ + 2 < s_.size() && s_[i_ + 1] == u'#') {
      std::size_t j = i_ + 2;
      bool hex = j < s_.size() && (s_[j] == u'x' || s_[j] == u'X');
      if (hex) ++j;
      std::uint32_t v = 0;
      std::size_t start = j;
      // Eight digits at most keep v within 32 bits even in hex (ffffffff). With a ninth digit the
      // ';' test below fails and the reference stays text.
      while (j < s_.size() && j - start < 8) {
        char16_t d = Lower(s_[j]);
        int n = d >= u'0' && d <= u'9' ? d - u'0' : hex && d >= u'a' && d <= u'f' ? d - u'a' + 10 : -1;
        if (n < 0) break;
        v = v * (hex ? 16 : 10) + static_cast<std::uint32_t>(n);
        ++j;
      }
      if (j > start && j < s_.size() && s_[j] == u';' && v > 0 && v <= 0x10FFFF && (v < 0xD800 || v > 0xDFFF)) {
        if (v >= 0x10000) {
          // Splits the code point into a surrogate pair: 0x1F600 leaves 0xF600, whose upper part
          // 0x3D gives 0xD83D and whose low ten bits 0x200 give 0xDE00.
          v -= 0x10000;
          Push(static_cast<char16_t>(0xD800 + (v >> 10)), static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
        } else if (v >= 0x20 && v != 0x7F) {
          Push(static_cast<char16_t>(v));
        }
        // Also reached when a control code was not pushed, so "&#10;" vanishes instead of staying
        // as text.
        i_ = j + 1;
        return;
      }
    }
    Push(u'&');  // an unknown entity stays text
    ++i_;
  }

  // Index just past the tag starting at i_ (quoted values may hold '>'), or the end.
  std::size_t TagEnd() const {
    char16_t quote = 0;
    for (std::size_t j = i_ + 1; j < s_.size(); ++j) {
      if (quote) {
        if (s_[j] == quote) quote = 0;
      } else if (s_[j] == u'"' || s_[j] == u'\'') {
        quote = s_[j];
      } else if (s_[j] == u'>') {
        return j + 1;
      }
    }
    // An unclosed tag or quoted value takes the rest of the text with it.
    return s_.size();
  }

  // closing is passed without its '>', so "</script >" matches as well; the cursor then goes past
  // the next '>'. Without a closing tag the rest of the text is dropped.
  void SkipPast(std::u16string_view closing) {
    for (std::size_t j = i_; j + closing.size() <= s_.size(); ++j)
      if (StartsNoCase(s_, j, closing)) {
        i_ = j + closing.size();
        std::size_t gt = s_.find(u'>', i_);
        i_ = gt == std::u16string_view::npos ? s_.size() : gt + 1;
        return;
      }
    i_ = s_.size();
  }

  void Tag() {
    if (StartsNoCase(s_, i_, u"<!--")) {
      // The search starts after the opening four characters, so the dashes of "<!-->" do not close
      // the comment they open.
      std::size_t end = s_.find(u"-->", i_ + 4);
      i_ = end == std::u16string_view::npos ? s_.size() : end + 3;
      return;
    }
    std::size_t end = TagEnd();
    // Cuts off the '>' only where there is one: "<br" at the very end of the text still gives the
    // name "br".
    const std::size_t inner = end > i_ + 1 && s_[end - 1] == u'>' ? end - 1 : end;
    std::u16string_view tag = s_.substr(i_ + 1, inner - i_ - 1);
    // The cursor has to pass the tag before the name is acted on, because SkipPast searches from
    // i_.
    i_ = end;
    std::size_t n = 0;
    // '/' counts as part of the name, so "</script>" reads as "/script" and does not start another
    // skip, and "<br/>" reads as "br/".
    auto nameChar = [](char16_t c) {
      return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'/';
    };
    while (n < tag.size() && nameChar(tag[n])) ++n;
    std::u16string name;
    for (char16_t c : tag.substr(0, n)) name += Lower(c);
    if (name == u"script" || name == u"style") {
      SkipPast(name == u"script" ? u"</script" : u"</style");
    } else if (name == u"br" || name == u"br/") {
      out_.units.push_back({Unit::Mark});
    } else if (name == u"img") {
      Picture(tag.substr(n));
    }
  }

  void Picture(std::u16string_view attrs) {
    for (std::size_t j = 0; j + 3 <= attrs.size(); ++j) {
      // src counts only at the start or after white space, so "data-src" is passed over. A src
      // without '=' does not end the search either.
      if (!StartsNoCase(attrs, j, u"src") || (j > 0 && !IsSpace(attrs[j - 1]))) continue;
      std::size_t k = j + 3;
      while (k < attrs.size() && IsSpace(attrs[k])) ++k;
      if (k >= attrs.size() || attrs[k] != u'=') continue;
      ++k;
      while (k < attrs.size() && IsSpace(attrs[k])) ++k;
      std::u16string value;
      if (k < attrs.size() && (attrs[k] == u'"' || attrs[k] == u'\'')) {
        char16_t q = attrs[k++];
        std::size_t e = attrs.find(q, k);
        value = attrs.substr(k, e == std::u16string_view::npos ? std::u16string_view::npos : e - k);
      } else {
        // Unquoted: up to white space ("file:///C:/..." keeps its slashes); a last '/' closes the tag.
        std::size_t e = k;
        while (e < attrs.size() && !IsSpace(attrs[e])) ++e;
        value = attrs.substr(k, e - k);
        if (e == attrs.size() && !value.empty() && value.back() == u'/') value.pop_back();
      }
      // Doubled backslashes, as the formatter's templates write them, name the same file.
      std::u16string single;
      // A run of any length shrinks to one backslash: "C:\\\\a.gif" becomes "C:\a.gif".
      for (char16_t c : value)
        if (!(c == u'\\' && !single.empty() && single.back() == u'\\')) single += c;
      std::u16string path;
      if (!folder_.empty() && html::AllowedPicturePath(single, folder_, path)) {
        // The path goes in first, so the unit's index is the new size less one. These indexes
        // count into this result's own list; EditorModel::Insert renumbers them.
        out_.paths.push_back(std::move(path));
        out_.units.push_back({Unit::Picture, 0, 0, static_cast<int>(out_.paths.size()) - 1});
      }
      // The first src with a '=' decides, even when its path was refused.
      return;
    }
  }

  std::u16string_view s_;
  const std::u16string& folder_;
  std::size_t i_ = 0;
  HtmlUnits out_;
};

}  // namespace

HtmlUnits ParseEditorHtml(std::string_view gbkHtml, const std::u16string& programFolder) {
  // Needs to be a named local, since the parser keeps only a view of it.
  std::u16string text = GbkToUtf16(gbkHtml);
  return Parser(text, programFolder).Run();
}

}  // namespace rk::edit
