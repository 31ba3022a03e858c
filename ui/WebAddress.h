// Web addresses of the web pane: parsing, resolution of links against the page address, the host
// rule for pictures. Addresses are GBK bytes as they appear in pages; nothing is decoded.
#pragma once
#include <string>
#include <string_view>

namespace rk::ui {

struct WebAddress {
  std::string scheme;     // lower case, without ':'
  std::string authority;  // "host[:port]" as written, empty when none
  std::string host;       // lower case, without port or user part
  int port = 0;           // the explicit or default port; 0 when none is known
  std::string path;       // "/..." (at least "/" for http(s))
  std::string query;      // with '?', empty when none
  std::string fragment;   // with '#', empty when none
};

// False when text has no scheme or, for http(s), no host or a bad port.
bool ParseWebAddress(std::string_view text, WebAddress& out);
std::string FormatWebAddress(const WebAddress& a);
bool IsHttpAddress(std::string_view text);

// href resolved against the page address base (an http(s) address): absolute addresses of any
// scheme stay as written (trimmed), the rest are merged with dot segments removed. Empty when base
// is not http(s) and href is relative.
std::string ResolveLink(std::string_view base, std::string_view href);

// True when address is http(s) on the same scheme, host and port as page (pictures come only from
// the page's own host).
bool SameOrigin(std::string_view page, std::string_view address);

// address without its fragment and query (the target of a GET form).
std::string WithoutQuery(std::string_view address);

}  // namespace rk::ui
