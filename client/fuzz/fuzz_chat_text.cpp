// The send path of a typed line and the chat line builder, over any font text, word list, nick and
// send form (pieces separated by 0 bytes):
//  - the font style of any font text carries no character that could leave its attribute or its CSS;
//  - a genuine send form (no markup) in that style reaches the echo unchanged, its emoticon codes as
//    pictures;
//  - the echo of any text, dirty words masked, holds exactly the recipient's link, whose "id:" text
//    splits back into the ID and the whole nick, and pictures only from the emoticon folders;
//  - a received chat line's links split back into its speakers' IDs and nicks;
//  - the dirty-word mask never leaves a well-formed line broken.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "client/ChatEditRules.h"
#include "client/ChatPage.h"
#include "client/ChatTargets.h"
#include "client/DirtyWords.h"
#include "client/FontSpec.h"
#include "client/tests/MemoryFiles.h"
#include "htmlview/HtmlDocument.h"
#include "htmlview/TextMeasure.h"
#include "shared/FormatInfo.h"
#include "shared/GbkText.h"
#include "shared/HtmlSanitizer.h"
#include "shared/TextCodec.h"

namespace {

const std::string kDir = "C:\\Prog\\";

struct Clock : rk::IClock {
  std::uint32_t TickCount() override { return 4242; }
  rk::LocalTime Now() override { return {2026, 12, 26, 20, 1, 2, 0}; }
};

std::vector<std::string_view> Pieces(std::string_view in) {
  std::vector<std::string_view> out;
  for (std::size_t p = 0; p <= in.size();) {
    std::size_t e = in.find('\0', p);
    if (e == std::string_view::npos) e = in.size();
    out.push_back(in.substr(p, e - p));
    p = e + 1;
  }
  return out;
}

bool WellFormed(std::string_view s) { return rk::GbkNormalize(s) == s; }

bool HasControl(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  return false;
}

// True when one of chars stands as a character of its own (not as the trail byte of a pair).
bool HasAsciiOf(std::string_view s, std::string_view chars) {
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = rk::GbkCharSize(s, i);
    if (n == 1 && chars.find(s[i]) != std::string_view::npos) return true;
    i += n;
  }
  return false;
}

// The text as the page holds it once decoded (characters without a GBK form become '?').
std::string Decoded(std::string_view gbk) { return rk::Utf16ToGbk(rk::GbkToUtf16(gbk)); }

struct Page {
  rk::html::FixedTextMeasurer measurer;
  rk::html::HtmlDocument doc{measurer, nullptr, u"C:\\Prog\\"};
  std::vector<std::string> hrefs, pictures, styles;

  explicit Page(std::string_view html) {
    doc.Initialise();
    doc.AppendFragment(html);
    std::function<void(const rk::html::Node&)> walk = [&](const rk::html::Node& n) {
      if (n.Is(rk::html::Tag::A))
        if (auto href = rk::html::HtmlDocument::Attribute(n, "href")) hrefs.push_back(*href);
      if (n.Is(rk::html::Tag::Img)) pictures.push_back(rk::html::HtmlDocument::Attribute(n, "src").value_or(""));
      if (n.Is(rk::html::Tag::Font))
        if (auto style = rk::html::HtmlDocument::Attribute(n, "style")) styles.push_back(*style);
      for (const auto& c : n.children()) walk(*c);
    };
    walk(doc.body());
  }
};

