/*
 * Walks the page's tokens once and gathers image sources; the linear duplicate search keeps
 * document order.
 */
#include "ui/WebPictures.h"

#include <algorithm>

#include "htmlview/HtmlTokenizer.h"
#include "shared/TextCodec.h"

namespace rk::ui {

std::vector<std::string> PictureSources(std::u16string_view page, std::size_t limit) {
  std::vector<std::string> out;
  html::HtmlTokenizer tokens(page);
  html::Token t;
  // The limit is tested before Next, so a limit of 0 reads no token.
  while (out.size() < limit && tokens.Next(t)) {
    if (t.kind != html::Token::StartTag || t.name != u"img") continue;
    for (const auto& a : t.attrs) {
      if (a.name != u"src" || a.value.empty()) continue;
      std::string src = Utf16ToGbk(a.value);
      if (std::find(out.begin(), out.end(), src) == out.end()) out.push_back(std::move(src));
      // Only the first non-empty src of a tag counts.
      break;
    }
  }
  return out;
}

}  // namespace rk::ui
