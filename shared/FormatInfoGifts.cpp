// Gift lines and broadcasts, the rolling tip, lucky gifts, cheques and the castle page.
#include "shared/FormatInfo.h"

#include <algorithm>

#include "shared/APIUtils.h"
#include "shared/DelphiFormat.h"

namespace rk {
namespace {

// Builds the path as text without looking whether the file exists. Backslashes are literal in the
// raw string, so dir C:\App and gift 12 give C:\App\GiftItem\12.gif.
std::string GiftPicture(const FormatContext& ctx, std::int32_t giftId) {
  return Format(R"~(%sGiftItem\%d.gif)~", {ctx.dir, giftId});
}

// Joins copies of piece; zero or a negative count gives an empty string.
std::string Repeat(const std::string& piece, std::int32_t times) {
  std::string out;
  // The clamp must come before reserve: a negative count cast to size_t would turn into an
  // enormous size, and a large one would make the line grow without limit.
  times = std::clamp(times, 0, kRollingTipMaxPictures);
  out.reserve(piece.size() * static_cast<std::size_t>(times));
  for (std::int32_t i = 0; i < times; ++i) out += piece;
  return out;
}

// "nick(id)" for a user, "group(room房间)" for a group code.
std::string BroadcastTarget(const GiftBroadcastInfo& g) {
  // The sign of receiverId picks the form, with 0 counted as a user. Receiver 25 with nick Ann
  // gives Ann(25); roomId is printed in the group form alone.
  if (g.receiverId >= 0) return Format("%s(%d)", {EscapeHtmlLine(g.receiverNick), g.receiverId});
  return Format("%s(%d房间)", {GroupTargetName(g.receiverId), g.roomId});
}

std::string Brand(const GiftBroadcastInfo& g) {
  std::string b;
  BrandName(g.platformType, b);
  return b;
}

}  // namespace

// Both pattern variants take the same arguments in the same order, so a placeholder added to one
// must also go into the other and into the argument list.
std::string FormatGiftLine(const FormatContext& ctx, const GiftLineInfo& g) {
  std::string picture = Format(R"~( <img src="%s">)~", {GiftPicture(ctx, g.giftId)});
  // The number of copies comes from g.pictures, not from g.count, which is the number printed in
  // the line.
  std::string pictures = Repeat(picture, g.pictures);
  std::string unit = EscapeHtmlLine(g.unit);
  // Kind 4 differs from the other kinds only in the colour of the closing total.
  const char* pattern =
      g.giftKind == 4
          ? R"~(%s%s<a href="id:%d:%s" class="nickrgb">%s(%d)</a>赠送给%s%s<a href="id:%d:%s" class="nickrgb">%s</a><FONT STYLE="color:#FF0000"> %d </FONT>%s%s %s， <FONT STYLE="color:F787B9">共%d%s</FONT>)~"
          : R"~(%s%s<a href="id:%d:%s" class="nickrgb">%s(%d)</a>赠送给%s%s<a href="id:%d:%s" class="nickrgb">%s</a><FONT STYLE="color:#FF0000"> %d </FONT>%s%s %s， <FONT STYLE="color:00350E">共%d%s</FONT>)~";
  // Each nick is passed twice because the href attribute and the visible text are escaped by
  // different functions. The unit is also used twice, after the count and after the total.
  return Format(pattern, {FormatSealImage(ctx, g.senderSeal), FormatLevelIcon(ctx, g.senderRole, g.senderVip),
                          g.senderId, EscapeHtmlAttr(g.senderNick), EscapeHtmlLine(g.senderNick), g.senderId,
                          FormatSealImage(ctx, g.receiverSeal), FormatLevelIcon(ctx, g.receiverRole, g.receiverVip),
                          g.receiverId, EscapeHtmlAttr(g.receiverNick), EscapeHtmlLine(g.receiverNick), g.count, unit,
                          EscapeHtmlLine(g.giftName), pictures, g.total, unit});
}

// Takes plain values instead of a GiftBroadcastInfo. The sender's id fills two places, the start
// of the sentence and the closing thanks.
std::string FormatGroupGiftBroadcast(std::string_view senderNick, std::string_view receiverNick,
                                     std::string_view giftName, std::int32_t count, std::int32_t roomId,
                                     std::int32_t target, std::int32_t senderId, std::string_view unit) {
  // Unlike BroadcastTarget, the group form carries no room number here, since the sentence names
  // the room itself.
  std::string who = target >= 0 ? Format("%s(%d)", {EscapeHtmlLine(receiverNick), target}) : GroupTargetName(target);
  return Format(R"~(<FONT STYLE="FONT:bold; color: red">【系统消息】<FONT><BR><FONT STYLE="font: 9pt; color: black">%d(%s)在%d房间给%s赠送%d%s%s,感谢%d的支持!</FONT>)~",
                {senderId, EscapeHtmlLine(senderNick), roomId, who, count, EscapeHtmlLine(unit),
                 EscapeHtmlLine(giftName), senderId});
}

// Builds one of two scrolling layouts from the same prepared pieces. Literal percent signs in the
// patterns are written %% because the text passes through Format, so 100%% comes out as 100%.
std::string FormatRollingTip(const FormatContext& ctx, const GiftBroadcastInfo& g, std::string_view unit) {
  std::string picture = Format(R"~(<IMG align=absMiddle src="%s">)~", {GiftPicture(ctx, g.giftId)});
  // Here the printed count also drives the pictures. Repeat stops at kRollingTipMaxPictures, while
  // the number in the text stays the full g.count.
  std::string pictures = Repeat(picture, g.count);
  // The blanks around the extra text belong to this piece, so an empty extraText adds nothing
  // between the gift name and what follows.
  std::string extra = g.extraText.empty() ? std::string() : Format(" %s ", {EscapeHtmlLine(g.extraText)});
  std::string date = FormatShortDate(g.date);
  std::string sender = EscapeHtmlLine(g.senderNick), gift = EscapeHtmlLine(g.giftName);
  std::string u = EscapeHtmlLine(unit), target = BroadcastTarget(g);
  // Gifts from another platform name the brand twice, before the sender and before the receiver,
  // so b stands twice in the argument list.
  if (g.otherPlatform) {
    std::string b = Brand(g);
    return Format(R"~(<TABLE cellpadding="0" cellspacing="0" style="background-repeat:no-repeat; background-position:left center;" width="100%%" height="100%%"><TR><TD><MARQUEE  align=middle scrollamount=2 scrolldelay=90 width=100%% height=100%%><TABLE height=100%% cellpadding="0" cellspacing="0"> <TR valign=Center><TD id="rollingtip" nowrap><TABLE height=100%% width=100%% cellpadding="0" cellspacing="0"><TR><TD height=100%% valign=Center>%s</TD><TD height=100%% valign=Center nowrap><FONT style="font: 18pt 黑体; color: EE207c"> %s</FONT><FONT style="font: 16pt 黑体; color: EE207c"> %s</FONT><FONT style="font:bold 13pt 宋体; color: EE207c"> (%d) 送给</FONT><FONT style="font: 18pt 黑体; color: EE207c"> %s</FONT><FONT style="font: 16pt 黑体; color: EE207c"> %s</FONT><FONT style="font:bold 13pt 宋体; color: EE207c"> %d%s %s%s</FONT><FONT style="font:bold 13pt 宋体; color: 000000"> (%s)</FONT></TD></TR></TABLE></TD></TR></TABLE></MARQUEE></TD></TR></TABLE>)~",
                  {pictures, b, sender, g.senderId, b, target, g.count, u, gift, extra, date});
  }
  return Format(R"~(<MARQUEE onmouseover=stop() onmouseout=start() scrollAmount=2 scrollDelay=1><DIV style="FLOAT: left">%s</DIV><DIV style="PADDING-BOTTOM: 20px; PADDING-LEFT: 20px; PADDING-RIGHT: 20px; FLOAT: left; PADDING-TOP: 20px" 15px;vertical-align:middle;>  <B style="FONT-FAMILY: 黑体,宋体; COLOR: #e8076c; FONT-SIZE: 15px; FONT-WEIGHT: bold; valign: middle">  %s(%d) 送给 %s %d%s %s%s </B><FONT color=#000000>(%s)</FONT></DIV></MARQUEE>)~",
                {pictures, sender, g.senderId, target, g.count, u, gift, extra, date});
}

// A single picture takes the place of the gift name, whatever the count. As in FormatRollingTip,
// otherPlatform adds the brand before both sender and receiver.
std::string FormatGroupGiftLine(const FormatContext& ctx, const GiftBroadcastInfo& g, std::string_view unit) {
  std::string picture = Format(R"~( <img src="%s">)~", {GiftPicture(ctx, g.giftId)});
  std::string date = FormatShortDate(g.date);
  std::string sender = EscapeHtmlLine(g.senderNick), u = EscapeHtmlLine(unit), target = BroadcastTarget(g);
  if (g.otherPlatform) {
    std::string b = Brand(g);
    return Format(R"~(<FONT STYLE="FONT:bold; color: red">【系统消息】%s  %s(%d) 送给 %s %s %d %s %s(%s)</FONT>)~",
                  {b, sender, g.senderId, b, target, g.count, u, picture, date});
  }
  return Format(R"~(<FONT STYLE="FONT:bold; color: red">【系统消息】%s(%d) 送给 %s %d %s %s(%s)</FONT>)~",
                {sender, g.senderId, target, g.count, u, picture, date});
}

// The wording depends on isOwn: the sender is addressed directly, without nick or id, while others
// see a link to the sender.
std::string FormatLuckyGiftLine(std::int32_t userId, std::string_view nick, std::string_view giftName, bool isOwn,
                                std::int32_t coins, std::int32_t multiple) {
  // Both texts print the multiple before the coins, the reverse of the parameter order. Multiple 5
  // and coins 500 read as 5倍 and 共500币.
  std::string gift = EscapeHtmlLine(giftName);
  if (isOwn)
    return Format(R"~(<FONT STYLE="FONT:bold; color: #FF6600">【系统消息】您送出%s带来了好运，获赠%d倍奖金，共%d币</FONT>)~",
                  {gift, multiple, coins});
  return Format(R"~(<FONT STYLE="FONT:bold; color: #FF6600">【系统消息】</FONT><a href="id:%d:%s" class="nickrgb">%s(%d)</a><FONT STYLE="FONT:bold; color: 098CE4">送出%s，幸运的获赠：%d倍奖金，共%d币</FONT>)~",
                {userId, EscapeHtmlAttr(nick), EscapeHtmlLine(nick), userId, gift, multiple, coins});
}

// The parameter order differs from FormatLuckyGiftLine: roomId comes second and giftName last.
// Neighbouring integers would swap without a compile error, so check the order at each call.
std::string FormatLuckyGiftBroadcast(std::int32_t userId, std::int32_t roomId, std::string_view nick,
                                     std::int32_t coins, std::int32_t multiple, std::string_view giftName) {
  return Format(R"~(<FONT STYLE="FONT:bold; color: FF6600">【系统消息】<FONT><BR><FONT STYLE="font: 9pt; color: 098CE4">恭喜用户：%s(%d)在%d房间送出%s, 幸运的获赠%d倍奖金，共%d币。您也快来参加吧!</FONT>)~",
                {EscapeHtmlLine(nick), userId, roomId, EscapeHtmlLine(giftName), multiple, coins});
}

// The amount is printed unscaled in front of 万 (ten thousand), so an amount of 5 reads as 50,000.
std::string FormatChequeLine(const FormatContext& ctx, const ChequeInfo& c) {
  std::string picture = Format(R"~( <img src="%s">)~", {GiftPicture(ctx, c.pictureId)});
  return Format(R"~(<FONT STYLE="FONT:bold; color: FF6600">【系统消息】%s(%d) 送给 %s(%d) 一张%s%d万支票(%s)</FONT>)~",
                {EscapeHtmlLine(c.senderNick), c.senderId, EscapeHtmlLine(c.receiverNick), c.receiverId, picture,
                 c.amount, FormatShortDate(c.date)});
}

// Returns a whole page rather than a chat line. Head, body, tail and script are joined first and
// formatted once, so their placeholders share one argument list in page order.
std::string FormatRoomNotePage(const FormatContext& ctx, const CastleInfo& c) {
  static const char kHead[] =
      R"~(<HEAD><STYLE>body{margin:0; font:11pt; color:000000; border: 0; overflow-X: hidden; overflow-Y: hidden; background: url("%s") repeat fixed center center};</STYLE></HEAD><BODY><MARQUEE onmouseover=this.stop() onmouseout=this.start() scrollAmount=2 scrollDelay=2 height=100%%><table height=100%%><tr valign=Center><td nowrap>)~";
  static const char kTail[] = "</td></tr></table></MARQUEE></BODY>";
  std::string background = ctx.dir + "\\Dat\\NoteBK.bmp";
  // An id of zero or below means that the castle has no lord. This page has one placeholder, the
  // background in the head, and needs no script.
  if (c.lordId <= 0)
    return Format(std::string(kHead) +
                      R"~(<FONT style="FONT-SIZE: 11pt; COLOR: #0182db">目前Linoza还没有城主城后，大家赶紧来攻城吧！</FONT>)~" + kTail,
                  {background});
  // The element "time" counts up from the capture date once a second.
  static const char kScript[] =
      R"~(<SCRIPT language="javascript">var since=new Date("%s".replace(/-/g,"/"));function tick(){var s=Math.floor((new Date()-since)/1000);if(s<0)s=0;var d=Math.floor(s/86400);s=s%%86400;var h=Math.floor(s/3600);s=s%%3600;var m=Math.floor(s/60);s=s%%60;document.getElementById("time").innerHTML=d+"天"+h+"小时"+m+"分"+s+"秒";}setInterval(tick,1000);</SCRIPT>)~";
  std::string pattern =
      std::string(kHead) +
      R"~(<FONT style="FONT-SIZE: 11pt; COLOR: #E91700">%s(%d) 用<FONT color=#EE207C><B>%d个骑兵</B></FONT>攻下了主城送给 %s(%d) ,他们成为了Linoza城主城后。<FONT style="COLOR: #808080; FONT-SIZE: 12px">(成功守城:<SPAN style="COLOR: #EE207C; FONT-WEIGHT: bold" since="%s" id="time">0天0小时0分0秒</SPAN>)</FONT></FONT>)~" +
      kTail + kScript;
  // The capture date also stands in the element's "since" attribute, for views that run no script.
  const std::string since = FormatLongDate(c.captureDate);
  // The background comes first because the head opens the page. The date is passed twice, for the
  // since attribute and then for the script at the end.
  return Format(pattern, {background, EscapeHtmlLine(c.lordNick), c.lordId, c.cavalry, EscapeHtmlLine(c.queenNick),
                          c.queenId, since, since});
}

}  // namespace rk
