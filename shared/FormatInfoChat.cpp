// Chat, notice, horn, entry, video request, dice and private mic lines.
#include "shared/FormatInfo.h"

#include "shared/APIUtils.h"
#include "shared/DelphiFormat.h"
#include "shared/HtmlSanitizer.h"

namespace rk {
namespace {

// A peer's HTML, cleaned, with the emoticon codes of its text turned into pictures. Codes inside a
// tag stay as they are: a picture written into an attribute value would end it early.
std::string PeerBody(const FormatContext& ctx, std::string_view text) {
  // Cleaning comes first because the walk below relies on '<' marking a tag. It then alternates
  // between text and tags: in "hi\e105<b>" the part before '<' is expanded and "<b>" is copied as
  // it is. The picture tags added here do not go through the sanitizer again.
  const std::string clean = SanitizePeerHtml(text);
  const std::string_view html(clean);
  std::string out;
  out.reserve(html.size() + 64);
  std::size_t pos = 0;
  while (pos < html.size()) {
    std::size_t lt = html.find('<', pos);  // the cleaned text has '<' only where a tag starts
    // With no further tag, npos serves as the length and takes the rest of the text. Between two
    // adjacent tags the segment is empty.
    std::string_view segment = html.substr(pos, lt == std::string_view::npos ? lt : lt - pos);
    // A code starts with a backslash, so segments without one skip both expansion passes. In GBK
    // that byte can also be the second half of a character, which merely costs the passes.
    if (segment.find('\\') == std::string_view::npos) out.append(segment);
    else out += ExpandEmotionCodes(ctx, segment);
    if (lt == std::string_view::npos) break;
    std::size_t gt = html.find('>', lt);
    // A tag without '>' is copied through to the end, which also ends the loop.
    std::size_t end = gt == std::string_view::npos ? html.size() : gt + 1;
    out.append(html.substr(lt, end - lt));
    pos = end;
  }
  return out;
}

struct EnterTemplate {
  // Written as it stands after "color:", so a colour name and bare hexadecimal digits are both in
  // use.
  const char* colour;
  const char* picture;
  const char* word;
  bool redLink;  // the link has class "red" instead of its own style
};

// Returns a pattern, not a finished line. "%%" collapses to "%" here, which leaves five
// placeholders for FormatVipEnterTip to fill: program folder, user ID, nick for the attribute,
// nick for the text, user ID. Table texts become part of that pattern, so they must not contain
// '%'.
std::string EnterLine(const EnterTemplate& t) {
  std::string link = t.redLink ? std::string("class=\"red\"")
                               : Format("STYLE=\"FONT:bold; color: %s\"", {t.colour});
  return Format(R"~(<FONT STYLE="FONT:bold; color: %s">【提示】:<IMG SRC="%%sDat\%s"><a href="id:%%d:%%s" %s> %%s(%%d) </a>%s进入房间</FONT>)~",
                {t.colour, t.picture, link, t.word});
}

// Returns a pointer into the static table, valid for the whole run, or nullptr when the level has
// no entry line of its own.
const EnterTemplate* VipEnterTemplate(std::int32_t vip) {
  static const struct {
    std::int32_t vip;
    EnterTemplate t;
  } kByVip[] = {
      {1010, {"black", "Vip.bmp", "蓝色VIP", false}},
      {1020, {"black", "Vip.bmp", "秀才", false}},
      {1030, {"2B446D", "Vip3.gif", "状元", false}},
      {1040, {"red", "VIP4.gif", "知府", true}},
      {1050, {"red", "VIP5.gif", "将军", true}},
      {1060, {"red", "VIP6.gif", "丞相", true}},
      {1065, {"red", "VIP8.gif", "皇帝", true}},
      {1070, {"red", "VIP7.gif", "玉帝", true}},
      {2011, {"C000E0", "star2.gif", "二星主持", false}},
      {2012, {"C000E0", "star3.gif", "三星主持", false}},
      {2013, {"C000E0", "star4.gif", "四星主持", false}},
      {2014, {"C000E0", "star5.gif", "五星主持", false}},
      {2015, {"800080", "BestMC.gif", "最佳MC", false}},
      {2025, {"C000E0", "SupperAnchor.gif", "超级主持", false}},
      {2030, {"C000E0", "Fengyun.gif", "风云天后", false}},
  };
  for (const auto& e : kByVip)
    if (e.vip == vip) return &e.t;
  return nullptr;
}

const EnterTemplate* StarEnterTemplate(std::int32_t code) {
  static const EnterTemplate kStars[] = {
      {"800080", "WeekStar1.gif", "鲜花之星", false}, {"800080", "WeekStar2.gif", "香水之星", false},
      {"800080", "WeekStar3.gif", "香吻之星", false}, {"800080", "WeekStar4.gif", "猪头之星", false},
      {"800080", "WeekStar5.gif", "啤酒之星", false}, {"800080", "WeekStar6.gif", "钻戒之星", false},
      {"800080", "WeekStar7.gif", "跑车之星", false}, {"800080", "WeekStar8.gif", "飞机之星", false},
  };
  // The codes run without gaps, so they index the table directly: 2018 gives element 2,
  // WeekStar3.gif. The range and the number of rows must change together.
  if (code >= 2016 && code <= 2023) return &kStars[code - 2016];
  return nullptr;
}

}  // namespace

std::string FormatNoticeLine(const FormatContext& ctx, std::string_view text, std::string_view author,
                             std::int32_t authorId) {
  // An author or an ID marks a temporary notice, whose emoticon codes become pictures. With
  // neither it is the room's standing notice, which is cleaned but keeps its codes as text.
  if (!author.empty() || authorId != 0)
    return Format(R"~(<FONT STYLE="font:bold; color: #FF6600">〖临时公告〗:</FONT>%s<FONT STYLE="font:11pt 宋体; color: red"> －－〖%s〗(%d)发布</FONT>)~",
                  {PeerBody(ctx, text), EscapeHtmlLine(author), authorId});
  return Format(R"~(<FONT STYLE="font:bold; color: black">【房间公告】:</FONT>%s)~", {SanitizePeerHtml(text)});
}

// The pieces are built once, then one of five sentences is chosen by privacy and receiver.
// Arguments are matched by position, so a change to a pattern needs the same change in its list;
// Format copies a placeholder that does not fit into the line instead of failing.
std::string FormatChatLine(const FormatContext& ctx, const ChatLineInfo& l) {
  std::string s1 = FormatSealImage(ctx, l.senderSeal);
  std::string i1 = FormatLevelIcon(ctx, l.senderRole, l.senderVip);
  std::string s2 = FormatSealImage(ctx, l.receiverSeal);
  std::string i2 = FormatLevelIcon(ctx, l.receiverRole, l.receiverVip);
  std::string body = PeerBody(ctx, l.text);
  std::string h = FormatClockTime(ctx.clock.Now());
  // A nick appears both inside the href value and as visible text, and the two places need
  // different escaping.
  std::string fromA = EscapeHtmlAttr(l.fromNick), from = EscapeHtmlLine(l.fromNick);
  std::string toA = EscapeHtmlAttr(l.toNick), to = EscapeHtmlLine(l.toNick);
  if (l.isPrivate) {
    // Addressed to the user: the receiver's name becomes "你", with the seal but without the level
    // icon.
    if (l.toId == l.ownId)
      return Format(R"~(%s%s<a href="id:%d:%s" class="red">%s(%d)</a><FONT class="red"> 对 </FONT><FONT class="red">%s你</FONT><FONT class="red"> 悄悄说: </FONT>%s (%s))~",
                    {s1, i1, l.fromId, fromA, from, l.fromId, s2, body, h});
    // A private line to someone else is the one form without the clock time.
    return Format(R"~(%s%s<a href="id:%d:%s" class="red">%s(%d)</a><FONT class="red"> 对 </FONT>%s%s<a href="id:%d:%s" class="red">%s</a><FONT class="red"> 悄悄说: </FONT>%s)~",
                  {s1, i1, l.fromId, fromA, from, l.fromId, s2, i2, l.toId, toA, to, body});
  }
  // Tested before the check for receiver 0, so a line to everybody reaches the last form only
  // while ownId is not 0.
  if (l.toId == l.ownId)
    return Format(R"~(%s%s<a href="id:%d:%s" class="nickrgb">%s(%d)</a><FONT class="nickrgb"> 对 </FONT><FONT class="nickrgb">%s你</FONT><FONT class="nickrgb"> 说: </FONT>%s (%s))~",
                  {s1, i1, l.fromId, fromA, from, l.fromId, s2, body, h});
  if (l.toId != 0)
    return Format(R"~(%s%s<a href="id:%d:%s" class="nickrgb">%s(%d)</a><FONT class="nickrgb"> 对 </FONT>%s%s<a href="id:%d:%s" class="nickrgb">%s</a><FONT class="nickrgb"> 说: </FONT>%s (%s))~",
                  {s1, i1, l.fromId, fromA, from, l.fromId, s2, i2, l.toId, toA, to, body, h});
  return Format(R"~(%s%s<a href="id:%d:%s" class="nickrgb">%s(%d)</a><FONT class="nickrgb"> 对 </FONT><FONT class="nickrgb">大家</FONT><FONT class="nickrgb"> 说: </FONT>%s (%s))~",
                {s1, i1, l.fromId, fromA, from, l.fromId, body, h});
}

std::string FormatHornLine(const FormatContext& ctx, std::string_view senderNick, std::string_view text,
                           std::int32_t senderId, std::int32_t hornKind, std::int32_t platformType,
                           std::int32_t vipLevel, std::int32_t role, std::int32_t seal, std::int32_t roomId) {
  std::string h = FormatClockTime(ctx.clock.Now());
  // Without a positive sender ID this is a system horn whatever hornKind says, and its text is
  // cleaned under the server's rules instead of a peer's.
  if (senderId <= 0)
    return Format(R"~(<FONT STYLE="FONT:bold 10pt 宋体; color: red">【系统消息】</FONT><BR>%s<FONT STYLE="font: 10pt 宋体; color: 000000"> %s</FONT>)~",
                  {SanitizePeerHtml(text, HtmlSource::Server), h});
  if (hornKind == 0)
    return Format(R"~(<IMG SRC="%sDat\laba.gif">%s%s<FONT STYLE="font:bold 9pt 宋体; color: #fd332f">%s(%d)：</FONT><BR>%s<FONT STYLE="font: 10pt 宋体; color: 000000">(%d房间 %s)</FONT>)~",
                  {ctx.dir, FormatSealImage(ctx, seal), FormatLevelIcon(ctx, role, vipLevel),
                   EscapeHtmlLine(senderNick), senderId, PeerBody(ctx, text), roomId, h});
  if (hornKind == 1) {
    // These start empty and are handed to the two lookups to fill: the picture becomes the icon's
    // file name and the brand goes into the link's title, next to the room ID.
    std::string picture, brand;
    PlatformName(platformType, picture);
    BrandName(platformType, brand);
    return Format(R"~(<IMG SRC="%sDat\%s.gif"><a href="id:%d:%s" class="nickrgb" title="%s世界喇叭 房间ID： %d" >%s(%d)</a><BR>%s<FONT STYLE="font: 10pt 宋体; color: 000000">(%s)</FONT>)~",
                  {ctx.dir, picture, senderId, EscapeHtmlAttr(senderNick), brand, roomId, EscapeHtmlLine(senderNick),
                   senderId, PeerBody(ctx, text), h});
  }
  // Other horn kinds produce no line, so callers must be ready for an empty text.
  return {};
}

// Explicit indexes let the single userId argument serve four places. For user 12 the span is
// action_12 and the links are rm:agree_12 and rm:refuse_12, so the question and its answers carry
// the same number.
std::string FormatVideoRequest(const FormatContext& ctx, std::string_view nick, std::int32_t userId) {
  return Format(R"~(<IMG SRC="%sDat\chat_info.gif" align="texttop"> <SPAN ID="action_%2:d" STYLE="color:#545454"><FONT STYLE="font: 10pt 宋体; color=red">%1:s(%2:d) 请求连接你的视频, <a href="rm:agree_%2:d" title="同意观看视频">同意</a>还是<a href="rm:refuse_%2:d" title="拒绝观看视频">拒绝</a>该请求?</FONT></SPAN><BR>)~",
                {ctx.dir, EscapeHtmlLine(nick), userId});
}

// Later assignments win, so the order of the tests is the order of rank, lowest first: VIP level,
// star code passed as VIP level, vice owner or owner, star, and finally roles 100 and 200. An
// owner (50) with star 2016 is therefore announced by the star, while role 100 overrides both.
std::string FormatVipEnterTip(const FormatContext& ctx, std::string_view nick, std::int32_t userId,
                              std::int32_t role, std::int32_t star, std::int32_t vipLevel) {
  static const EnterTemplate kViceOwner = {"800080", "ViceRoomOwner.gif", "副室主", false};
  static const EnterTemplate kOwner = {"800080", "Agent.gif", "室主", false};
  std::string pattern;
  if (const EnterTemplate* t = VipEnterTemplate(vipLevel)) pattern = EnterLine(*t);
  if (const EnterTemplate* t = StarEnterTemplate(vipLevel)) pattern = EnterLine(*t);
  std::int32_t r = role & 0xFF;
  if (r == 49) pattern = EnterLine(kViceOwner);
  if (r == 50) pattern = EnterLine(kOwner);
  if (const EnterTemplate* t = StarEnterTemplate(star)) pattern = EnterLine(*t);
  // The two castle patterns take the same five arguments in the same order as those from
  // EnterLine, which is what allows one Format call for every kind of entry.
  if (r == 100)
    pattern = R"~(<FONT STYLE="FONT:bold; color: FF5500">【提示】:<br><IMG SRC="%sDat\CastleKing.gif"><br>驾！驾驾！热烈欢迎城主<a href="id:%d:%s" STYLE="FONT:bold; color: #00A909"> %s(%d) </a>凯旋归来！</FONT>)~";
  if (r == 200)
    pattern = R"~(<FONT STYLE="FONT:bold; color: FF5500">【提示】:<br><IMG SRC="%sDat\CastleQueue.gif"><br>驾！驾驾！热烈欢迎城后<a href="id:%d:%s" STYLE="FONT:bold; color: #00A909"> %s(%d) </a>凯旋归来！</FONT>)~";
  std::string nickA = EscapeHtmlAttr(nick), nickT = EscapeHtmlLine(nick);
  // Visitors without a special entry get the plain line, which lacks the relay link added at the
  // end.
  if (pattern.empty())
    return Format(R"~(<FONT STYLE="FONT:bold; color: #9FA3AD">【系统消息】</FONT><a href="id:%d:%s" class="nickrgb">%s(%d)</a><FONT STYLE="color: black">进入房间</FONT>)~",
                  {userId, nickA, nickT, userId});
  // The nick enters as an argument, so a '%' in it is copied literally. The finished line is
  // passed to the next call as an argument for the same reason.
  std::string line = Format(pattern, {ctx.dir, userId, nickA, nickT, userId});
  return Format(R"~(%s  <SPAN ID="action_%d" ><a href="zb:enterroom_%d" class="red">转播</a></SPAN>)~",
                {line, userId, userId});
}

// The result reaches the movie through its FlashVars parameter: 4 points give "a=4&tt=5". The
// codebase is escaped because it stands inside an attribute value.
std::string FormatDiceLine(const FormatContext& ctx, std::int32_t points, std::int32_t userId,
                           std::string_view nick) {
  return Format(R"~(<a href="id:%d:%s" class="nickrgb">%s(%d)</a><FONT class="nickrgb">掷出了: </FONT><object classid="clsid:d27cdb6e-ae6d-11cf-96b8-444553540000"codebase="%s"width="240" height="120" id="flashvars" align="middle"><param name="allowScriptAccess" value="sameDomain" /><param name="movie" value="%sDat\dice.swf" /><param name="wmode" value="transparent" /><param name="FlashVars" value="a=%d&tt=5" /><param name="LOOP" value="false" /><param name="PLAY" value="true" /><param name="menu" value ="false" /><param name="quality" value="high" /><param name="bgcolor" value="#ffffff" /></object>)~",
                {userId, EscapeHtmlAttr(nick), EscapeHtmlLine(nick), userId, EscapeHtmlAttr(ctx.flashCodebase),
                 ctx.dir, points});
}

std::string FormatPrivateMicTip(const FormatContext& ctx, std::int32_t userId, std::string_view nick,
                                std::int32_t ownVip, std::int32_t micType) {
  // The tick as a 32-bit signed number, so that the room window reads the link's number back as it
  // reads every other one, also after the tick passed 2^31.
  const std::int32_t n = static_cast<std::int32_t>(ctx.clock.TickCount());
  // In the forms with a mic link, the tick in the span's ID is repeated at the end of the link:
  // user 7 at tick 500 gives all_arrow_500 and mic:7_500.
  std::string who = EscapeHtmlLine(nick);
  if (micType == 2)
    return Format(R"~(<FONT style="font: bold; color=black">【系统消息】</FONT><SPAN ID="all_arrow_%d"><FONT style="font: 10pt; color=red">%s(%d)正在私麦上主持节目，该私麦对所有用户免费开放，请</FONT><a href="mic:%d_%d">点击查看</a></SPAN>)~",
                  {n, who, userId, userId, n});
  // Division binds tighter than &, so this takes the low 16 bits, divides by 100 and keeps the low
  // byte. Level 1010 gives 10 and passes, 199 gives 1 and does not.
  if (micType == 3 && ((ownVip & 0xFFFF) / 100 & 0xFF) >= 2)
    return Format(R"~(<FONT style="font: bold; color=black">【系统消息】</FONT><SPAN ID="vip_arrow_%d"><FONT style="font: 10pt; color=red">%s(%d)正在私麦上主持节目，该私麦仅对VIP及以上等级用户免费开放，请</FONT><a href="mic:%d_%d">点击查看</a></SPAN>)~",
                  {n, who, userId, userId, n});
  // Reached when the level test above failed, so this order must stay. The same sentence then ends
  // in an upgrade link. An unset payPage is checked first because calling an empty std::function
  // throws; the link is then empty.
  if (micType == 3) {
    std::string upgrade = ctx.payPage ? ctx.payPage() : std::string();
    return Format(R"~(<FONT style="font: bold; color=black">【系统消息】</FONT><SPAN ID="vip2_arrow_%d"><FONT style="font: 10pt; color=red">%s(%d)正在私麦上主持节目，该私麦仅对VIP及以上等级用户免费开放，请</FONT><a href="%s" target="_blank">点击升级</a></SPAN>)~",
                  {n, who, userId, EscapeHtmlAttr(upgrade)});
  }
  // This kind asks for confirmation first, so its link starts with "mic1:" and the span encloses
  // just the link, not the sentence.
  if (micType == 4)
    return Format(R"~(<FONT style="font: bold; color=black">【系统消息】</FONT><FONT style="font: 10pt; color=red">%s(%d)正在私麦上主持节目，该私麦需要确定后才可以查看！</FONT><SPAN ID="need_arrow_%d"><a href="mic1:%d_%d">点击发送确认请求</a></SPAN>)~",
                  {who, userId, n, userId, n});
  return {};
}

// Gives other source files access to PeerBody, which is local to this one.
std::string FormatChatBody(const FormatContext& ctx, std::string_view text) { return PeerBody(ctx, text); }

}  // namespace rk
