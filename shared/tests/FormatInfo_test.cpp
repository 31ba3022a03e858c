/*
 * Checks the HTML built for chat lines, notices, horns, entry tips and private microphone tips,
 * along with the helpers they share for picture codes, icons and styles. The fixture holds a fixed
 * clock, a set of files said to exist and a context with the room folder. Tests fill a record or
 * pass plain values, then compare the whole text or look for the part that matters. Several tests
 * feed in names and bodies as another user could send them, and check that such text can't add
 * tags of its own or swallow the markup that follows it.
 */
#include "shared/FormatInfo.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace {

// The tick turns up in element ids as 4242 and the time of day at the end of lines as 09:05:07.
struct FixedClock : rk::IClock {
  std::uint32_t TickCount() override { return 4242; }
  rk::LocalTime Now() override { return {2026, 12, 21, 9, 5, 7, 0}; }
};

// Only FileExists has a real answer, taken from the set; tests fill it to decide which level icons
// can be shown.
struct Files : rk::IFileSystem {
  std::set<std::string> present;
  bool FileExists(const std::string& p) override { return present.count(p) > 0; }
  bool ReadFile(const std::string&, std::string&) override { return false; }
  bool WriteFile(const std::string&, std::string_view) override { return false; }
};

class FormatInfoTest : public ::testing::Test {
 protected:
  FixedClock clock;
  Files files;
  // The last member is a function that returns the payment page's address, which the upgrade tip
  // uses as its link.
  rk::FormatContext ctx{"C:\\Room\\", clock, files, [] { return std::string("http://127.0.0.1:8080/pay"); }};
};

