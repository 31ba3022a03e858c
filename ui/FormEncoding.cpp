/*
 * Turns form fields into an encoded GET or POST request and works out which charset to encode them
 * in. ChooseCharset decides from the header or the page, EncodeFormFields converts and escapes the
 * pairs, and BuildFormRequest places the result in the URL or the body. Charset names are compared
 * in lower case throughout.
 */
#include "ui/FormEncoding.h"

#include "shared/TextCodec.h"
#include "ui/WebAddress.h"

namespace rk::ui {
namespace {

std::string LowerAscii(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

// Expects lower-case text with at pointing to "charset". Blanks and an opening quote are skipped,
// so charset = "gbk" gives gbk; without '=' the result is empty. The name ends at the first other
// character or at 40.
std::string CharsetAfter(std::string_view lower, size_t at) {
  at += 7;  // "charset"
  while (at < lower.size() && (lower[at] == ' ' || lower[at] == '\t')) ++at;
  if (at >= lower.size() || lower[at] != '=') return {};
  ++at;
  while (at < lower.size() && (lower[at] == ' ' || lower[at] == '"' || lower[at] == '\'')) ++at;
  std::string name;
  while (at < lower.size() && name.size() < 40) {
    char c = lower[at++];
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_') name += c;
    else break;
  }
  return name;
}

// The known flag tells a recognised GBK name from the GBK fallback.
PageCharset FromName(std::string_view name, bool& known) {
  known = true;
  if (name == "utf-8" || name == "utf8") return PageCharset::Utf8;
  if (name == "gbk" || name == "gb2312" || name == "gb18030" || name == "cp936" || name == "x-gbk") return PageCharset::Gbk;
  known = false;
  return PageCharset::Gbk;
}

}  // namespace

std::string FormUrlEncode(std::string_view bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 3);
  // The unsigned type matters: a byte above 0x7F would otherwise index kHex with a negative
  // number. For example, "a b&" becomes "a+b%26".
  for (unsigned char c : bytes) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '*' || c == '-' ||
        c == '.' || c == '_') {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string EncodeFormFields(const std::vector<std::pair<std::string, std::string>>& fields, PageCharset charset) {
  std::string out;
  for (const auto& [name, value] : fields) {
    // Even an empty pair adds "=", so a non-empty out means a pair came before.
    if (!out.empty()) out += '&';
    if (charset == PageCharset::Utf8) {
      out += FormUrlEncode(GbkToUtf8(name)) + "=" + FormUrlEncode(GbkToUtf8(value));
    } else {
      out += FormUrlEncode(name) + "=" + FormUrlEncode(value);
    }
  }
  return out;
}

FormRequest BuildFormRequest(std::string_view action, std::string_view method, const std::string& encoded) {
  FormRequest r;
  r.post = LowerAscii(method) == "post";
  if (r.post) {
    std::string a(action);
    // A fragment is not part of what is sent to the server, so it is cut off.
    if (size_t h = a.find('#'); h != std::string::npos) a.erase(h);
    r.url = a;
    r.body = encoded;
  } else {
    r.url = WithoutQuery(action) + "?" + encoded;
  }
  return r;
}

std::string CharsetOfContentType(std::string_view contentType) {
  std::string lower = LowerAscii(contentType);
  size_t at = lower.find("charset");
  return at == std::string::npos ? std::string() : CharsetAfter(lower, at);
}

std::string DeclaredCharset(std::string_view page) {
  std::string lower = LowerAscii(page.substr(0, 4096));
  for (size_t meta = lower.find("<meta"); meta != std::string::npos; meta = lower.find("<meta", meta + 5)) {
    size_t end = lower.find('>', meta);
    // The search stays inside this tag; an unclosed one runs to the end of the examined text.
    std::string_view tag = std::string_view(lower).substr(meta, end == std::string::npos ? std::string::npos : end - meta);
    size_t at = tag.find("charset");
    if (at != std::string_view::npos) {
      std::string name = CharsetAfter(tag, at);
      // A tag with an empty name does not end the search; later meta tags are still tried.
      if (!name.empty()) return name;
    }
  }
  return {};
}

PageCharset ChooseCharset(std::string_view headerCharset, std::string_view page) {
  bool known = false;
  PageCharset c = FromName(LowerAscii(headerCharset), known);
  if (known) return c;
  // Reached for an unrecognised header name as well as for an empty one.
  c = FromName(DeclaredCharset(page), known);
  return known ? c : PageCharset::Gbk;
}

}  // namespace rk::ui
