#include "client/XMLNode.h"

#include "client/XmlText.h"
#include "shared/GbkText.h"

namespace rk {

std::string XmlEscape(std::string_view text, bool escapeApostrophe, bool escapeQuote) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {  // the escaped characters are below 0x40: never GBK trail bytes
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '\'': escapeApostrophe ? out += "&apos;" : out += c; break;
      case '"': escapeQuote ? out += "&quot;" : out += c; break;
      default: out += c;
    }
  }
  return out;
}

void TXMLCData::SetText(std::string_view text) {
  // One pass: every opening marker goes, and each one takes the first "]]>" after it that no
  // earlier marker took.
  constexpr std::string_view kOpen = "<![CDATA[", kClose = "]]>";
  std::string rest;
  rest.reserve(text.size());
  std::size_t pending = 0;
  bool cdata = false;
  for (std::size_t i = 0; i < text.size();) {
    if (xmltext::EqualsNoCase(text.substr(i, kOpen.size()), kOpen)) {
      cdata = true;
      ++pending;
      i += kOpen.size();
    } else if (pending && text.compare(i, kClose.size(), kClose) == 0) {
      --pending;
      i += kClose.size();
    } else {
      const std::size_t n = GbkCharSize(text, i);
      rest.append(text.substr(i, n));
      i += n;
    }
  }
  if (cdata) name_ = "#CDATA";
  text_ = std::move(rest);
}

std::string TXMLCData::GetXml() const {
  if (IsCData()) return "<![CDATA[ " + text_ + " ]]>";
  return XmlEscape(text_, true, true);
}

std::unique_ptr<TXMLNode> TXMLCData::Clone() const {
  return std::make_unique<TXMLCData>(text_, IsCData());
}

}  // namespace rk
