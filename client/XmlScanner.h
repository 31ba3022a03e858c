// Splits XML text (GBK bytes) into parts: tags, content, CDATA, comments, prolog, processing
// instructions and document type declarations. Never fails: input that ends inside a part gives
// that part with complete == false; a '<' that opens no markup is content.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rk {

enum class XmlPartKind { StartTag, EmptyTag, EndTag, Content, CData, Comment, Prolog, Instruction, DocType };

struct XmlPart {
  XmlPartKind kind = XmlPartKind::Content;
  std::string name;                                        // tags; target of an instruction
  std::vector<std::pair<std::string, std::string>> attributes;  // tags, values decoded, file order
  std::string text;     // content (decoded) or the inner text of a CDATA section
  bool complete = true; // false when the input ended inside the part
};

class XmlScanner {
 public:
  explicit XmlScanner(std::string_view text) : text_(text) {}
  // Next part into part; false when the input is exhausted.
  bool Next(XmlPart& part);

 private:
  void ScanContent(XmlPart& part);
  void ScanTag(XmlPart& part);
  void ScanEndTag(XmlPart& part);
  void ScanUntil(XmlPart& part, XmlPartKind kind, std::string_view close, std::size_t skip);
  void ScanDeclaration(XmlPart& part);
  bool OpensMarkup(std::size_t at) const;

  std::string_view text_;
  std::size_t pos_ = 0;
};

// Decodes the five predefined entities and numeric character references (to GBK); anything
// else, unknown names included, stays as written.
std::string DecodeXmlEntities(std::string_view text);

}  // namespace rk
