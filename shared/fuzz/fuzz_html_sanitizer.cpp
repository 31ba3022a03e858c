// Any input: no crash, and what is left is harmless: every tag is one of the allowed elements, no
// attribute is an event handler, no style holds expression( or url(, no link points into the
// client's own schemes, and a link (server texts only) goes to an http or https address.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "shared/HtmlSanitizer.h"

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

struct OutAttr {
  std::string name, value;  // name lower-case, value with its entities decoded
};

// Numeric and the common named entities, as a browser would read an attribute value.
std::string DecodeEntities(const std::string& v) {
  std::string out;
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (v[i] != '&') {
      out += v[i];
      continue;
    }
    std::size_t semi = v.find(';', i);
    std::string name = semi == std::string::npos ? std::string() : v.substr(i + 1, semi - i - 1);
    unsigned long code = 0;
    bool known = true;
    if (name == "quot") code = '"';
    else if (name == "amp") code = '&';
    else if (name == "lt") code = '<';
    else if (name == "gt") code = '>';
    else if (name == "apos") code = '\'';
    else if (name.size() > 1 && name[0] == '#') {
      bool hex = name[1] == 'x' || name[1] == 'X';
      char* end = nullptr;
      code = std::strtoul(name.c_str() + (hex ? 2 : 1), &end, hex ? 16 : 10);
      known = end && *end == 0 && code < 128;
    } else {
      known = false;
    }
    if (!known) {
      out += v[i];
      continue;
    }
    out += static_cast<char>(code);
    i = semi;
  }
  return out;
}

// Reads the tags of the output independently of the sanitizer's own parser.
struct OutTag {
  std::string name;  // lower-case
  bool closing = false;
  std::vector<OutAttr> attrs;
};

bool ReadTags(const std::string& out, std::vector<OutTag>& tags) {
  for (std::size_t p = out.find('<'); p != std::string::npos; p = out.find('<', p + 1)) {
    OutTag tag;
    std::size_t i = p + 1;
    if (i < out.size() && out[i] == '/') {
      tag.closing = true;
      ++i;
    }
    while (i < out.size() && std::isalnum(static_cast<unsigned char>(out[i]))) tag.name += Lower(out[i++]);
    for (;;) {
      while (i < out.size() && (IsSpace(out[i]) || out[i] == '/')) ++i;
      if (i >= out.size()) return false;  // a tag left open swallows what follows
      if (out[i] == '>') break;
      OutAttr a;
      while (i < out.size() && !IsSpace(out[i]) && out[i] != '=' && out[i] != '>') a.name += Lower(out[i++]);
      if (i < out.size() && out[i] == '=') {
        ++i;
        std::string raw;
        if (i < out.size() && (out[i] == '"' || out[i] == '\'')) {
          char q = out[i];
          std::size_t close = out.find(q, i + 1);
          if (close == std::string::npos) return false;
          raw = out.substr(i + 1, close - i - 1);
          i = close + 1;
        } else {
          while (i < out.size() && !IsSpace(out[i]) && out[i] != '>') raw += out[i++];
        }
        a.value = DecodeEntities(raw);
      }
      if (a.name.empty()) return false;
      tag.attrs.push_back(std::move(a));
    }
    tags.push_back(std::move(tag));
    p = i;
  }
  return true;
}

// Lower-case without white space; a style also without its comments, which separate tokens as
// spaces do.
std::string Squeezed(const std::string& v, bool css) {
  std::string out;
  for (char c : v)
    if (!IsSpace(c)) out += Lower(c);
  if (!css) return out;
  for (std::size_t c = out.find("/*"); c != std::string::npos; c = out.find("/*", c)) {
    std::size_t e = out.find("*/", c + 2);
    out.erase(c, e == std::string::npos ? std::string::npos : e + 2 - c);
  }
  return out;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

bool Harmless(const std::string& out, bool links) {
  static const char* const kNames[] = {"font", "b", "i", "u", "br", "p", "span", "a"};
  static const char* const kOwnSchemes[] = {"id:", "rm:", "zb:", "mic:", "mic1:", "javascript:", "vbscript:"};
  std::vector<OutTag> tags;
  if (!ReadTags(out, tags)) return false;
  for (const OutTag& tag : tags) {
    bool known = false;
    for (const char* n : kNames)
      if (tag.name == n && (links || tag.name != "a")) known = true;
    if (!known) return false;
    bool hasHref = false;
    for (const OutAttr& a : tag.attrs) {
      if (StartsWith(a.name, "on")) return false;
      const std::string v = Squeezed(a.value, a.name == "style");
      if (a.name == "style" && (v.find("expression(") != std::string::npos || v.find("url(") != std::string::npos))
        return false;
      if (a.name == "href") {
        for (const char* scheme : kOwnSchemes)
          if (StartsWith(v, scheme)) return false;
        if (tag.name != "a" || !(StartsWith(v, "http://") || StartsWith(v, "https://"))) return false;
        hasHref = true;
      }
      if (a.name == "src" || a.name == "background" || a.name == "dynsrc" || a.name == "lowsrc") return false;
    }
    if (tag.name == "a" && !tag.closing && !hasHref) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string in(reinterpret_cast<const char*>(data), size);
  if (!Harmless(rk::SanitizePeerHtml(in, rk::HtmlSource::Peer), false)) std::abort();
  if (!Harmless(rk::SanitizePeerHtml(in, rk::HtmlSource::Server), true)) std::abort();
  return 0;
}
