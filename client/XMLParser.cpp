/*
 * Builds element trees from the parts XmlScanner delivers: a start tag descends, an end tag climbs
 * back, and finished top-level elements queue up for TakeFirst. ParseXmlText wraps this for the
 * first element of a text. LoadTextFile works apart from the parser and brings a file to GBK with
 * uniform line ends.
 */
#include "client/XMLParser.h"

#include <exception>

#include "client/XmlScanner.h"
#include "client/XmlText.h"
#include "shared/Platform.h"
#include "shared/TextCodec.h"

namespace rk {

bool TXMLTagParser::Parse(std::string_view text, std::string_view stopName) {
  std::unique_ptr<TXMLTag> root;  // the open top-level element; its tree is freed on every exit
  TXMLTag* current = nullptr;
  std::size_t depth = 0;
  // Held back until the whole text is read, so a parse that returns false adds nothing to
  // finished_.
  std::deque<std::unique_ptr<TXMLTag>> closed;

  // For "<a><b/></a>" depth runs 1, 2, 1, 0; at 0 current is null and root moves to closed.
  auto close = [&] {
    current = current->Parent();
    --depth;
    if (!current) closed.push_back(std::move(root));
  };

  XmlScanner scanner(text);
  XmlPart part;
  while (scanner.Next(part)) {
    switch (part.kind) {
      case XmlPartKind::StartTag:
      case XmlPartKind::EmptyTag: {
        if (!part.complete) break;  // cut-off tag
        // Checked before opening: kMaxDepth nested elements are accepted, one more fails the
        // parse.
        if (depth == kMaxDepth) return false;
        std::string name(xmltext::Trim(part.name));
        if (current) {
          current = current->AddChild(std::move(name));
        } else {
          root = std::make_unique<TXMLTag>(std::move(name));
          current = root.get();
        }
        ++depth;
        for (const auto& [attr, value] : part.attributes) current->SetAttribute(attr, value);
        // An element named stopName closes as soon as it opens, so what follows goes to its
        // parent.
        if (part.kind == XmlPartKind::EmptyTag || (!stopName.empty() && current->Name() == stopName)) close();
        break;
      }
      case XmlPartKind::EndTag:
        // Closes the innermost open element without comparing names; an end tag with nothing open
        // is ignored.
        if (part.complete && current) close();
        break;
      case XmlPartKind::Content:
      case XmlPartKind::CData:
        if (part.complete && current && !xmltext::IsBlank(part.text))
          current->Append(std::make_unique<TXMLCData>(std::move(part.text), part.kind == XmlPartKind::CData));
        break;
      default:
        break;  // prolog, comments, instructions, document type
    }
  }
  for (auto& tag : closed) finished_.push_back(std::move(tag));
  return true;
}

std::unique_ptr<TXMLTag> TXMLTagParser::TakeFirst() {
  if (finished_.empty()) return nullptr;
  auto first = std::move(finished_.front());
  finished_.pop_front();
  return first;
}

// Null when the nesting is too deep, no top-level element was closed or an exception occurred.
std::unique_ptr<TXMLTag> ParseXmlText(std::string_view text) {
  try {
    TXMLTagParser parser;
    if (!parser.Parse(text)) return nullptr;
    return parser.TakeFirst();
  } catch (const std::exception&) {  // out of memory on a huge text
    return nullptr;
  }
}

std::string LoadTextFile(IFileSystem& files, const std::string& path) {
  std::string bytes;
  if (!files.ReadFile(path, bytes)) return {};
  std::string_view text = bytes;
  std::string converted;
  // Only a UTF-8 byte order mark triggers conversion; other bytes are taken as they are. text then
  // views converted, which must live as long.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") {
    converted = Utf8ToGbk(text.substr(3));
    text = converted;
  }
  std::string out;
  out.reserve(text.size() + text.size() / 16 + 2);
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t eol = text.find_first_of("\r\n", i);  // never trail bytes
    if (eol == std::string_view::npos) {
      out.append(text.substr(i)).append("\r\n");
      break;
    }
    out.append(text.substr(i, eol - i)).append("\r\n");
    // CR LF counts as one break: "a\r\nb" gives two lines, each ending in CR LF.
    i = eol + ((text[eol] == '\r' && eol + 1 < text.size() && text[eol + 1] == '\n') ? 2 : 1);
  }
  return out;
}

}  // namespace rk