TEST_F(FormatInfoTest, ExpandEmotionCodes) {
  // A code is \e or \E, then 1 and two digits: \e105 gives picture 5, and \E123 gives picture 23
  // from the VIP folder. The number 00, a letter among the digits or a text that ends too early
  // leaves the input as it was.
  struct Case {
    const char* in;
    std::string out;
  } cases[] = {
      {"a\\e105b", "a<img src=\"C:\\Room\\\\Emotions\\5.gif\">b"},
      {"a\\e100b", "a\\e100b"},
      {"\\E123", "<img src=\"C:\\Room\\\\VIPEmotions\\23.gif\">"},
      {"x\\e12", "x\\e12"},
      {"\\e1a5\\e101", "\\e1a5<img src=\"C:\\Room\\\\Emotions\\1.gif\">"},
      {"\\e\\e105", "\\e\\e105"},  // the three bytes after a marker are consumed even when not a code
      {"\\E105\\e105", "<img src=\"C:\\Room\\\\VIPEmotions\\5.gif\"><img src=\"C:\\Room\\\\Emotions\\5.gif\">"},
      {"\x87\x5C" "e105", "\x87\x5C" "e105"},  // a trail byte 0x5C is not a marker
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(rk::ExpandEmotionCodes(ctx, c.in), c.out) << c.in;
}

TEST_F(FormatInfoTest, ParseColorWordIndex) {
  // Exactly two digits are read after the marker, so 07 gives 7 and 42x gives 42. One digit,
  // letters or no marker at all give -1.
  for (auto [text, index] : {std::pair{"hi\\ColorWord07", 7}, {"\\ColorWord42x", 42}, {"\\ColorWordab", -1},
                             {"\\ColorWord1", -1}, {"plain", -1}})
    EXPECT_EQ(rk::ParseColorWordIndex(text), index) << text;
}

TEST_F(FormatInfoTest, SealAndLevelIcons) {
  EXPECT_EQ(rk::FormatSealImage(ctx, 2015), "<img src=\"C:\\Room\\Seal\\15.png\">");
  EXPECT_EQ(rk::FormatSealImage(ctx, -1), "");
  // Only these two pictures exist, so the calls below show which one is tried and when the result
  // is empty.
  files.present = {"C:\\Room\\Dat\\50.gif", "C:\\Room\\Dat\\1030.gif"};
  EXPECT_EQ(rk::FormatLevelIcon(ctx, 50, 1050), "<img src=\"C:\\Room\\Dat\\50.gif\">");
  // Only the low byte of the role counts: 0x0132 has 0x32 there, which is 50.
  EXPECT_EQ(rk::FormatLevelIcon(ctx, 0x0132, 0), "<img src=\"C:\\Room\\Dat\\50.gif\">");
  // Role 1 has no picture of its own, so the last argument decides, and 1030 is found among the
  // files.
  EXPECT_EQ(rk::FormatLevelIcon(ctx, 1, 1030), "<img src=\"C:\\Room\\Dat\\1030.gif\">");
  EXPECT_EQ(rk::FormatLevelIcon(ctx, 49, 1030), "");  // the role's picture is missing: no fallback
  EXPECT_EQ(rk::FormatLevelIcon(ctx, 1, 1020), "");
}

TEST_F(FormatInfoTest, ApplyFontStyle) {
  // The text before the marker becomes the content, and what follows, with its outer blanks
  // trimmed, becomes the style. Without a marker a default style is used.
  EXPECT_EQ(rk::ApplyFontStyle("Hello{style} font: 12pt "), "<FONT STYLE=\"font: 12pt\">Hello</FONT>");
  EXPECT_EQ(rk::ApplyFontStyle("Hi"), "<FONT STYLE=\"font: 10pt 宋体; color=#000000\">Hi</FONT>");
  // A style that could carry script or break out of the attribute is dropped.
  EXPECT_EQ(rk::ApplyFontStyle("x{style}color:red\" onmouseover=\"a"), "<FONT STYLE=\"\">x</FONT>");
  EXPECT_EQ(rk::ApplyFontStyle("x{style}width:expression(alert(1))"), "<FONT STYLE=\"\">x</FONT>");
}

TEST_F(FormatInfoTest, ChatLineForms) {
  // The sender's role is 50, so this file makes the level icon appear in each expected line.
  files.present = {"C:\\Room\\Dat\\50.gif"};
  rk::ChatLineInfo l;
  l.fromNick = "Ann";
  l.toNick = "Bob";
  l.text = "hi\\e105";
  l.fromId = 11;
  l.ownId = 22;
  l.senderRole = 50;
  l.senderSeal = 3;
  const std::string s1 = "<img src=\"C:\\Room\\Seal\\3.png\">", i1 = "<img src=\"C:\\Room\\Dat\\50.gif\">";
  const std::string t = "hi<img src=\"C:\\Room\\\\Emotions\\5.gif\">";
  // The class differs between private and public lines, so %c holds its place until cls fills it
  // in.
  const std::string from = s1 + i1 + "<a href=\"id:11:Ann\" class=\"%c\">Ann(11)</a><FONT class=\"%c\"> 对 </FONT>";
  auto cls = [](std::string s, const char* c) {
    // The search starts from the front each time and ends because neither class name contains %c.
    for (std::size_t p; (p = s.find("%c")) != std::string::npos;) s.replace(p, 2, c);
    return s;
  };
  // A line to the reader's own id, 22, says 你; id 0 means everyone and says 大家; any other id gets
  // a link. Private lines use the class red and the wording for whispering. Only the private line
  // to somebody else has no time at its end.
  struct Case {
    bool isPrivate;
    int toId;
    std::string expected;
  } cases[] = {
      {true, 22, cls(from, "red") + "<FONT class=\"red\">你</FONT><FONT class=\"red\"> 悄悄说: </FONT>" + t + " (09:05:07)"},
      {true, 33, cls(from, "red") + "<a href=\"id:33:Bob\" class=\"red\">Bob</a><FONT class=\"red\"> 悄悄说: </FONT>" + t},
      {false, 22, cls(from, "nickrgb") + "<FONT class=\"nickrgb\">你</FONT><FONT class=\"nickrgb\"> 说: </FONT>" + t + " (09:05:07)"},
      {false, 33, cls(from, "nickrgb") + "<a href=\"id:33:Bob\" class=\"nickrgb\">Bob</a><FONT class=\"nickrgb\"> 说: </FONT>" + t + " (09:05:07)"},
      {false, 0, cls(from, "nickrgb") + "<FONT class=\"nickrgb\">大家</FONT><FONT class=\"nickrgb\"> 说: </FONT>" + t + " (09:05:07)"},
  };
  for (const auto& c : cases) {
    l.isPrivate = c.isPrivate;
    l.toId = c.toId;
    EXPECT_EQ(rk::FormatChatLine(ctx, l), c.expected) << c.isPrivate << " " << c.toId;
  }
}

TEST_F(FormatInfoTest, OutsideNamesAreEscapedAndPeerBodiesSanitized) {
  rk::ChatLineInfo l;
  l.fromNick = "a\"><script>";
  l.text = "<script>x</script><b onclick=\"y\">ok</b>";
  l.fromId = 5;
  l.ownId = 9;
  std::string html = rk::FormatChatLine(ctx, l);
  // The same nick is escaped in two ways: inside the attribute the quote must become &quot; or it
  // would end the href, while in the visible text it can stay.
  EXPECT_NE(html.find("href=\"id:5:a&quot;&gt;&lt;script&gt;\""), std::string::npos) << html;
  EXPECT_NE(html.find(">a\"&gt;&lt;script&gt;(5)</a>"), std::string::npos) << html;
  // A script tag is turned into visible text, whereas the harmless b tag is kept without its event
  // attribute.
  EXPECT_NE(html.find("&lt;script&gt;x&lt;/script&gt;<b>ok</b>"), std::string::npos) << html;
  EXPECT_EQ(html.find("<script"), std::string::npos);
}

// True when every byte from 0x80 up opens a double-byte character with a valid trail byte: a
// decoder then cannot take a byte of the markup into a character of the text before it.
bool WholeGbkCharacters(const std::string& html) {
  for (std::size_t i = 0; i < html.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(html[i]);
    if (b < 0x80) continue;
    // 0x80 and 0xFF open no double-byte character, and a lead byte at the very end has no partner.
    if (b == 0x80 || b == 0xFF || i + 1 >= html.size()) return false;
    // The index moves on here, so a trail byte of 0x80 or more isn't taken for the next lead byte.
    unsigned char t = static_cast<unsigned char>(html[++i]);
    // A quote (0x22) or "<" (0x3C) is below 0x40, so a stray lead byte standing directly before
    // markup is caught here.
    if (t < 0x40 || t == 0x7F || t == 0xFF) return false;
  }
  return true;
}

TEST_F(FormatInfoTest, ANameEndingInALeadByteKeepsTheMarkupAfterIt) {
  rk::ChatLineInfo l;
  // 0xD6 opens a two-byte character that never gets its second byte. It must become "?", or a
  // decoder could join it to the quote that closes the href.
  l.fromNick = "Ann\xD6";
  l.toNick = "Bob\xB0";
  l.text = "hi";
  l.fromId = 5;
  l.toId = 6;
  l.ownId = 9;
  std::string chat = rk::FormatChatLine(ctx, l);
  EXPECT_TRUE(WholeGbkCharacters(chat)) << chat;
  EXPECT_NE(chat.find("href=\"id:5:Ann?\""), std::string::npos) << chat;
  EXPECT_NE(chat.find(">Ann?(5)</a>"), std::string::npos) << chat;

  rk::GiftLineInfo g;
  g.senderNick = "S\xC8";
  g.senderId = 1;
  g.receiverNick = "R\xC8";
  g.receiverId = 2;
  g.giftName = "Rose\xC8";
  // Even the unit, which is not a nick, can end in half a character and needs the same treatment.
  g.unit = "\xC8";
  g.count = 1;
  g.total = 1;
  std::string gift = rk::FormatGiftLine(ctx, g);
  EXPECT_TRUE(WholeGbkCharacters(gift)) << gift;
  EXPECT_NE(gift.find("Rose?"), std::string::npos) << gift;
}

TEST_F(FormatInfoTest, EmoticonCodesInsideAPeersTagsStayAsWritten) {
  const std::string five = "<img src=\"C:\\Room\\\\Emotions\\5.gif\">";
  // Codes are expanded only in the text between tags; inside an attribute the picture's quotes
  // would break the tag open. In the last case a tag splits the code, and its two halves must not
  // be joined.
  struct Case {
    const char* body;
    std::string expected;
  } cases[] = {
      {"<font face=\"\\e105 x\">a\\e105</font>", "<font face=\"\\e105 x\">a" + five + "</font>"},
      {"<font color=\"\\E123\">b</font>\\e105", "<font color=\"\\E123\">b</font>" + five},
      {"\\e10<b>5</b>", "\\e10<b>5</b>"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rk::FormatNoticeLine(ctx, c.body, "A", 1),
              "<FONT STYLE=\"font:bold; color: #FF6600\">〖临时公告〗:</FONT>" + c.expected +
                  "<FONT STYLE=\"font:11pt 宋体; color: red\"> －－〖A〗(1)发布</FONT>")
        << c.body;
}

TEST_F(FormatInfoTest, TheEditorsSendFormKeepsItsFontAndGetsItsPictures) {
  rk::ChatLineInfo l;
  l.fromNick = "A";
  l.fromId = 1;
  l.ownId = 9;
  // This body is markup already, so &lt; must not be escaped a second time, and the font tag has
  // to survive the cleaning with its style intact.
  l.text = "<FONT STYLE=\"font:bold 12pt 宋体; color=#000000\">a &lt; b\\e105</FONT>";
  EXPECT_NE(rk::FormatChatLine(ctx, l).find("<FONT STYLE=\"font:bold 12pt 宋体; color=#000000\">a &lt; b<img "
                                            "src=\"C:\\Room\\\\Emotions\\5.gif\"></FONT> (09:05:07)"),
            std::string::npos);
}

TEST_F(FormatInfoTest, AChatBodyIsCleanedAndGetsItsPicturesAsReceivedLinesDo) {
  const std::string five = "<img src=\"C:\\Room\\\\Emotions\\5.gif\">";
  EXPECT_EQ(rk::FormatChatBody(ctx, "<FONT STYLE=\"font:10pt 宋体; color=#000000\">a &lt; b\\e105</FONT>"),
            "<FONT STYLE=\"font:10pt 宋体; color=#000000\">a &lt; b" + five + "</FONT>");
  // A link written by the peer is refused like a script: a forged id link could pass for one of
  // the program's own nick links.
  const std::string hostile = rk::FormatChatBody(ctx, "<a href=\"id:1:x\">x</a><script>y</script>");
  EXPECT_EQ(hostile.find("<a "), std::string::npos) << hostile;
  EXPECT_EQ(hostile.find("<script"), std::string::npos) << hostile;
}

TEST_F(FormatInfoTest, VideoRequestUsesPositionalArguments) {
  // One id serves four places, the span, the two links and the visible text, so 77 has to turn up
  // in each of them.
  EXPECT_EQ(rk::FormatVideoRequest(ctx, "N<1>", 77),
            "<IMG SRC=\"C:\\Room\\Dat\\chat_info.gif\" align=\"texttop\"> <SPAN ID=\"action_77\" "
            "STYLE=\"color:#545454\"><FONT STYLE=\"font: 10pt 宋体; color=red\">N&lt;1&gt;(77) 请求连接你的视频, "
            "<a href=\"rm:agree_77\" title=\"同意观看视频\">同意</a>还是<a href=\"rm:refuse_77\" "
            "title=\"拒绝观看视频\">拒绝</a>该请求?</FONT></SPAN><BR>");
}

TEST_F(FormatInfoTest, VipEnterTipChoosesTheLastMatchingTemplate) {
  // The relay link that follows an entry tip when one of the special templates was used.
  const std::string tail = "  <SPAN ID=\"action_8\" ><a href=\"zb:enterroom_8\" class=\"red\">转播</a></SPAN>";
  EXPECT_EQ(rk::FormatVipEnterTip(ctx, "Zed", 8, 1, 0, 1050),
            "<FONT STYLE=\"FONT:bold; color: red\">【提示】:<IMG SRC=\"C:\\Room\\Dat\\VIP5.gif\"><a "
            "href=\"id:8:Zed\" class=\"red\"> Zed(8) </a>将军进入房间</FONT>" + tail);
  // The same visitor as before with 2017 added: the star template now wins over the one for 1050.
  // With 100 in place of 1 below, the castle template wins over both.
  EXPECT_EQ(rk::FormatVipEnterTip(ctx, "Zed", 8, 1, 2017, 1050),
            "<FONT STYLE=\"FONT:bold; color: 800080\">【提示】:<IMG SRC=\"C:\\Room\\Dat\\WeekStar2.gif\"><a "
            "href=\"id:8:Zed\" STYLE=\"FONT:bold; color: 800080\"> Zed(8) </a>香水之星进入房间</FONT>" + tail);
  EXPECT_EQ(rk::FormatVipEnterTip(ctx, "Zed", 8, 100, 2017, 1050),
            "<FONT STYLE=\"FONT:bold; color: FF5500\">【提示】:<br><IMG SRC=\"C:\\Room\\Dat\\CastleKing.gif\"><br>"
            "驾！驾驾！热烈欢迎城主<a href=\"id:8:Zed\" STYLE=\"FONT:bold; color: #00A909\"> Zed(8) </a>凯旋归来！</FONT>" +
                tail);
  // 0x0132 again counts by its low byte, 50, and wins over the template that 1010 would give.
  std::string owner = rk::FormatVipEnterTip(ctx, "Zed", 8, 0x0132, 0, 1010);
  EXPECT_NE(owner.find("Agent.gif"), std::string::npos);
  EXPECT_NE(owner.find("室主进入房间"), std::string::npos);
  EXPECT_NE(rk::FormatVipEnterTip(ctx, "Zed", 8, 1, 0, 1030).find("color: 2B446D\">【提示】:<IMG SRC=\"C:\\Room\\Dat\\Vip3.gif\"><a href=\"id:8:Zed\" STYLE=\"FONT:bold; color: 2B446D\">"),
            std::string::npos);
  // When no template matches, the plain system line is used, and the relay link is left off.
  EXPECT_EQ(rk::FormatVipEnterTip(ctx, "Zed", 8, 1, 0, 100),
            "<FONT STYLE=\"FONT:bold; color: #9FA3AD\">【系统消息】</FONT><a href=\"id:8:Zed\" "
            "class=\"nickrgb\">Zed(8)</a><FONT STYLE=\"color: black\">进入房间</FONT>");
}

TEST_F(FormatInfoTest, PrivateMicTipsCarryTheTickInTheirIds) {
  // The final argument chooses the tip: 2 is open to all, 3 depends on the member's level, 4 has a
  // link of its own, and 1 gives no text. The tick is part of each id, so that tips shown at
  // different times can be told apart.
  EXPECT_NE(rk::FormatPrivateMicTip(ctx, 5, "M", 100, 2).find("<SPAN ID=\"all_arrow_4242\">"), std::string::npos);
  EXPECT_NE(rk::FormatPrivateMicTip(ctx, 5, "M", 100, 2).find("<a href=\"mic:5_4242\">点击查看</a>"), std::string::npos);
  EXPECT_NE(rk::FormatPrivateMicTip(ctx, 5, "M", 1010, 3).find("vip_arrow_4242"), std::string::npos);
  // For type 3 the level 1010 gets the vip_arrow tip, but 100 gets this one, with a link to
  // upgrade.
  std::string upgrade = rk::FormatPrivateMicTip(ctx, 5, "M", 100, 3);
  EXPECT_NE(upgrade.find("vip2_arrow_4242"), std::string::npos);
  EXPECT_NE(upgrade.find("<a href=\"http://127.0.0.1:8080/pay\" target=\"_blank\">点击升级</a>"), std::string::npos);
  EXPECT_NE(rk::FormatPrivateMicTip(ctx, 5, "M", 100, 4).find("<SPAN ID=\"need_arrow_4242\"><a href=\"mic1:5_4242\">"),
            std::string::npos);
  EXPECT_EQ(rk::FormatPrivateMicTip(ctx, 5, "M", 100, 1), "");
}

TEST_F(FormatInfoTest, PrivateMicTipNumbersStaySigned32BitPastTheTicksHalfway) {
  struct LateClock : rk::IClock {
    // As a signed 32-bit number this is 4026531840 - 4294967296 = -268435456. The element id and
    // the link must both use that form, or the number in one would not match the other.
    std::uint32_t TickCount() override { return 0xF0000000u; }
    rk::LocalTime Now() override { return {}; }
  } late;
  rk::FormatContext lateCtx{"C:\\Room\\", late, files, [] { return std::string("http://pay/"); }};
  for (auto [vip, type, needle] : {std::tuple{100, 2, "all_arrow_-268435456\"><FONT"},
                                   {100, 2, "mic:5_-268435456\""}, {1010, 3, "vip_arrow_-268435456\""},
                                   {100, 3, "vip2_arrow_-268435456\""}, {100, 4, "need_arrow_-268435456\""},
                                   {100, 4, "mic1:5_-268435456\""}})
    EXPECT_NE(rk::FormatPrivateMicTip(lateCtx, 5, "M", vip, type).find(needle), std::string::npos) << needle;
}

TEST_F(FormatInfoTest, NoticeHornAndSystemLines) {
  // Without a nick this is the room's own notice: the code in the body stays unexpanded and no
  // signature follows. With a nick, as below, the code becomes a picture and the escaped name is
  // added.
  EXPECT_EQ(rk::FormatNoticeLine(ctx, "n\\e101", "", 0),
            "<FONT STYLE=\"font:bold; color: black\">【房间公告】:</FONT>n\\e101");
  EXPECT_EQ(rk::FormatNoticeLine(ctx, "n\\e101", "A<", 3),
            "<FONT STYLE=\"font:bold; color: #FF6600\">〖临时公告〗:</FONT>n<img src=\"C:\\Room\\\\Emotions\\1.gif\">"
            "<FONT STYLE=\"font:11pt 宋体; color: red\"> －－〖A&lt;〗(3)发布</FONT>");
  // With no sender, the horn counts as a system message and its link stays live. The same body
  // from a sender, in the next check, has its tags turned into visible text.
  EXPECT_EQ(rk::FormatHornLine(ctx, "", "<a href=\"http://x/\">go</a>", 0, 0, 0, 0, 0, -1, 0),
            "<FONT STYLE=\"FONT:bold 10pt 宋体; color: red\">【系统消息】</FONT><BR><a href=\"http://x/\">go</a>"
            "<FONT STYLE=\"font: 10pt 宋体; color: 000000\"> 09:05:07</FONT>");
  EXPECT_EQ(rk::FormatHornLine(ctx, "S", "<a href=\"http://x/\">go</a>", 4, 0, 0, 0, 0, -1, 12),
            "<IMG SRC=\"C:\\Room\\Dat\\laba.gif\"><FONT STYLE=\"font:bold 9pt 宋体; color: #fd332f\">S(4)：</FONT><BR>"
            "&lt;a href=\"http://x/\"&gt;go&lt;/a&gt;<FONT STYLE=\"font: 10pt 宋体; color: 000000\">(12房间 09:05:07)</FONT>");
  // With 1 after the sender's id the room number moves from the end of the line into the link's
  // title.
  EXPECT_EQ(rk::FormatHornLine(ctx, "S", "t", 4, 1, 2, 0, 0, -1, 12),
            "<IMG SRC=\"C:\\Room\\Dat\\Platform2.gif\"><a href=\"id:4:S\" class=\"nickrgb\" title=\"Vemora世界喇叭 "
            "房间ID： 12\" >S(4)</a><BR>t<FONT STYLE=\"font: 10pt 宋体; color: 000000\">(09:05:07)</FONT>");
  // A 2 in that place gives no line at all, even though there is a sender and a text.
  EXPECT_EQ(rk::FormatHornLine(ctx, "S", "t", 4, 2, 0, 0, 0, -1, 12), "");
  EXPECT_EQ(rk::FormatSystemNotice(ctx, "x"), "<img src=\"C:\\Room\\Dat\\SystemNotice.gif\"><BR>x");
  EXPECT_EQ(rk::FormatTipMessage("t"),
            "<FONT STYLE=\"FONT:bold; color: #43200C\">【提示】</FONT><FONT STYLE=\"color: #43200C\">t</FONT>");
  EXPECT_EQ(rk::FormatSystemMessage("t"),
            "<FONT STYLE=\"FONT:bold; color: #FF6600\">【系统消息】</FONT><FONT STYLE=\"color: black\">t</FONT>");
  EXPECT_EQ(rk::CopyText("c"), "c");
  EXPECT_EQ(rk::FormatNothing("c"), "");
}

TEST_F(FormatInfoTest, DiceLine) {
  std::string html = rk::FormatDiceLine(ctx, 6, 3, "D");
  EXPECT_EQ(html.rfind("<a href=\"id:3:D\" class=\"nickrgb\">D(3)</a><FONT class=\"nickrgb\">掷出了: </FONT><object classid=", 0), 0u);
  // The codebase is taken from the context rather than written out, so the test holds whatever its
  // default is.
  EXPECT_NE(html.find("\"codebase=\"" + ctx.flashCodebase + "\"width=\"240\""), std::string::npos);
  EXPECT_NE(html.find("<param name=\"movie\" value=\"C:\\Room\\Dat\\dice.swf\" />"), std::string::npos);
  // The thrown number, 6, reaches the movie as the variable a.
  EXPECT_NE(html.find("value=\"a=6&tt=5\""), std::string::npos);
}

}  // namespace
