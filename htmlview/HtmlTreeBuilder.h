// Builds the document tree from tokens, leniently as a browser does: implied cell and row ends,
// stray end tags ignored, open tags closed at the end, nesting bounded.
#pragma once
#include <cstddef>
#include <string_view>

#include "htmlview/HtmlDom.h"

namespace rk::html {

// Elements deeper than this are dropped (their text is kept); layout recursion stays bounded.
constexpr int kMaxDepth = 96;
// Attributes that repeated HTML and BODY tags may add to the element in all.
constexpr size_t kMaxMergedAttributes = 64;

// A whole page into html, whose first two children become HEAD and BODY (created when missing). The
// page is built aside and swapped in: when parsing fails (out of memory), html is left as it was.
void ParsePage(std::u16string_view text, Node& html, Node*& head, Node*& body);

// A fragment appended to parent in body context.
void ParseFragment(std::u16string_view text, Node& parent);

}  // namespace rk::html
