/*
 * Rebuilds incoming HTML piece by piece instead of editing it in place. SanitizePeerHtml copies
 * text up to the next '<', lets ParseTag read the tag, and then either writes it anew through
 * RenderTag or shows it as text. A stack of open element names drives the closing tags, so the
 * result is balanced even when the input is not. The byte-wise scan suits GBK because the
 * delimiters it looks for lie below 0x40, outside the trail byte range.
 */
#include "shared/HtmlSanitizer.h"

#include <vector>

#include "shared/GbkText.h"

namespace rk {
namespace {

constexpr std::size_t kMaxDepth = 32;

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }
bool IsNameChar(char c) { return IsAlpha(c) || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == ':'; }

// Lowers ASCII letters byte by byte, which can also alter a GBK trail byte in 0x41..0x5A. The
// copies therefore serve for comparison and for element names, which are plain ASCII.
std::string LowerCopy(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = Lower(c);
  return out;
}

struct Attr {
  std::string name;  // as written
  std::string value;
  bool hasValue = false;
};

struct Tag {
  bool closing = false;
  std::string name;  // as written
  std::vector<Attr> attrs;
  std::size_t end = 0;  // index after '>'
};

// Parses the tag that starts at html[pos] == '<'. False when it is not a complete tag.
bool ParseTag(std::string_view h, std::size_t pos, Tag& tag) {
  // On failure the tag may be partly filled, so the caller must pass a fresh Tag and ignore it
  // when the result is false.
  std::size_t i = pos + 1;
  if (i < h.size() && h[i] == '/') {
    tag.closing = true;
    ++i;
  }
  if (i >= h.size() || !IsAlpha(h[i])) return false;
  std::size_t start = i;
  while (i < h.size() && IsNameChar(h[i])) ++i;
  tag.name.assign(h.substr(start, i - start));
  // Slashes between attributes are skipped like blanks, so <br/> parses as br with no attributes
  // and is written back as <br>.
  for (;;) {
    while (i < h.size() && (IsSpace(h[i]) || h[i] == '/')) ++i;
    if (i >= h.size()) return false;
    if (h[i] == '>') {
      tag.end = i + 1;
      return true;
    }
    if (h[i] == '<') return false;
    Attr a;
    start = i;
    while (i < h.size() && !IsSpace(h[i]) && h[i] != '=' && h[i] != '>' && h[i] != '/' && h[i] != '<') ++i;
    a.name.assign(h.substr(start, i - start));
    if (a.name.empty()) {  // a stray '=' or quote: skip it
      ++i;
      continue;
    }
    // Looks ahead with j so that i stays at the end of the name when no '=' follows; the attribute
    // then has no value.
    std::size_t j = i;
    while (j < h.size() && IsSpace(h[j])) ++j;
    if (j < h.size() && h[j] == '=') {
      i = j + 1;
      while (i < h.size() && IsSpace(h[i])) ++i;
      if (i >= h.size()) return false;
      a.hasValue = true;
      if (h[i] == '"' || h[i] == '\'') {
        char q = h[i];
        // Searching for the matching quote lets a '>' inside a quoted value pass without ending
        // the tag.
        std::size_t close = h.find(q, i + 1);
        if (close == std::string_view::npos) return false;
        a.value.assign(h.substr(i + 1, close - i - 1));
        i = close + 1;
      } else {
        start = i;
        while (i < h.size() && !IsSpace(h[i]) && h[i] != '>' && h[i] != '<') ++i;
        a.value.assign(h.substr(start, i - start));
      }
    }
    if (!tag.closing) tag.attrs.push_back(std::move(a));
  }
}

bool IsAllowedElement(const std::string& lower, HtmlSource source) {
  static const char* const kAllowed[] = {"font", "b", "i", "u", "br", "p", "span"};
  for (const char* n : kAllowed)
    if (lower == n) return true;
  return source == HtmlSource::Server && lower == "a";
}

bool IsSafeClass(std::string_view v) {
  for (char c : v)
    if (!(IsNameChar(c) || c == ' ')) return false;
  return true;
}

bool IsWebAddress(std::string_view v) {
  std::size_t i = 0;
  while (i < v.size() && IsSpace(v[i])) ++i;
  std::string lower = LowerCopy(v.substr(i));
  return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

// Escapes for a double-quoted attribute, which is how RenderTag writes each value whatever quoting
// came in. An '&' is left alone, so existing entities keep their meaning.
std::string AttrValue(std::string_view v) {
  std::string out;
  for (char c : v) {
    if (c == '"') out += "&quot;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}

// The kept form of an allowed tag; false when an A tag has no acceptable address.
bool RenderTag(const Tag& tag, const std::string& lower, std::string& out) {
  out += '<';
  if (tag.closing) out += '/';
  out += tag.name;
  bool isLink = lower == "a";
  bool hasHref = false;
  for (const Attr& a : tag.attrs) {
    if (!a.hasValue) continue;
    std::string n = LowerCopy(a.name);
    bool keep = false;
    if (isLink) {
      // A refused href is dropped here, and hasHref then makes the function return false. With
      // several, the last one decides.
      if (n == "href") keep = hasHref = IsWebAddress(a.value);
      else keep = n == "target" || n == "title";
    } else if (n == "style") {
      keep = IsSafeInlineCss(a.value);
    } else if (n == "class") {
      keep = IsSafeClass(a.value);
    } else {
      keep = n == "color" || n == "face" || n == "size";
    }
    if (!keep) continue;
    out += ' ';
    out += a.name;
    out += "=\"";
    out += AttrValue(a.value);
    out += '"';
  }
  out += '>';
  return !isLink || tag.closing || hasHref;
}

void AppendAsText(std::string_view raw, std::string& out) {
  for (char c : raw) {
    if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
}

}  // namespace

bool IsSafeInlineCss(std::string_view css) {
  std::string squeezed;
  for (char c : css) {
    // Entities and escapes could spell what the checks below look for.
    if (c == '"' || c == '\'' || c == '<' || c == '>' || c == '\\' || c == '&') return false;
    // Blanks are removed and letters lowered before the search, so "URL (" is found as "url(".
    if (!IsSpace(c)) squeezed += Lower(c);
  }
  return squeezed.find("url(") == std::string::npos && squeezed.find("expression(") == std::string::npos &&
         squeezed.find("/*") == std::string::npos;
}

std::string SanitizePeerHtml(std::string_view input, HtmlSource source) {
  // Normalizing comes first so that a lone lead byte cannot absorb a quote or bracket written
  // after it. The copy must outlive the loop because raw is a view into it.
  const std::string html = GbkNormalize(input);
  std::string out;
  out.reserve(html.size() + 16);
  std::vector<std::string> open;  // lower-case names of the elements left open
  std::size_t i = 0;
  while (i < html.size()) {
    std::size_t lt = html.find('<', i);
    if (lt == std::string::npos) {
      AppendAsText(std::string_view(html).substr(i), out);
      break;
    }
    AppendAsText(std::string_view(html).substr(i, lt - i), out);
    Tag tag;
    if (!ParseTag(html, lt, tag)) {
      // Only the '<' is turned into text; scanning resumes right after it, so a complete tag
      // further on is still recognized.
      out += "&lt;";
      i = lt + 1;
      continue;
    }
    std::string_view raw = std::string_view(html).substr(lt, tag.end - lt);
    i = tag.end;
    std::string lower = LowerCopy(tag.name);
    if (!IsAllowedElement(lower, source)) {
      AppendAsText(raw, out);
      continue;
    }
    if (tag.closing) {
      if (lower == "br") continue;
      // Finds the innermost open element of that name; k is its position counted from 1, and 0
      // means none.
      std::size_t k = open.size();
      while (k > 0 && open[k - 1] != lower) --k;
      if (k == 0) {
        AppendAsText(raw, out);  // nothing of that name is open
        continue;
      }
      // Closes everything nested inside as well: for <b><i>x</B> the loop writes </i></b>, and the
      // last tag is then rewritten as </B>.
      while (open.size() >= k) {
        out += "</" + open.back() + ">";
        open.pop_back();
      }
      // Keep the closing tag as written when it closes the innermost element.
      out.resize(out.size() - (lower.size() + 3));
      out += "</" + tag.name + ">";
      continue;
    }
    // BR has no closing tag and stays off the stack, so it does not count towards the depth.
    if (lower != "br" && open.size() >= kMaxDepth) {
      AppendAsText(raw, out);
      continue;
    }
    // Rendered into its own string because RenderTag may already have written part of a tag when
    // it returns false.
    std::string rendered;
    if (!RenderTag(tag, lower, rendered)) {
      AppendAsText(raw, out);
      continue;
    }
    out += rendered;
    if (lower != "br") open.push_back(lower);
  }
  while (!open.empty()) {
    out += "</" + open.back() + ">";
    open.pop_back();
  }
  return out;
}

}  // namespace rk
