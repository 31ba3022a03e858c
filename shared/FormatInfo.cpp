// Building blocks of the chat fragments: pictures, emoticon codes, system lines, dates.
#include "shared/FormatInfo.h"

#include "shared/OleDate.h"

#include "shared/APIUtils.h"
#include "shared/DelphiFormat.h"
#include "shared/GbkText.h"
#include "shared/HtmlSanitizer.h"

namespace rk {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The cast to unsigned matters: bytes of double-byte characters are 0x80 or higher and would
// compare as negative where char is signed, and so be trimmed.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

// One pass of ExpandEmotionCodes for marker ("\e" or "\E") and its picture folder.
std::string ExpandPass(std::string_view text, std::string_view marker, const std::string& folder) {
  std::string out;
  out.reserve(text.size() + 64);
  std::size_t pos = 0;
  for (;;) {
    std::size_t hit = GbkFind(text, marker, pos);
    if (hit == std::string_view::npos) break;
    std::size_t codeStart = hit + marker.size();
    // Near the end of the text this holds fewer than three bytes, and the size test below then
    // rejects it as a code. The width loop works in whole characters: two digits followed by a
    // double-byte character give 1 + 1 + 2 = 4 bytes, so that character is not split.
    std::string_view code = text.substr(codeStart, 3);
    // Three bytes, widened when the third one opens a double-byte character.
    std::size_t take = 0;
    while (take < code.size()) take += GbkCharSize(text, codeStart + take);
    int n = 0;
    if (code.size() == 3 && IsDigit(code[0]) && IsDigit(code[1]) && IsDigit(code[2]))
      n = (code[0] - '0') * 100 + (code[1] - '0') * 10 + (code[2] - '0');
    // Pictures are numbered from 1 and the code is the number plus 100: "\e105" shows 5.gif. Codes
    // up to 100 stay as text, as does anything that is not three digits, for which n is still 0.
    if (n >= 101) {
      out.append(text.substr(pos, hit - pos));
      out += "<img src=\"";
      out += folder;
      out += std::to_string(n - 100);
      out += ".gif\">";
    } else {
      out.append(text.substr(pos, codeStart + take - pos));
    }
    // The bytes after a marker are consumed whether or not they formed a code, so the search goes
    // on behind them.
    pos = codeStart + take;
  }
  out.append(text.substr(pos));
  return out;
}

}  // namespace

std::string ApplyFontStyle(std::string_view text) {
  // Text before "{style}" is content and what follows it is CSS. Without the marker the whole text
  // gets the default font. In both cases the content is inserted as markup, so escaping or
  // cleaning it is up to the caller.
  std::size_t p = GbkFind(text, "{style}");
  if (p == std::string_view::npos)
    return "<FONT STYLE=\"font: 10pt 宋体; color=#000000\">" + std::string(text) + "</FONT>";
  std::string_view after = text.substr(p + 7);
  std::string_view style = Trim(GbkCut(after, 100));
  std::size_t removed = GbkCut(text.substr(p), 100).size();
  std::string content = std::string(text.substr(0, p)) + std::string(text.substr(p + removed));
  // A style that fails the check leaves the attribute empty, and the content is still shown.
  std::string css = IsSafeInlineCss(style) ? EscapeHtmlAttr(style) : std::string();
  return Format("<FONT STYLE=\"%s\">%s</FONT>", {css, content});
}

std::string FormatSealImage(const FormatContext& ctx, std::int32_t sealId) {
  // Negative means no seal, which is the default in the line records. The picture number is the
  // last three digits: 2005 shows 5.png.
  if (sealId < 0) return {};
  return Format(R"~(<img src="%sSeal\%d.png">)~", {ctx.dir, sealId % 1000});
}

// The role is examined after the VIP level and replaces its picture. Role values are compared by
// their low byte, so 306 counts as 50. Existence is tested once, on the final path: when a role's
// picture file is missing, the result is empty and the VIP picture is not tried instead.
std::string FormatLevelIcon(const FormatContext& ctx, std::int32_t role, std::int32_t vipLevel) {
  std::string path;
  if ((vipLevel >= 1030 && vipLevel <= 1070) || vipLevel == 2025 || vipLevel == 2030)
    path = Format(R"~(%sDat\%d.gif)~", {ctx.dir, vipLevel});
  switch (role & 0xFF) {
    case 25: case 49: case 50: case 70: case 80: case 100: case 200: case 235: case 255:
      path = Format(R"~(%sDat\%d.gif)~", {ctx.dir, role & 0xFF});
      break;
    default:
      break;
  }
  if (path.empty() || !ctx.files.FileExists(path)) return {};
  return Format("<img src=\"%s\">", {path});
}

// Needs exactly two digits right after the first marker: "\ColorWord07" gives 7, "\ColorWord7" at
// the end of the text gives -1.
std::int32_t ParseColorWordIndex(std::string_view text) {
  std::size_t p = GbkFind(text, "\\ColorWord");
  if (p == std::string_view::npos) return -1;
  std::string_view digits = text.substr(p + 10, 2);
  if (digits.size() != 2 || !IsDigit(digits[0]) || !IsDigit(digits[1])) return -1;
  return (digits[0] - '0') * 10 + (digits[1] - '0');
}

// The second pass also reads the tags written by the first, whose folder name "\Emotions" contains
// the marker "\E". It survives because the bytes after it, "mot", are not digits.
std::string ExpandEmotionCodes(const FormatContext& ctx, std::string_view text) {
  std::string first = ExpandPass(text, "\\e", ctx.dir + "\\Emotions\\");
  return ExpandPass(first, "\\E", ctx.dir + "\\VIPEmotions\\");
}

// The text goes in as markup, unescaped, so names and other outside text must be escaped before
// the call; FormatSystemMessage works the same way.
std::string FormatTipMessage(std::string_view text) {
  return Format(R"~(<FONT STYLE="FONT:bold; color: #43200C">【提示】</FONT><FONT STYLE="color: #43200C">%s</FONT>)~",
                {text});
}

std::string FormatSystemMessage(std::string_view text) {
  return Format(R"~(<FONT STYLE="FONT:bold; color: #FF6600">【系统消息】</FONT><FONT STYLE="color: black">%s</FONT>)~",
                {text});
}

std::string FormatSystemNotice(const FormatContext& ctx, std::string_view text) {
  std::string picture = Format(R"~(<img src="%sDat\SystemNotice.gif">)~", {ctx.dir});
  return Format("%s<BR>%s", {picture, SanitizePeerHtml(text, HtmlSource::Server)});
}

std::string CopyText(std::string_view text) { return std::string(text); }

std::string FormatNothing(std::string_view) { return {}; }

std::string FormatClockTime(const LocalTime& t) {
  return Format("%.2d:%.2d:%.2d", {t.hour, t.minute, t.second});
}

std::string FormatShortDate(double oleDate) {
  auto t = OleDateToDateTime(oleDate);
  if (!t) return kNoShortDate;
  return Format("%.2d-%.2d %.2d:%.2d", {t->month, t->day, t->hour, t->minute});
}

std::string FormatLongDate(double oleDate) {
  auto t = OleDateToDateTime(oleDate);
  if (!t) return kNoLongDate;
  return Format("%.4d-%.2d-%.2d %.2d:%.2d:%.2d", {t->year, t->month, t->day, t->hour, t->minute, t->second});
}

std::string GroupTargetName(std::int32_t code) {
  switch (code) {
    case -5: return "注册用户以上";
    case -4: return "VIP用户以上";
    case -3: return "所有管理员";
    case -2: return "所有主持";
    default: return {};
  }
}

}  // namespace rk
