#include "client/XMLNode.h"

#include "client/XmlText.h"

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
  constexpr std::string_view kOpen = "<![CDATA[", kClose = "]]>";
  std::string rest(text);
  bool cdata = false;
  std::size_t from = 0;
  for (;;) {
    std::size_t open = xmltext::FindAscii(rest, kOpen, from, true);
    if (open == std::string::npos) break;
    cdata = true;
    rest.erase(open, kOpen.size());
    std::size_t close = xmltext::FindAscii(rest, kClose, open);
    if (close == std::string::npos) break;
    rest.erase(close, kClose.size());
    from = close;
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