// A broken rule stops the run with its line.
#define Check(ok)                                                    \
  do {                                                               \
    if (!(ok)) {                                                     \
      std::fprintf(stderr, "fuzz_chat_text: line %d: %s\n", __LINE__, #ok); \
      std::abort();                                                  \
    }                                                                \
  } while (0)

// The link of a user: its ID and the whole nick come back out of the "id:" text. A nick with '&' may
// read back with its character references decoded, as it is shown (nicks keep their '&' unescaped).
void CheckUserLink(const std::string& href, std::int32_t id, const std::string& nick) {
  auto link = rk::ParseUserLink(href);
  Check(link.has_value());
  Check(link->id == id);
  if (nick.find('&') == std::string::npos) Check(link->name == Decoded(nick));
  rk::ChatViewMenu menu = rk::DecideChatViewMenu(true, href, "", "");
  Check(menu.kind == rk::ChatViewMenu::User && menu.user.id == id && menu.user.name == link->name);
}

bool FromEmoticonFolder(const std::string& src) {
  for (const char* folder : {"\\Emotions\\", "\\VIPEmotions\\"}) {
    const std::string prefix = kDir + folder;
    if (src.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string name = src.substr(prefix.size());  // N.gif, N from 1 to 899
    const std::size_t dot = name.find('.');
    if (dot == std::string::npos || dot == 0 || dot > 3 || name.substr(dot) != ".gif") return false;
    for (std::size_t i = 0; i < dot; ++i)
      if (name[i] < '0' || name[i] > '9') return false;
    return name[0] != '0';
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  const std::vector<std::string_view> p = Pieces(std::string_view(reinterpret_cast<const char*>(data), size));
  if (p.size() < 4) return 0;
  const std::string_view spec = p[0], list = p[1], form = p[3];
  const std::string nick(p[2]);
  std::int32_t id = 1234;
  if (p.size() > 4 && p[4].size() >= 4) std::memcpy(&id, p[4].data(), 4);
  const bool whisper = size % 2 == 1;

  // The font style.
  rk::ChatFont font;
  if (!rk::ParseFontSpec(spec, font)) font = rk::ChatFont{};
  const std::string style = rk::ChatFontStyle(font.bold, font.italic, font.underline, font.name,
                                              static_cast<std::uint32_t>(font.color), font.size);
  const std::string name = rk::SafeFontName(font.name);
  Check(name.size() <= 31);
  Check(!WellFormed(font.name) || WellFormed(name));
  Check(WellFormed(name) && !HasAsciiOf(name, "\"'<>;\\&") && !HasControl(name));
  Check(!HasAsciiOf(style, "\"'<>\\&") && !HasControl(style));

  Clock clock;
  rk::testing::MemoryFiles files;
  rk::FormatContext ctx(kDir, clock, files);

  // A genuine send form reaches the echo unchanged.
  if (!form.empty() && form.find_first_of("<>") == std::string_view::npos && WellFormed(form) &&
      WellFormed(style) && rk::IsSafeInlineCss(style)) {
    const std::string sent = rk::ChatSendText(style, form);
    Check(rk::FormatChatBody(ctx, sent) ==
          "<FONT STYLE=\"" + style + "\">" + rk::ExpandEmotionCodes(ctx, form) + "</FONT>");
  }

  // The echo of any text with dirty words masked.
  std::vector<std::string> words;
  for (std::size_t s = 0; s <= list.size();) {
    std::size_t e = list.find('\n', s);
    if (e == std::string_view::npos) e = list.size();
    words.emplace_back(list.substr(s, e - s));
    s = e + 1;
  }
  if (words.size() > 32) return 0;
  const rk::TDirtyWords dirty(words);
  const std::string text = rk::ChatSendText(style, form);
  const std::string masked = rk::FilterDirtyWords(text, dirty);
  Check(!WellFormed(text) || WellFormed(masked));
  const std::string body = rk::FormatChatBody(ctx, masked);
  const std::int32_t target = id == -1 ? 0 : id;  // -1 never reaches the echo
  const std::string echo = rk::EchoPrefix(target, nick, whisper && target > 0) + body + "<BR>";
  Page echoed(echo);
  for (const auto& src : echoed.pictures) Check(FromEmoticonFolder(src));
  const bool plainNick = WellFormed(nick) && !HasControl(nick);
  if (target == 0) {
    Check(echoed.hrefs.empty());
  } else {
    Check(echoed.hrefs.size() == 1);
    if (plainNick) CheckUserLink(echoed.hrefs[0], target, nick);
  }
  for (const auto& st : echoed.styles) Check(st.find_first_of("<>\"") == std::string::npos);

  // A received line between two users.
  std::size_t nl = nick.find('\n');
  rk::ChatLineInfo line;
  line.fromNick = nick.substr(0, nl);
  line.toNick = nl == std::string::npos ? "" : nick.substr(nl + 1);
  line.fromId = id;
  line.toId = static_cast<std::int32_t>(size % 3);  // everybody, a user, or oneself
  line.ownId = 2;
  line.isPrivate = whisper;
  line.text = std::string(form);
  Page received(rk::FormatChatLine(ctx, line));
  for (const auto& src : received.pictures) Check(FromEmoticonFolder(src) || src.rfind(kDir + "Dat\\", 0) == 0);
  // The receiver's link unless the line is to oneself, or public to everybody.
  const bool twoLinks = line.toId != line.ownId && (line.isPrivate || line.toId != 0);
  Check(received.hrefs.size() == (twoLinks ? 2u : 1u));
  auto plain = [](const std::string& s) { return WellFormed(s) && !HasControl(s); };
  if (plain(line.fromNick)) CheckUserLink(received.hrefs[0], line.fromId, line.fromNick);
  if (twoLinks && plain(line.toNick)) CheckUserLink(received.hrefs[1], line.toId, line.toNick);
  return 0;
}
