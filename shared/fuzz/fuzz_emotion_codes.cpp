// Emoticon expansion, colour word and font style parsing on any input; a chat line built from it
// keeps every attribute value closed inside its own tag.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "shared/FormatInfo.h"

namespace {
struct Clock : rk::IClock {
  std::uint32_t TickCount() override { return 0; }
  rk::LocalTime Now() override { return {}; }
};
struct Files : rk::IFileSystem {
  bool FileExists(const std::string&) override { return true; }
  bool ReadFile(const std::string&, std::string&) override { return false; }
  bool WriteFile(const std::string&, std::string_view) override { return false; }
};

bool TagsStayClosed(const std::string& html) {
  bool inTag = false, inValue = false;
  for (char c : html) {
    if (!inTag) {
      inTag = c == '<';
    } else if (inValue) {
      if (c == '"') inValue = false;
      else if (c == '<') return false;
    } else if (c == '"') {
      inValue = true;
    } else if (c == '>') {
      inTag = false;
    } else if (c == '<') {
      return false;
    }
  }
  return !inTag;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Clock clock;
  static Files files;
  static rk::FormatContext ctx("C:\\Room\\", clock, files);
  std::string in(reinterpret_cast<const char*>(data), size);
  rk::ExpandEmotionCodes(ctx, in);
  rk::ParseColorWordIndex(in);
  rk::ApplyFontStyle(in);
  rk::ChatLineInfo line;
  line.text = in;
  line.fromNick = in.substr(0, 31);
  if (!TagsStayClosed(rk::FormatChatLine(ctx, line))) std::abort();
  return 0;
}
