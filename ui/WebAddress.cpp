/*
 * Splits addresses into their parts, puts them together again and resolves links against a page.
 * Resolution, origin comparison and query removal all go through ParseWebAddress, and those that
 * return an address rebuild it with FormatWebAddress. The parser keeps the authority as written
 * for output and a lowered host with a numeric port for comparison. The functions share no state,
 * so calls need no order.
 */
#include "ui/WebAddress.h"

#include <vector>

namespace rk::ui {
namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The casts matter where char is signed: GBK bytes from 0x80 up would be negative there and be
// trimmed as blanks.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

// Length of a scheme prefix ("http" in "http:...") or 0.
size_t SchemeLength(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    char c = s[i];
    bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    if (c == ':') return i;
    // The first character must be a letter, and a '/', '?' or '#' before the colon ends the
    // search, so "a/b:c" counts as relative.
    if (!(alpha || (i > 0 && other))) return 0;
    ++i;
  }
  return 0;
}

// Works on segments: "/a/b/../c" gives "", "a", "b", then ".." drops "b" and "c" follows, which
// joins to "/a/c".
std::string RemoveDots(std::string_view path) {
  std::vector<std::string_view> out;
  size_t at = 0;
  bool trailing = false;
  // The <= lets a path that ends in '/' yield a last empty segment, so "/a/" keeps its slash.
  while (at <= path.size()) {
    size_t slash = path.find('/', at);
    std::string_view seg = path.substr(at, slash == std::string_view::npos ? std::string_view::npos : slash - at);
    bool last = slash == std::string_view::npos;
    if (seg == "..") {
      // The first entry is the empty segment before the leading slash; surplus ".." segments must
      // not remove it.
      if (out.size() > 1) out.pop_back();
      trailing = true;
    } else if (seg == ".") {
      trailing = true;
    } else {
      out.push_back(seg);
      trailing = false;
    }
    if (last) break;
    at = slash + 1;
  }
  std::string r;
  for (size_t i = 0; i < out.size(); ++i) {
    if (i) r += '/';
    r += out[i];
  }
  if (trailing && (r.empty() || r.back() != '/')) r += '/';
  if (r.empty() || r[0] != '/') r.insert(r.begin(), '/');
  return r;
}

}  // namespace

bool ParseWebAddress(std::string_view text, WebAddress& out) {
  // Parts of an earlier parse are cleared first. After a false return out may still be partly
  // filled.
  out = {};
  text = Trim(text);
  size_t n = SchemeLength(text);
  if (n == 0) return false;
  for (size_t i = 0; i < n; ++i) out.scheme += Lower(text[i]);
  std::string_view rest = text.substr(n + 1);
  // The fragment goes first because it may itself contain '?', which must not start a query.
  if (size_t h = rest.find('#'); h != std::string_view::npos) {
    out.fragment = std::string(rest.substr(h));
    rest = rest.substr(0, h);
  }
  if (size_t q = rest.find('?'); q != std::string_view::npos) {
    out.query = std::string(rest.substr(q));
    rest = rest.substr(0, q);
  }
  if (rest.substr(0, 2) == "//") {
    rest.remove_prefix(2);
    size_t end = rest.find('/');
    std::string_view auth = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    out.authority = std::string(auth);
    if (size_t at = auth.rfind('@'); at != std::string_view::npos) auth = auth.substr(at + 1);
    std::string_view host = auth, port;
    // A bracketed host contains colons of its own, so a port is looked for only after the ']'.
    if (!auth.empty() && auth[0] == '[') {
      size_t close = auth.find(']');
      if (close == std::string_view::npos) return false;
      host = auth.substr(0, close + 1);
      if (close + 1 < auth.size()) {
        if (auth[close + 1] != ':') return false;
        port = auth.substr(close + 2);
      }
    } else if (size_t colon = auth.find(':'); colon != std::string_view::npos) {
      host = auth.substr(0, colon);
      port = auth.substr(colon + 1);
    }
    for (char c : host) out.host += Lower(c);
    if (!port.empty()) {
      // Five digits keep p at 99999 or less, so the sum cannot overflow before the range check.
      if (port.size() > 5) return false;
      int p = 0;
      for (char c : port) {
        if (c < '0' || c > '9') return false;
        p = p * 10 + (c - '0');
      }
      if (p < 1 || p > 65535) return false;
      out.port = p;
    }
  }
  out.path = std::string(rest);
  const bool http = out.scheme == "http" || out.scheme == "https";
  if (http) {
    if (out.host.empty()) return false;
    if (out.port == 0) out.port = out.scheme == "http" ? 80 : 443;
    if (out.path.empty()) out.path = "/";
  }
  return true;
}

std::string FormatWebAddress(const WebAddress& a) {
  std::string s = a.scheme + ":";
  if (!a.authority.empty() || a.scheme == "http" || a.scheme == "https") s += "//" + a.authority;
  return s + a.path + a.query + a.fragment;
}

bool IsHttpAddress(std::string_view text) {
  WebAddress a;
  return ParseWebAddress(text, a) && (a.scheme == "http" || a.scheme == "https");
}

std::string ResolveLink(std::string_view base, std::string_view href) {
  href = Trim(href);
  if (SchemeLength(href) > 0) return std::string(href);
  WebAddress b;
  if (!ParseWebAddress(base, b) || (b.scheme != "http" && b.scheme != "https")) return {};
  WebAddress r = b;
  r.fragment.clear();
  if (href.empty()) return FormatWebAddress(r);
  std::string_view frag, query, path = href;
  if (size_t h = path.find('#'); h != std::string_view::npos) {
    frag = path.substr(h);
    path = path.substr(0, h);
  }
  if (size_t q = path.find('?'); q != std::string_view::npos) {
    query = path.substr(q);
    path = path.substr(0, q);
  }
  // Only the scheme comes from the page here; host, port, path and query are those of href.
  if (path.substr(0, 2) == "//") {
    std::string full = b.scheme + ":" + std::string(href);
    WebAddress x;
    if (!ParseWebAddress(full, x)) return {};
    x.path = RemoveDots(x.path);
    return FormatWebAddress(x);
  }
  // "?q" replaces the query and "#f" keeps it; both stay on the page's path.
  if (path.empty()) {
    if (!query.empty()) r.query = std::string(query);
  } else {
    std::string merged;
    if (path[0] == '/') {
      merged = std::string(path);
    } else {
      size_t slash = b.path.rfind('/');
      merged = b.path.substr(0, slash == std::string::npos ? 0 : slash + 1) + std::string(path);
    }
    r.path = RemoveDots(merged);
    r.query = std::string(query);
  }
  r.fragment = std::string(frag);
  return FormatWebAddress(r);
}

bool SameOrigin(std::string_view page, std::string_view address) {
  WebAddress a, b;
  if (!ParseWebAddress(page, a) || !ParseWebAddress(address, b)) return false;
  // Checking one side is enough, since the schemes must also be equal.
  if (a.scheme != "http" && a.scheme != "https") return false;
  return a.scheme == b.scheme && a.host == b.host && a.port == b.port;
}

std::string WithoutQuery(std::string_view address) {
  WebAddress a;
  if (!ParseWebAddress(address, a)) return std::string(address);
  a.query.clear();
  a.fragment.clear();
  return FormatWebAddress(a);
}

}  // namespace rk::ui
