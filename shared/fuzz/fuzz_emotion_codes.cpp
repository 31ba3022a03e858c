// Emoticon expansion, colour word and font style parsing on any input, each result checked: the
// expansion only swaps five-byte codes for pictures of the two folders, the colour word index is two
// digits that follow the marker in the text, the font style keeps the text inside one closed FONT
// element, and a chat line built from the input keeps every attribute value inside its own tag.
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

constexpr const char* kDir = "C:\\Room\\";

void Check(bool ok) {
  if (!ok) std::abort();
}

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

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// For a text without '<': the expansion is the text with some five-byte codes ("\e" or "\E" and
// three digits of at least 101) replaced by a picture of the code's number less 100, from the
// code's own folder. Walks both texts together.
bool ExpansionOnlySwapsCodes(const std::string& in, const std::string& out) {
  const std::string prefix = std::string("<img src=\"") + kDir + "\\";
  std::size_t i = 0, o = 0;
  while (o < out.size()) {
    if (out[o] != '<') {
      if (i >= in.size() || in[i] != out[o]) return false;
      ++i, ++o;
      continue;
    }
    if (out.compare(o, prefix.size(), prefix) != 0) return false;
    o += prefix.size();
    bool vip = out.compare(o, 12, "VIPEmotions\\") == 0;
    if (!vip && out.compare(o, 9, "Emotions\\") != 0) return false;
    o += vip ? 12 : 9;
    int n = 0;
    std::size_t digits = 0;
    while (o < out.size() && IsDigit(out[o])) n = n * 10 + (out[o++] - '0'), ++digits;
    if (digits == 0 || digits > 3 || out.compare(o, 6, ".gif\">") != 0) return false;
    o += 6;
    if (n < 1 || n > 899) return false;
    // The code the picture stands for.
    if (i + 5 > in.size() || in[i] != '\\' || in[i + 1] != (vip ? 'E' : 'e')) return false;
    if (!IsDigit(in[i + 2]) || !IsDigit(in[i + 3]) || !IsDigit(in[i + 4])) return false;
    if ((in[i + 2] - '0') * 100 + (in[i + 3] - '0') * 10 + (in[i + 4] - '0') != n + 100) return false;
    i += 5;
  }
  return i == in.size();
}

bool ColorWordIndexIsInTheText(const std::string& in, std::int32_t index) {
  if (index == -1) return true;
  if (index < 0 || index > 99) return false;
  std::string marker = "\\ColorWord";
  marker += static_cast<char>('0' + index / 10);
  marker += static_cast<char>('0' + index % 10);
  return in.find(marker) != std::string::npos;
}

// One FONT element whose style attribute is closed and free of script, around the text (without
// its style part when it has one).
bool FontStyleWraps(const std::string& in, const std::string& out) {
  const std::string open = "<FONT STYLE=\"", close = "</FONT>";
  if (out.compare(0, open.size(), open) != 0) return false;
  if (out.size() < open.size() + 2 + close.size()) return false;
  if (out.compare(out.size() - close.size(), close.size(), close) != 0) return false;
  std::size_t end = out.find('"', open.size());
  if (end == std::string::npos || end + 1 >= out.size() || out[end + 1] != '>') return false;
  std::string css;
  for (std::size_t k = open.size(); k < end; ++k) {
    char c = out[k];
    if (c == '<' || c == '>') return false;
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') css += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
  }
  if (css.find("url(") != std::string::npos || css.find("expression(") != std::string::npos) return false;
  const std::string content = out.substr(end + 2, out.size() - close.size() - end - 2);
  if (content == in) return true;  // no marker, or one whose '{' is the trail byte of a character
  // Otherwise one piece that starts with the marker (and holds the style) was taken out.
  if (content.size() + 7 > in.size()) return false;
  const std::size_t removed = in.size() - content.size();
  for (std::size_t k = in.find("{style}"); k != std::string::npos; k = in.find("{style}", k + 1))
    if (in.compare(0, k, content, 0, k) == 0 && in.compare(k + removed, std::string::npos, content, k) == 0) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Clock clock;
  static Files files;
  static rk::FormatContext ctx(kDir, clock, files);
  std::string in(reinterpret_cast<const char*>(data), size);

  const std::string expanded = rk::ExpandEmotionCodes(ctx, in);
  if (in.find('\\') == std::string::npos) Check(expanded == in);
  if (in.find('<') == std::string::npos) Check(ExpansionOnlySwapsCodes(in, expanded));

  Check(ColorWordIndexIsInTheText(in, rk::ParseColorWordIndex(in)));

  Check(FontStyleWraps(in, rk::ApplyFontStyle(in)));

  rk::ChatLineInfo line;
  line.text = in;
  line.fromNick = in.substr(0, 31);
  Check(TagsStayClosed(rk::FormatChatLine(ctx, line)));
  return 0;
}
