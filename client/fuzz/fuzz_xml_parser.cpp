// Any bytes through the parser, then every read-side operation over the tree, and as a text node.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "client/XMLParser.h"

namespace {
void Walk(const rk::TXMLTag& tag) {
  (void)tag.TagText();
  (void)tag.ChildText("item");
  (void)tag.GetAttribute("id");
  for (const rk::TXMLTag* child : tag.ChildTags()) Walk(*child);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto root = rk::ParseXmlText(text)) {
    Walk(*root);
    rk::TXMLTag copy(*root);
    (void)rk::ParseXmlText(copy.GetXml());
  }
  rk::TXMLCData node;  // text handed in by the program itself: markers are stripped in one pass
  node.SetText(text);
  if (node.GetText().size() > size) __builtin_trap();
  rk::TXMLTagParser parser;
  parser.Parse(text, "br");
  while (auto tag = parser.TakeFirst()) (void)tag->GetXml();
  return 0;
}
