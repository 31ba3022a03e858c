// Builds the XML document model from text (GBK bytes) with our own scanner.
#pragma once
#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "client/XMLTag.h"

namespace rk {

class IFileSystem;

class TXMLTagParser {
 public:
  // Deeper nesting is refused: the trees are walked recursively.
  static constexpr std::size_t kMaxDepth = 256;

  // Parses text; an element named stopName (when not empty) is closed as soon as it opens.
  // False when the nesting is too deep: then nothing of this text is kept.
  bool Parse(std::string_view text, std::string_view stopName = {});
  std::size_t Count() const { return finished_.size(); }
  std::unique_ptr<TXMLTag> TakeFirst();

 private:
  std::deque<std::unique_ptr<TXMLTag>> finished_;  // top-level elements in the order closed
};

// The first top-level element of text, or nullptr when there is none or the text is refused.
std::unique_ptr<TXMLTag> ParseXmlText(std::string_view text);

// Whole file with every line ended by CR LF; "" when it cannot be read. A file that starts with
// a UTF-8 byte order mark is UTF-8 and comes back in GBK.
std::string LoadTextFile(IFileSystem& files, const std::string& path);

}  // namespace rk
