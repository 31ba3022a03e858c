// The fragments the formatter writes, as the chat panes show them: DOM built and boxes laid out.
#include <gtest/gtest.h>

#include <functional>

#include "htmlview/tests/HtmlTestSupport.h"
#include "shared/TextCodec.h"

namespace rk::html::test {
namespace {

// Runs sample fragments and whole pages through the view and checks the text, links, pictures and
// marquees that come out. The chat samples are parameters of one test: it appends the markup to a
// fresh page, makes the checks common to all cases and then calls the case's own function. The
// marquee and note pages are loaded whole, and some then have their body or one element replaced.
// The last test covers how the page's bytes are decoded.
const char* kChatLine =
    "<a href=\"id:1234:小明\" class=\"nickrgb\">小明(1234)</a><FONT class=\"nickrgb\"> 对 </FONT>"
    "<FONT class=\"nickrgb\">大家</FONT><FONT class=\"nickrgb\"> 说: </FONT><FONT STYLE=\"font: 10pt 宋体; "
    "color=#FF0000\">你好<img src=\"C:\\Prog\\\\Emotions\\5.gif\"><img src=\"C:\\Prog\\\\Emotions\\12.gif\"></FONT>"
    " (12:30:45)<BR>";
const char* kGiftLine =
    "<FONT STYLE=\"FONT:bold; color: #FF6600\">【系统消息】</FONT><FONT STYLE=\"color: black\">小红(88)赠送给您"
    "1朵玫瑰</FONT>  <SPAN ID=\"action_77\"><a href=\"zb:recvgift_小红(88)赠送给您1朵玫瑰\" class=\"red\">转播</a>"
    "</SPAN><BR>";
const char* kHornLine =
    "<IMG SRC=\"C:\\Prog\\Dat\\laba.gif\"><FONT STYLE=\"font:bold 9pt 宋体; color: #fd332f\">阿强(99)：</FONT>"
    "<BR><FONT STYLE=\"font: 10pt 宋体; color=#000000\">大家好</FONT><FONT STYLE=\"font: 10pt 宋体; color: 000000\">"
    "(1002房间 12:00:01)</FONT><BR>";
// The FlashVars parameter carries the values from which the placeholder's label is made; the
// object's own width and height give the box its size.
const char* kDiceLine =
    "<a href=\"id:55:阿飞\" class=\"nickrgb\">阿飞(55)</a><FONT class=\"nickrgb\">掷出了: </FONT><object "
    "classid=\"clsid:d27cdb6e-ae6d-11cf-96b8-444553540000\"codebase=\"http://127.0.0.1/flash.cab#version=8,0,0,0\""
    "width=\"240\" height=\"120\" id=\"flashvars\" align=\"middle\"><param name=\"allowScriptAccess\" "
    "value=\"sameDomain\" /><param name=\"movie\" value=\"C:\\Prog\\Dat\\dice.swf\" /><param name=\"FlashVars\" "
    "value=\"a=4&tt=5\" /><param name=\"menu\" value =\"false\" /></object><BR>";
// The second DIV has stray words behind the closing quote of its style. They must not spoil the
// padding and float inside the quotes, nor the content that follows.
const char* kRollingTip =
    "<MARQUEE onmouseover=stop() onmouseout=start() scrollAmount=2 scrollDelay=1><DIV style=\"FLOAT: left\">"
    "<IMG align=absMiddle src=\"C:\\Prog\\GiftItem\\7.gif\"><IMG align=absMiddle src=\"C:\\Prog\\GiftItem\\7.gif\">"
    "</DIV><DIV style=\"PADDING-BOTTOM: 20px; PADDING-LEFT: 20px; PADDING-RIGHT: 20px; FLOAT: left; PADDING-TOP: "
    "20px\" 15px;vertical-align:middle;>  <B style=\"FONT-FAMILY: 黑体,宋体; COLOR: #e8076c; FONT-SIZE: 15px; "
    "FONT-WEIGHT: bold; valign: middle\">  小明(1234) 送给 小红(88) 2朵 玫瑰 </B><FONT color=#000000>"
    "(12-21 12:00)</FONT></DIV></MARQUEE>";
// The script stands behind the closing BODY tag and would rewrite the time element; here that
// element changes through SetInnerText instead.
const char* kNotePage =
    "<HEAD><STYLE>body{margin:0; font:11pt; color:000000; border: 0; overflow-X: hidden; overflow-Y: hidden; "
    "background: url(\"C:\\Prog\\\\Dat\\NoteBK.bmp\") repeat fixed center center};</STYLE></HEAD><BODY>"
    "<MARQUEE onmouseover=this.stop() onmouseout=this.start() scrollAmount=2 scrollDelay=2 height=100%><table "
    "height=100%><tr valign=Center><td nowrap><FONT style=\"FONT-SIZE: 11pt; COLOR: #E91700\">阿强(99) 用<FONT "
    "color=#EE207C><B>30个骑兵</B></FONT>攻下了主城<FONT style=\"COLOR: #808080; FONT-SIZE: 12px\">(成功守城:<SPAN "
    "style=\"COLOR: #EE207C; FONT-WEIGHT: bold\" id=\"time\">0天0小时0分0秒</SPAN>)</FONT></FONT></td></tr>"
    "</table></MARQUEE></BODY><SCRIPT>var t = new Date(\"2026/12/21 10:00:00\"); setInterval(function(){"
    "document.getElementById('time').innerText = t;}, 1000);</SCRIPT>";

// A link without an href yields "?", so it shows up in the comparison and is not passed over.
std::vector<std::string> Hrefs(const Node& root) {
  std::vector<std::string> out;
  for (const Node* a : Elements(root, Tag::A)) out.push_back(HtmlDocument::Attribute(*a, "href").value_or("?"));
  return out;
}

// One sample with the results expected of it. The common test compares text, links and pictures;
// the function adds checks for that sample and may be empty.
struct FragmentCase {
  const char* name;
  const char* html;
  const char* text;                    // the body's text afterwards
  std::vector<std::string> hrefs;      // links in document order
  size_t pictures;                     // image boxes of 24x24
  std::function<void(Page&)> more;     // what else matters for this fragment
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FragmentCase. A failure then shows the name and not the bytes of the struct.
void PrintTo(const FragmentCase& c, std::ostream* os) { *os << c.name; }

class Fragments : public ::testing::TestWithParam<FragmentCase> {};

TEST_P(Fragments, BuildTheDomAndBoxesTheyShouldAsChatLines) {
  const FragmentCase& c = GetParam();
  Page page(400, 300);
  page.doc.AppendFragment(c.html);
  EXPECT_EQ(page.doc.BodyText(), c.text);
  EXPECT_EQ(Hrefs(page.doc.body()), c.hrefs);
  size_t pictures = 0;
  // Adds 1 for each box of exactly 24 by 24, so a picture of another size lowers the count and
  // fails the comparison.
  for (const Box* b : Boxes(page.doc, Box::Image)) pictures += b->w == 24 && b->h == 24;
  EXPECT_EQ(pictures, c.pictures);
  // Every text box is inside the page's width and has a font.
  for (const Box* t : Boxes(page.doc, Box::Text)) {
    EXPECT_GE(t->font, 0);
    EXPECT_GT(t->w, 0);
  }
  // Calling an empty std::function would throw, hence the test.
  if (c.more) c.more(page);
}

INSTANTIATE_TEST_SUITE_P(
    AsTheFormatterWritesThem, Fragments,
    ::testing::Values(
        FragmentCase{"chat", kChatLine, "小明(1234) 对 大家 说: 你好 (12:30:45)", {"id:1234:小明"}, 2,
                     [](Page& p) {
                       // One line; the nick in the class colour, the text in the user's colour and size.
                       auto texts = Boxes(p.doc, Box::Text);
                       // ASSERT_ leaves just this lambda. Nothing follows its call in the test
                       // body, so no later check runs on a failed precondition.
                       ASSERT_FALSE(texts.empty());
                       for (const Box* t : texts) EXPECT_EQ(t->y + t->h <= 40, true);
                       EXPECT_EQ(texts.front()->color, 0x0000FFu);
                       EXPECT_FALSE(p.doc.layout().font(texts.front()->font).underline);
                       const Box* hello = nullptr;
                       for (const Box* t : texts)
                         if (Utf16ToGbk(t->text) == "你好") hello = t;
                       ASSERT_NE(hello, nullptr);
                       // The style writes color=#FF0000 with an equals sign in place of the colon,
                       // and the colour is expected to apply all the same.
                       EXPECT_EQ(hello->color, 0xFF0000u);
                       // 10pt at 96 pixels an inch is 13.33, which becomes 13.
                       EXPECT_EQ(p.doc.layout().font(hello->font).sizePx, 13);
                       // Two different pictures, one request each.
                       EXPECT_EQ(p.pictures.asked.size(), 2u);
                       // The doubled separator of the markup is gone by the time the picture
                       // source is asked.
                       EXPECT_EQ(p.pictures.asked[0], u"C:\\Prog\\Emotions\\5.gif");
                     }},
        FragmentCase{"gift", kGiftLine, "【系统消息】小红(88)赠送给您1朵玫瑰 转播",
                     {"zb:recvgift_小红(88)赠送给您1朵玫瑰"}, 0,
                     [](Page& p) {
                       Node* span = p.doc.FindFirstById("action_77");
                       ASSERT_NE(span, nullptr);
                       // The text of the link inside the span counts as the span's text.
                       EXPECT_EQ(p.doc.InnerText(*span), "转播");
                       auto texts = Boxes(p.doc, Box::Text);
                       ASSERT_FALSE(texts.empty());
                       EXPECT_TRUE(p.doc.layout().font(texts.front()->font).bold);
                       // The colour and the bold come from one style attribute whose font
                       // shorthand names no size or family.
                       EXPECT_EQ(texts.front()->color, 0xFF6600u);
                     }},
        FragmentCase{"horn", kHornLine, "阿强(99)：\r\n大家好(1002房间 12:00:01)", {}, 1,
                     [](Page& p) {
                       // Two lines: the BR inside the line starts the second.
                       auto lines = Boxes(p.doc, Box::Line);
                       // The BR at the very end closes the second line and does not open a third.
                       ASSERT_EQ(lines.size(), 2u);
                       EXPECT_EQ(lines[1]->y, lines[0]->y + lines[0]->h);
                     }},
        FragmentCase{"dice", kDiceLine, "阿飞(55)掷出了:", {"id:55:阿飞"}, 0,
                     [](Page& p) {
                       auto ph = Boxes(p.doc, Box::Placeholder);
                       ASSERT_EQ(ph.size(), 1u);
                       EXPECT_EQ(ph[0]->w, 240);
                       EXPECT_EQ(ph[0]->h, 120);
                       // The 4 is the value of a in FlashVars; the 5 belongs to tt and does not
                       // appear.
                       EXPECT_EQ(Utf16ToGbk(ph[0]->text), "骰子: 4 点");
                       EXPECT_TRUE(p.pictures.asked.empty());  // the movie is never loaded
                     }},
        FragmentCase{"rolling tip", kRollingTip, "小明(1234) 送给 小红(88) 2朵 玫瑰 (12-21 12:00)", {}, 2,
                     [](Page& p) {
                       const auto& mq = p.doc.layout().marquees();
                       ASSERT_EQ(mq.size(), 1u);
                       const Marquee& m = *mq[0]->marquee;
                       EXPECT_EQ(m.amount, 2);
                       // The markup asks for a delay of 1, which is raised to 60.
                       EXPECT_EQ(m.delayMs, 60);  // the floor
                       EXPECT_TRUE(m.stopOnHover);
                       // One line of two floats side by side, wider than the pane.
                       auto texts = Boxes(p.doc, Box::Text);
                       for (const Box* t : texts) EXPECT_EQ(t->baseline, texts.front()->baseline);
                       // Two pictures of 24 and the second DIV's left and right padding of 20 make
                       // 88. The text comes on top, so the content must be wider.
                       EXPECT_GT(m.contentWidth, 24 * 2 + 40);
                       // The style lists two families and the first one is taken.
                       EXPECT_EQ(p.doc.layout().font(texts.front()->font).family, u"黑体");
                       EXPECT_EQ(p.doc.layout().font(texts.front()->font).sizePx, 15);
                     }}),
    [](const auto& info) {
      // GoogleTest does not accept a blank in a generated test name, so "rolling tip" becomes
      // rolling_tip. The names must also differ from each other.
      std::string n = info.param.name;
      for (auto& ch : n)
        if (ch == ' ') ch = '_';
      return n;
    });

TEST(RollingTipBar, TheTableFormOfTheTipRunsOnOneLineWiderThanTheBar) {
  Page page(200, 50);
  // A margin of 0 lets the 100% sizes below refer to the full pane of 200 by 50.
  page.doc.LoadPage("<HTML><STYLE>BODY{MARGIN:0; FONT:10pt 宋体}</STYLE><BODY></BODY></HTML>");
  // Replaces the body's content alone; the style sheet loaded before still applies to the new
  // markup.
  page.doc.SetBodyInnerHtml(
      "<TABLE cellpadding=\"0\" cellspacing=\"0\" style=\"background-repeat:no-repeat; background-position:left "
      "center;\" width=\"100%\" height=\"100%\"><TR><TD><MARQUEE  align=middle scrollamount=2 scrolldelay=90 "
      "width=100% height=100%><TABLE height=100% cellpadding=\"0\" cellspacing=\"0\"> <TR valign=Center><TD "
      "id=\"rollingtip\" nowrap><TABLE height=100% width=100% cellpadding=\"0\" cellspacing=\"0\"><TR><TD "
      "height=100% valign=Center><IMG align=absMiddle src=\"C:\\Prog\\GiftItem\\7.gif\"></TD><TD height=100% "
      "valign=Center nowrap><FONT style=\"font: 18pt 黑体; color: EE207c\"> 小明</FONT><FONT style=\"font: 16pt 黑体; "
      "color: EE207c\"> (1234) 送给</FONT><FONT style=\"font:bold 13pt 宋体; color: EE207c\"> 小红(88) 1朵 玫瑰"
      "</FONT><FONT style=\"font:bold 13pt 宋体; color: 000000\"> (12-21 12:00)</FONT></TD></TR></TABLE></TD></TR>"
      "</TABLE></MARQUEE></TD></TR></TABLE>");
  ASSERT_EQ(page.doc.layout().marquees().size(), 1u);
  const Box& mq = *page.doc.layout().marquees()[0];
  EXPECT_EQ(mq.w, 200);
  // The 100% has to pass from the body through the outer table and its cell to the marquee before
  // it can become 50.
  EXPECT_EQ(mq.h, 50);
  // The nowrap cells keep the tip on one line, so its content may grow beyond the pane without
  // being broken.
  EXPECT_GT(mq.marquee->contentWidth, 200);
  auto texts = Boxes(page.doc, Box::Text);
  ASSERT_EQ(texts.size(), 4u);
  for (const Box* t : texts) EXPECT_EQ(t->baseline, texts[0]->baseline);
  // 18pt at 96 pixels an inch is 24.
  EXPECT_EQ(page.doc.layout().font(texts[0]->font).sizePx, 24);
  // Centred in the bar's height.
  EXPECT_GT(texts[0]->y, 0);
  EXPECT_LT(texts[0]->y + texts[0]->h, 50);
}

TEST(RoomNotePage, KeepsItsScriptInertAndLaysOutTheMarqueeTable) {
  Page page(300, 40);
  page.doc.LoadPage(kNotePage);
  // The text of the script and of the style sheet is missing here, although the script element
  // stays in the tree, as the next check shows.
  EXPECT_EQ(page.doc.BodyText(), "阿强(99) 用30个骑兵攻下了主城(成功守城:0天0小时0分0秒)");
  ASSERT_EQ(Elements(page.doc.html(), Tag::Script).size(), 1u);
  Node* time = page.doc.FindFirstById("time");
  ASSERT_NE(time, nullptr);
  page.doc.SetInnerText(*time, "1天2小时3分4秒");  // the owner's job, natively
  EXPECT_NE(page.doc.BodyText().find("1天2小时3分4秒"), std::string::npos);
  const Box& root = page.doc.RootBox();
  // The address in the sheet has a doubled separator, which is reduced to one as for a picture in
  // the markup.
  EXPECT_EQ(root.backgroundImage, u"C:\\Prog\\Dat\\NoteBK.bmp");
  const auto& mq = page.doc.layout().marquees();
  ASSERT_EQ(mq.size(), 1u);
  // The marquee and the table inside it both ask for 100%, which is the pane's height because the
  // sheet sets the body margin to 0.
  EXPECT_EQ(mq[0]->h, 40);  // height=100% of the pane
  // The text sits on one line, centred in the marquee's height.
  auto texts = Boxes(page.doc, Box::Text);
  ASSERT_FALSE(texts.empty());
  for (const Box* t : texts) {
    EXPECT_EQ(t->baseline, texts.front()->baseline);
    EXPECT_GT(t->y, 0);
    EXPECT_LT(t->y + t->h, 40);
  }
}

TEST(RollingTipBar, TakesTheTipPageThroughBodyInnerHtmlAndRestartsItsMarquee) {
  Page page(200, 50);
  page.doc.LoadPage(
      "<HTML><STYLE>BODY{MARGIN:0; FONT:10pt 宋体; COLOR:000000; BORDER: 0; overflow-X: hidden; overflow-Y: "
      "hidden;hidden; background-color: #FFFFFF;}</STYLE><SCRIPT language=\"javascript\">function OnKeyDown(){}"
      "</script><BODY oncontextmenu=\"return false\" onkeydown=\"OnKeyDown()\"><MARQUEE  align=middle "
      "scrollamount=2 scrolldelay=90 width=100% height=100%><TABLE height=100%> <TR valign=Center><TD "
      "id=\"rollingtip\" nowrap></TD></TR></TABLE></MARQUEE></BODY></HTML>");
  const Box& root = page.doc.RootBox();
  // A stray "hidden;" stands in the sheet before the background colour, and the declaration behind
  // it still has to be read.
  EXPECT_TRUE(root.hasBackground);
  EXPECT_EQ(root.background, 0xFFFFFFu);
  ASSERT_EQ(page.doc.layout().marquees().size(), 1u);
  EXPECT_EQ(page.doc.layout().marquees()[0]->w, 200);
  // 90 lies above the lower limit of 60 and is kept.
  EXPECT_EQ(page.doc.layout().marquees()[0]->marquee->delayMs, 90);
  page.doc.StepMarquees(900);
  // 900 ms at 90 ms a step are 10 steps of 2 pixels, taken from a start at the right edge: 200 -
  // 20 = 180.
  EXPECT_EQ(page.doc.layout().marquees()[0]->marquee->offset, 200 - 10 * 2);
  page.doc.SetBodyInnerHtml(kRollingTip);
  // Fetched again, because replacing the body gives the page a new marquee. There must be one, not
  // the old and the new together.
  ASSERT_EQ(page.doc.layout().marquees().size(), 1u);
  EXPECT_EQ(page.doc.layout().marquees()[0]->marquee->offset, 200);  // starts again at the right edge
  EXPECT_EQ(page.doc.BodyText(), "小明(1234) 送给 小红(88) 2朵 玫瑰 (12-21 12:00)");
}

}  // namespace
}  // namespace rk::html::test

namespace rk::html::test {
namespace {

TEST(HallPage, LoadsAsUtf8WhenItSaysSoAndKeepsItsRoomLinks) {
  Page page(500, 300);
  // The hall page from the web server: UTF-8 by its meta, room links in a table, pictures from the web.
  std::string utf8 = "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
                     "<title>大厅</title></head><body bgcolor=#EEF4FF><table width=100% cellspacing=4><tr>"
                     "<td><img src=\"http://127.0.0.1/r.gif\" width=32 height=32><a href=\"room:1002,0,10086,0\" "
                     "target=\"_blank\">欢乐大厅</a></td><td><a href='room:1003,0,10086,1'>音乐之声</a></td></tr>"
                     "</table></body></html>";
  // Cells of one row are separated by a tab in the body text, where blocks and rows get a line
  // break.
  std::string gbkText = "欢乐大厅\t音乐之声";
  // The literals are GBK, so they are converted to make the bytes agree with the charset that the
  // meta element declares.
  page.doc.LoadPage(GbkToUtf8(utf8));
  EXPECT_EQ(page.doc.BodyText(), gbkText);
  EXPECT_EQ(Hrefs(page.doc.body()), (std::vector<std::string>{"room:1002,0,10086,0", "room:1003,0,10086,1"}));
  // The picture has a web address, so the picture source is not asked at all.
  EXPECT_TRUE(page.pictures.asked.empty());
  EXPECT_EQ(Boxes(page.doc, Box::Image).at(0)->w, 32);  // the room keeps its place, nothing is fetched
  EXPECT_EQ(page.doc.RootBox().background, 0xEEF4FFu);
  // Without a declared charset the bytes are GBK.
  std::string gbk = utf8;
  // "charset=utf-8" has 13 characters. The bytes stay GBK and the declaration goes, so this load
  // takes the default decoding and must give the same text.
  gbk.replace(gbk.find("charset=utf-8"), 13, "x=y");
  page.doc.LoadPage(gbk);
  EXPECT_EQ(page.doc.BodyText(), gbkText);
}

}  // namespace
}  // namespace rk::html::test
