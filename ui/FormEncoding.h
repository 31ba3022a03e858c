// Submission of page forms: application/x-www-form-urlencoded in the page's charset, and the page's
// charset from the response header or the page's own declaration.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rk::ui {

enum class PageCharset { Gbk, Utf8 };

// Percent-encodes bytes for a form body or query: letters, digits and "*-._" stay, space is '+'.
std::string FormUrlEncode(std::string_view bytes);
// name=value pairs (GBK) joined with '&', each converted to charset before encoding.
std::string EncodeFormFields(const std::vector<std::pair<std::string, std::string>>& fields, PageCharset charset);

struct FormRequest {
  std::string url;
  bool post = false;
  std::string body;  // POST only
};
// action (resolved already) with method "get"/"post" (any case; anything else is GET).
FormRequest BuildFormRequest(std::string_view action, std::string_view method, const std::string& encoded);

// The charset named by a Content-Type value ("text/html; charset=utf-8"); empty when none.
std::string CharsetOfContentType(std::string_view contentType);
// The charset a page declares in a meta tag within its first 4096 bytes; empty when none.
std::string DeclaredCharset(std::string_view page);
// The header's charset, else the declared one, else GBK.
PageCharset ChooseCharset(std::string_view headerCharset, std::string_view page);

}  // namespace rk::ui
