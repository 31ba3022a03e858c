/*
 * Runs markup strings through SanitizePeerHtml and compares the whole output, so the tables fix
 * three outcomes: accepted tags come through, unaccepted tags turn into escaped text, and bad
 * attributes vanish while their tag stays. Without a second argument the call takes the stricter
 * peer rules; HtmlSource::Server additionally lets web links through. The last test checks that
 * output stays bounded and balanced however deep the input nests.
 */
#include "shared/HtmlSanitizer.h"

#include <gtest/gtest.h>

namespace {
using rk::HtmlSource;
using rk::SanitizePeerHtml;

TEST(HtmlSanitizer, TheChatEditorSendFormPassesUnchanged) {
  const char* forms[] = {
      "<FONT STYLE=\"font:10pt 宋体; color:#000000\">abc\\e105</FONT>",
      "<FONT STYLE=\"font:bold italic 12pt 宋体; color=#FF0000; text-decoration:underline\">a &lt; b \\E123 c</FONT>",
      "<FONT STYLE=\"font:9pt 黑体; color=#000000\">&amp;&quot;中文</FONT>",
      "<B>b</B><I>i</I><U>u</U><BR><P>p</P><SPAN class=\"red\">s</SPAN><FONT color=\"red\" face=\"宋体\" size=\"3\">f</FONT>",
  };
  for (const char* f : forms) EXPECT_EQ(SanitizePeerHtml(f), f);
}

// Output is rebuilt from a stack of open tags, not copied. In "<b><i>x</b>y</i>" the </b> first
// closes the inner <i>, giving "<b><i>x</i></b>", and the late </i> then matches nothing and turns
// into "&lt;/i&gt;". Tags still open at the end are closed there, as in "<p>open".
TEST(HtmlSanitizer, HostileMarkupBecomesText) {
  struct Case {
    const char* in;
    std::string out;
  } cases[] = {
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"<SCRIPT SRC=x></SCRIPT>", "&lt;SCRIPT SRC=x&gt;&lt;/SCRIPT&gt;"},
      {"<img src=x onerror=alert(1)>", "&lt;img src=x onerror=alert(1)&gt;"},
      {"<b onclick=\"alert(1)\" onmouseover='x'>t</b>", "<b>t</b>"},
      {"<a href=\"javascript:alert(1)\">x</a>", "&lt;a href=\"javascript:alert(1)\"&gt;x&lt;/a&gt;"},
      {"<a href=\"http://ok/\">x</a>", "&lt;a href=\"http://ok/\"&gt;x&lt;/a&gt;"},  // peers carry no links
      {"<a href=\"id:1:me\">x</a>", "&lt;a href=\"id:1:me\"&gt;x&lt;/a&gt;"},
      {"<span style=\"width:expression(alert(1))\">x</span>", "<span>x</span>"},
      {"<span style=\"width:EXPRESSION (alert(1))\">x</span>", "<span>x</span>"},
      {"<span style=\"background:url(http://x/)\">x</span>", "<span>x</span>"},
      {"<span style=\"w:e\\78pression(1)\">x</span>", "<span>x</span>"},
      {"<span style=\"w:expr/**/ession(1)\">x</span>", "<span>x</span>"},
      {"<span style=\"w:expression&#40;1)\">x</span>", "<span>x</span>"},
      {"<span style='color:red\"'>x</span>", "<span>x</span>"},
      {"<span class=\"a\" id=\"action_1\">x</span>", "<span class=\"a\">x</span>"},
      {"<span class='x\" onclick=\"y'>x</span>", "<span>x</span>"},
      {"<font color='a\"b'>x</font>", "<font color=\"a&quot;b\">x</font>"},
      {"<iframe src=x>", "&lt;iframe src=x&gt;"},
      {"<!-- c -->", "&lt;!-- c --&gt;"},
      {"<b", "&lt;b"},  // unterminated tags
      {"<b title=\"x>", "&lt;b title=\"x&gt;"},
      {"a < b > c", "a &lt; b &gt; c"},
      {"<b><i>x</b>y</i>", "<b><i>x</i></b>y&lt;/i&gt;"},
      {"<p>open", "<p>open</p>"},
      {"</font>", "&lt;/font&gt;"},
      {"<br/><BR >", "<br><BR>"},
      {"\xD6<b>", "?<b></b>"},  // a lead byte without a trail byte cannot hide what follows
  };
  for (const auto& c : cases) EXPECT_EQ(SanitizePeerHtml(c.in), c.out) << c.in;
}

// Only an href starting with http or https, in either case, keeps the link. With another scheme or
// no href the tag is escaped together with its </a>, so no stray closing tag is left behind.
TEST(HtmlSanitizer, ServerTextsMayKeepWebLinksOnly) {
  struct Case {
    const char* in;
    std::string out;
  } cases[] = {
      {"<a href=\"http://x/\" target=\"_blank\" onclick=\"y\">x</a>", "<a href=\"http://x/\" target=\"_blank\">x</a>"},
      {"<A HREF='HTTPS://x/'>x</A>", "<A HREF=\"HTTPS://x/\">x</A>"},
      {"<a href=\"rm:agree_1\">x</a>", "&lt;a href=\"rm:agree_1\"&gt;x&lt;/a&gt;"},
      {"<a href=\"zb:enterroom_1\">x</a>", "&lt;a href=\"zb:enterroom_1\"&gt;x&lt;/a&gt;"},
      {"<a href=\"mic:1_2\">x</a><a href=mic1:1_2>y</a>", "&lt;a href=\"mic:1_2\"&gt;x&lt;/a&gt;&lt;a href=mic1:1_2&gt;y&lt;/a&gt;"},
      {"<a>x</a>", "&lt;a&gt;x&lt;/a&gt;"},
  };
  for (const auto& c : cases) EXPECT_EQ(SanitizePeerHtml(c.in, HtmlSource::Server), c.out) << c.in;
}

// At most 32 tags may be open at once. Of the 5000 <b> tags, 32 stay markup and are closed at the
// end, and the other 4968 become text, so the x follows an escaped tag.
TEST(HtmlSanitizer, DeepNestingIsBoundedAndBalanced) {
  std::string deep;
  for (int i = 0; i < 5000; ++i) deep += "<b>";
  std::string out = SanitizePeerHtml(deep + "x");
  std::size_t opened = 0, closed = 0;
  // Escaped tags read "&lt;b&gt;" and closing ones "</b>", so this search counts only real opening
  // tags.
  for (std::size_t p = 0; (p = out.find("<b>", p)) != std::string::npos; ++p) ++opened;
  for (std::size_t p = 0; (p = out.find("</b>", p)) != std::string::npos; ++p) ++closed;
  EXPECT_EQ(opened, 32u);
  EXPECT_EQ(closed, 32u);
  EXPECT_NE(out.find("&lt;b&gt;x"), std::string::npos);
}

}  // namespace
