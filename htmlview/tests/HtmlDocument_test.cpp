// The operations the room client uses on a view's page, and its layout with fixed advances.
#include <gtest/gtest.h>

#include "htmlview/HtmlTreeBuilder.h"
#include "htmlview/tests/HtmlTestSupport.h"
#include "shared/TextCodec.h"

namespace rk::html::test {
namespace {

// Exercises the document as a client drives it: append fragments, find an element by id, change
// its content, clear the body, hit-test and select. Most tests build a page of a given size,
// append markup and then compare positions of the boxes, which works because the test measurer
// gives fixed advances. At 12 pixels a Chinese character is 12 wide and a Latin one 6, and the
// default body has margins of 4. Expected numbers below follow from these.
TEST(Operations, BeforeInitialisingAppendingDoesNothingAndAMissingTemplateKeepsTheBlankPage) {
  CountingMeasurer m;
  HtmlDocument doc(m, nullptr, kFolder);
  doc.AppendFragment("早<BR>");
  EXPECT_EQ(doc.BodyText(), "");
  doc.Initialise();
  // The text comes out once, so the fragment appended before Initialise was dropped and not kept
  // for later.
  doc.AppendFragment("早<BR>");
  EXPECT_EQ(doc.BodyText(), "早");
}

TEST(Operations, FragmentsCloseTheirOwnTagsAndIgnoreStrayEnds) {
  Page p;
  // "<FONT><BR>" where "</FONT>" was meant: the bold red stays inside this fragment.
  p.doc.AppendFragment("<FONT STYLE=\"FONT:bold; color: red\">【系统消息】<FONT><BR><FONT>甲</FONT></B></TD>");
  p.doc.AppendFragment("乙<BR>");
  // The unclosed FONTs end with their fragment, and the stray </B> and </TD> close nothing outside
  // it. Otherwise the second fragment would land inside the red FONT and the body would have one
  // child.
  ASSERT_EQ(p.doc.body().children().size(), 3u);  // FONT, then the text and BR of the second
  auto texts = Boxes(p.doc, Box::Text);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(Utf16ToGbk(texts[2]->text), "乙");
  EXPECT_EQ(texts[2]->color, 0x000000u);
  EXPECT_FALSE(p.doc.layout().font(texts[2]->font).bold);
  // No BR follows the first fragment's last character, so the second fragment continues its line.
  // The final BR adds no line break to the text.
  EXPECT_EQ(p.doc.BodyText(), "【系统消息】\r\n甲乙");
}

TEST(Operations, FindFirstByIdTakesTheFirstOfRepeatedIdsAndDisarmingLeavesPlainText) {
  Page p;
  p.doc.AppendFragment("<SPAN ID=\"action_5\"><a href=\"rm:agree_5\">同意</a>还是<a href=\"rm:refuse_5\">拒绝</a></SPAN><BR>");
  p.doc.AppendFragment("<SPAN ID=\"action_5\"><a href=\"rm:agree_5\">再次</a></SPAN><BR>");
  Node* first = p.doc.FindFirstById("action_5");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(p.doc.InnerText(*first), "同意还是拒绝");
  // The room window's disarming: id emptied, content replaced by its text.
  p.doc.SetId(*first, "");
  p.doc.SetInnerText(*first, p.doc.InnerText(*first));
  Node* second = p.doc.FindFirstById("action_5");
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(p.doc.InnerText(*second), "再次");
  EXPECT_EQ(Elements(*first, Tag::A).size(), 0u);
  // The one link left belongs to the second span; disarming the first did not touch it.
  EXPECT_EQ(Elements(p.doc.body(), Tag::A).size(), 1u);
  EXPECT_EQ(p.doc.FindFirstById("nothing"), nullptr);
  EXPECT_EQ(p.doc.FindFirstById(""), nullptr);
  // Clearing an element's children ("need_arrow_N").
  p.doc.ClearChildren(*second);
  // The cleared span stays in the body but contributes no text.
  EXPECT_EQ(p.doc.BodyText(), "同意还是拒绝");
}

TEST(Operations, ReplacingContentByTextKeepsEscapedMarkupInert) {
  Page p;
  p.doc.AppendFragment("<SPAN id=\"x\">旧</SPAN>");
  Node* x = p.doc.FindFirstById("x");
  ASSERT_NE(x, nullptr);
  // Given as text, the string is stored character by character: tags make no elements and entities
  // stay undecoded, so BodyText returns it unchanged.
  p.doc.SetInnerText(*x, "<b>粗</b>&lt;img src=x onerror=alert(1)&gt;<script>");
  EXPECT_EQ(Elements(p.doc.body(), Tag::B).size(), 0u);
  EXPECT_EQ(Elements(p.doc.body(), Tag::Script).size(), 0u);
  EXPECT_EQ(p.doc.BodyText(), "<b>粗</b>&lt;img src=x onerror=alert(1)&gt;<script>");
  // Given as HTML, the same kind of string is parsed: <b> becomes an element, while the escaped
  // &lt;i&gt; decodes to the visible text <i> and makes none.
  p.doc.SetInnerHtml(*x, "<b>粗</b>&lt;i&gt;");
  EXPECT_EQ(Elements(*x, Tag::B).size(), 1u);
  EXPECT_EQ(p.doc.InnerText(*x), "粗<i>");
}

TEST(Operations, ClearBodyDropsContentAndSelectionButKeepsTheStyles) {
  Page p;
  p.doc.AppendFragment("<a href=\"id:1:甲\" class=\"nickrgb\">甲</a><BR>");
  p.doc.SelectAll();
  EXPECT_TRUE(p.doc.CanCopy());
  p.doc.ClearBody();
  EXPECT_FALSE(p.doc.CanCopy());
  EXPECT_EQ(p.doc.BodyText(), "");
  EXPECT_EQ(p.doc.ScrollHeight(), 8);  // the body's margins
  // The class colour comes from the page's style sheet, so blue text here proves that the rules
  // outlived the content.
  p.doc.AppendFragment("<FONT class=\"nickrgb\">乙</FONT>");
  EXPECT_EQ(Boxes(p.doc, Box::Text).at(0)->color, 0x0000FFu);
}

TEST(Operations, EntitiesAndAttributesComeBackDecodedAsGbk) {
  Page p;
  // Covers a quoted and an unquoted attribute value, decimal and hexadecimal references, and a
  // name that is not an entity. 25105 is U+6211, the first character of the expected text.
  p.doc.AppendFragment("<A HREF=\"id:7:&quot;小&amp;明&quot;\" TITLE=a&lt;b>&#25105;&#x4F60;&nbsp;&amp;&lt;&gt;&bogus;</A>");
  const Node* a = Elements(p.doc.body(), Tag::A).at(0);
  EXPECT_EQ(HtmlDocument::Attribute(*a, "href"), "id:7:\"小&明\"");
  // The attribute name is matched without regard to case. An absent attribute gives nullopt, which
  // differs from one that is present but empty.
  EXPECT_EQ(HtmlDocument::Attribute(*a, "TITLE"), "a<b");
  EXPECT_EQ(HtmlDocument::Attribute(*a, "target"), std::nullopt);
  // The non-breaking space comes back as an ordinary blank, and the unknown entity stays as
  // written.
  EXPECT_EQ(p.doc.BodyText(), "我你 &<>&bogus;");
}

TEST(Layout, BreaksCjkAtAnyCharacterAndLatinAtBlanks) {
  // Fixed advances at 12px: CJK 12, Latin 6. Content width = 100 - 2 * 4 = 92.
  struct Case {
    const char* html;
    // Of 92 pixels, seven Chinese characters use 84. Fourteen Latin characters and blanks also use
    // 84, and the next word would make 114, so the line ends at the blank, which is dropped. An
    // unbroken word is cut after 15 letters, at 90. The comma would need 96 and may not start a
    // line, so the character before it moves down too.
    std::vector<std::string> lines;
  } cases[] = {
      {"一二三四五六七八九十甲乙丙丁", {"一二三四五六七", "八九十甲乙丙丁"}},
      {"aaaa bbbb cccc dddd", {"aaaa bbbb cccc", "dddd"}},
      {"一二三四五六 abcdefgh", {"一二三四五六", "abcdefgh"}},
      {"一二三四五六七，八", {"一二三四五六", "七，八"}},  // no line starts with the comma
      {"abcdefghijklmnopqrstu", {"abcdefghijklmno", "pqrstu"}},  // over-long words break too
  };
  for (const auto& c : cases) {
    Page p(100, 100);
    p.doc.AppendFragment(std::string("<FONT style=\"font:12px\">") + c.html + "</FONT>");
    std::vector<std::string> lines;
    int lastY = -1;
    for (const Box* t : Boxes(p.doc, Box::Text)) {
      // Boxes with the same y form one line. Starting lastY at -1 makes the first box open a line,
      // without which lines.back() would be called on an empty vector.
      if (t->y != lastY) lines.emplace_back();
      lines.back() += Utf16ToGbk(t->text);
      lastY = t->y;
    }
    EXPECT_EQ(lines, c.lines) << c.html;
  }
}

TEST(Layout, PicturesAreBoxesOfTheirSizeOrOfTheirAttributesAndMissingOnesTakeNoRoom) {
  Page p(400, 100);
  p.doc.AppendFragment("<img src=\"C:\\Prog\\a.gif\"><img src=\"C:\\Prog\\b.gif\" width=48>"
                       "<img src=\"C:\\Prog\\missing.gif\"><img src=\"C:\\Prog\\c.gif\" width=10 height=5>");
  auto pics = Boxes(p.doc, Box::Image);
  // The missing picture still has a box, with width 0, so the indexes below follow the markup.
  ASSERT_EQ(pics.size(), 4u);
  EXPECT_EQ(pics[0]->w, 24);
  EXPECT_EQ(pics[1]->w, 48);
  // With just a width given, the height keeps the proportions: a 24 by 24 picture at width 48
  // becomes 48 high. With both given, as for the last one, they are used as they stand.
  EXPECT_EQ(pics[1]->h, 48);
  EXPECT_EQ(pics[2]->w, 0);
  EXPECT_EQ(pics[3]->w, 10);
  EXPECT_EQ(pics[3]->h, 5);
  EXPECT_EQ(pics[1]->x, pics[0]->x + 24);
  // The missing picture lies between these two and moves the later one by nothing.
  EXPECT_EQ(pics[3]->x, pics[1]->x + 48);
  // Bottom-aligned on the baseline by default.
  EXPECT_EQ(pics[0]->y + pics[0]->h, pics[1]->y + pics[1]->h);
}

TEST(Layout, InlinePaddingMakesRoomAndFloatsSitSideBySide) {
  Page p(400, 100);
  p.doc.AppendFragment("<FONT style=\"font:12px\">甲<SPAN style=\"padding-left:10px; padding-right:6px\">乙</SPAN>丙"
                       "<DIV style=\"FLOAT: left; padding: 2px\">丁</DIV><DIV style=\"float:left\">戊</DIV></FONT>");
  auto t = Boxes(p.doc, Box::Text);
  ASSERT_EQ(t.size(), 5u);
  // 12 for the character before it and 10 for the left padding. The right padding of 6 then pushes
  // the next character in the same way.
  EXPECT_EQ(t[1]->x, t[0]->x + 12 + 10);
  EXPECT_EQ(t[2]->x, t[1]->x + 12 + 6);
  // The floats line up after the text already on the line. The first one's padding of 2 counts on
  // its left here and on its right in the next check.
  EXPECT_EQ(t[3]->x, t[2]->x + 12 + 2);  // inside the first float's padding
  EXPECT_EQ(t[4]->x, t[3]->x + 12 + 2);
  EXPECT_FALSE(t[0]->hasBackground);
  // Floats hang from the top of the line.
  EXPECT_EQ(t[3]->baseline, t[0]->baseline + 2);
  EXPECT_EQ(t[4]->baseline, t[0]->baseline);
}

TEST(Layout, LineHeightSpreadsLeadingAroundTheTextAndIsInherited) {
  struct Case {
    const char* style;
    // Percentages and plain numbers multiply the font size: 150% of 12 is 18, and 2 gives 24. The
    // font shorthand resets a line height set before it, so the case with 20px followed by font
    // expects 12. An invalid value leaves the normal height.
    int lineHeight;  // of a 12px font whose own lines are 12px high
  } cases[] = {{"", 12},
               {"line-height:20px", 20},
               {"line-height:150%", 18},
               {"line-height:2", 24},
               {"font:12px/30px 宋体", 30},
               {"line-height:5px", 12},  // never shorter than the text
               {"line-height:20px; font:12px 宋体", 12},
               {"line-height:bogus", 12}};
  for (const Case& c : cases) {
    Page p(400, 300);
    p.doc.AppendFragment(std::string("<DIV style=\"font-size:12px; ") + c.style + "\">甲<BR>乙<SPAN>丙</SPAN></DIV>");
    auto lines = Boxes(p.doc, Box::Line);
    ASSERT_EQ(lines.size(), 2u) << c.style;
    EXPECT_EQ(lines[0]->h, c.lineHeight) << c.style;
    // The second line holds a nested SPAN without a style of its own, which has to inherit the
    // height.
    EXPECT_EQ(lines[1]->y, lines[0]->y + c.lineHeight) << c.style;
    auto t = Boxes(p.doc, Box::Text);
    ASSERT_EQ(t.size(), 3u);
    // Half of the extra space goes above the text: a line of 30 with 12 pixels of text starts it 9
    // pixels down.
    EXPECT_EQ(t[0]->y - lines[0]->y, (c.lineHeight - 12) / 2) << c.style;  // text sits in the middle
  }
}

TEST(Layout, InlineBackgroundsGoBehindTheirText) {
  Page p(400, 100);
  p.doc.AppendFragment("<SPAN style=\"background-color:#FFFF00\">黄<B>粗</B></SPAN>白");
  auto t = Boxes(p.doc, Box::Text);
  ASSERT_EQ(t.size(), 3u);
  EXPECT_TRUE(t[0]->hasBackground);
  EXPECT_EQ(t[0]->background, 0xFFFF00u);
  // The B has no background of its own; its text box takes the colour of the enclosing SPAN.
  EXPECT_TRUE(t[1]->hasBackground);  // inside the span's box
  EXPECT_EQ(t[1]->background, 0xFFFF00u);
  EXPECT_FALSE(t[2]->hasBackground);
}

TEST(Layout, TablesShareTheWidthAndCentreCellsVertically) {
  Page p(300, 100);
  p.doc.AppendFragment("<TABLE width=\"100%\" cellpadding=0 cellspacing=0><TR><TD>一二</TD><TD>三<BR>四</TD>"
                       "</TR></TABLE>");
  auto texts = Boxes(p.doc, Box::Text);
  ASSERT_EQ(texts.size(), 3u);
  auto tables = Elements(p.doc.body(), Tag::Table);
  const Box& root = p.doc.RootBox();
  const Box& table = *root.children.at(0);
  // 300 less the body margins of 4 on either side; the table's 100% refers to that content width.
  EXPECT_EQ(table.w, 292);
  ASSERT_EQ(table.children.size(), 2u);
  EXPECT_EQ(table.children[0]->w + table.children[1]->w, 292);
  EXPECT_EQ(table.children[0]->h, table.children[1]->h);
  // The one-line cell is centred against the two-line one.
  EXPECT_EQ(texts[0]->y, texts[1]->y + texts[1]->h / 2);
}

TEST(Layout, PercentHeightsShareATableOfKnownHeightAmongItsRows) {
  struct Case {
    const char* rows;
    // Cells are listed row by row, so a row of two appears twice. In the third case 10% of 200
    // gives 20, and the remaining 180 is split between the two free rows, 90 each.
    std::vector<int> heights;  // of the cells, in a table 200 high
  } cases[] = {{"<TR><TD height=\"25%\">a</TD></TR><TR><TD height=\"75%\">b</TD></TR>", {50, 150}},
               {"<TR><TD height=\"20%\">a</TD></TR><TR><TD>b</TD></TR>", {40, 160}},  // the rest to the free row
               {"<TR><TD style=\"height:10%\">a</TD><TD>x</TD></TR><TR><TD>b</TD><TD>y</TD></TR>"
                "<TR><TD>c</TD><TD>z</TD></TR>",
                {20, 20, 90, 90, 90, 90}},
               {"<TR><TD>a</TD></TR><TR><TD>b</TD></TR>", {100, 100}}};
  for (const Case& c : cases) {
    Page p(300, 300);
    p.doc.AppendFragment(std::string("<TABLE height=200 cellpadding=0 cellspacing=0>") + c.rows + "</TABLE>");
    const Box& table = *p.doc.RootBox().children.at(0);
    EXPECT_EQ(table.h, 200) << c.rows;
    ASSERT_EQ(table.children.size(), c.heights.size()) << c.rows;
    for (size_t k = 0; k < c.heights.size(); ++k) EXPECT_EQ(table.children[k]->h, c.heights[k]) << c.rows << " " << k;
  }
}

TEST(Layout, TableBordersFrameTheTableAndItsCellsAndTakeRoom) {
  struct Case {
    const char* table;
    // The width is 12 plus both sides of frame and edge. For border=3 the frame is 3 but the cell
    // edge stays 1, so 12 + 2 * (3 + 1) = 20. A style of border:0 removes the frame alone and
    // leaves the cell edges, hence 14. A width attribute already includes the borders.
    int frame, edge, width;  // of a table with one 12px character in one cell
    std::uint32_t frameColor, edgeColor;
  } cases[] = {
      {"<TABLE border=1>", 1, 1, 16, 0x808080, 0x808080},
      {"<TABLE border=3 bordercolor=#00FF00>", 3, 1, 20, 0x00FF00, 0x00FF00},
      {"<TABLE style=\"border:2px solid #FF0000\"><TR><TD style=\"border:1px dotted\">", 2, 1, 18, 0xFF0000, 0},
      {"<TABLE border=1 style=\"border:0\">", 0, 1, 14, 0, 0x808080},
      {"<TABLE style=\"border:4px #FF0000\">", 0, 0, 12, 0, 0},  // no style: no border
      {"<TABLE border=1 width=100>", 1, 1, 100, 0x808080, 0x808080},
      {"<TABLE>", 0, 0, 12, 0, 0},
  };
  for (const Case& c : cases) {
    Page p(400, 300);
    std::string html = std::string(c.table);
    // Position 6 is just behind "<TABLE", so the attributes go in front of those of the case.
    // Without them padding and spacing would add to the expected sizes.
    html.insert(6, " cellpadding=0 cellspacing=0");
    // A case that brings its own TD keeps it; the others get a plain row and cell.
    if (html.find("<TD") == std::string::npos) html += "<TR><TD>";
    p.doc.AppendFragment(html + "甲</TD></TR></TABLE>");
    const Box& table = *p.doc.RootBox().children.at(0);
    ASSERT_EQ(table.children.size(), 1u) << c.table;
    const Box& cell = *table.children[0];
    EXPECT_EQ(table.border, c.frame) << c.table;
    EXPECT_EQ(cell.border, c.edge) << c.table;
    EXPECT_EQ(table.w, c.width) << c.table;
    EXPECT_EQ(table.h, 12 + 2 * (c.frame + c.edge)) << c.table;
    // The colour is compared just where a border is drawn, so the 0 in the other cases is a
    // filler.
    if (c.frame) EXPECT_EQ(table.borderColor, c.frameColor) << c.table;
    if (c.edge) EXPECT_EQ(cell.borderColor, c.edgeColor) << c.table;
    auto t = Boxes(p.doc, Box::Text);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0]->y, table.y + c.frame + c.edge) << c.table;
    EXPECT_EQ(cell.x, table.x + c.frame) << c.table;
  }
}

TEST(Layout, ARowSpanningCellCoversItsRowsAndPushesLaterCellsAside) {
  Page p(300, 100);
  p.doc.AppendFragment("<TABLE cellpadding=0 cellspacing=2><TR><TD rowspan=2>一<BR>二<BR>三<BR>四</TD><TD>甲</TD>"
                       "<TD rowspan=9>丙</TD></TR><TR><TD>乙</TD></TR></TABLE>");
  const Box& table = *p.doc.RootBox().children.at(0);
  ASSERT_EQ(table.children.size(), 4u);
  // Boxes follow document order, so the cell of the second row comes last, after the third cell of
  // the first row.
  const Box &tall = *table.children[0], &a = *table.children[1], &c = *table.children[2], &b = *table.children[3];
  EXPECT_EQ(b.x, a.x);  // the second row's cell goes under the first row's, beside the tall one
  EXPECT_EQ(b.y, a.y + a.h + 2);
  // The two rows and the gap of 2 between them must add up to 48, which leaves 46 for the rows.
  EXPECT_EQ(tall.h, 48);  // four lines, the rows share them
  EXPECT_EQ(b.y + b.h, tall.y + tall.h);
  EXPECT_EQ(c.h, tall.h);  // a rowspan past the last row ends there
  // The spacing of 2 above and below is added to the 48.
  EXPECT_EQ(table.h, 48 + 4);
}

TEST(Layout, ASpanningCellCoversItsColumns) {
  Page p(300, 100);
  p.doc.AppendFragment("<TABLE cellpadding=0 cellspacing=2><TR><TD colspan=2>一二三四五六</TD></TR><TR><TD>甲</TD>"
                       "<TD>乙</TD></TR></TABLE>");
  const Box& table = *p.doc.RootBox().children.at(0);
  ASSERT_EQ(table.children.size(), 3u);
  const Box& wide = *table.children[0];
  const Box& left = *table.children[1];
  const Box& right = *table.children[2];
  EXPECT_EQ(wide.x, left.x);
  // The wide cell covers both columns and also the gap of 2 between them.
  EXPECT_EQ(wide.x + wide.w, right.x + right.w);
  // Six characters of 12 pixels; the columns below hold one each and have to widen for the
  // spanning cell.
  EXPECT_GE(wide.w, 72);
  EXPECT_EQ(right.x, left.x + left.w + 2);
}

TEST(Layout, AppendingWithAutoScrollOffKeepsEarlierBoxesAndGrowsTheScrollHeight) {
  Page p(200, 100);
  p.doc.AppendFragment("一<BR>");
  int h1 = p.doc.ScrollHeight();
  const Box* first = Boxes(p.doc, Box::Text).at(0);
  int y = first->y;
  p.doc.AppendFragment("二<BR>");
  // The same address, not just an equal box: a new layout of the whole page would have replaced
  // it.
  EXPECT_EQ(Boxes(p.doc, Box::Text).at(0), first);  // laid out once, not again
  EXPECT_EQ(first->y, y);
  // The second fragment adds one line of 12 pixels. The BR that ends the first one did not reserve
  // an empty line.
  EXPECT_EQ(p.doc.ScrollHeight(), h1 + 12);
}

TEST(Layout, AnOpenLineContinuesWithTheNextFragment) {
  Page p(400, 100);
  p.doc.AppendFragment("甲");
  p.doc.AppendFragment("乙<BR>丙");
  auto texts = Boxes(p.doc, Box::Text);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0]->y, texts[1]->y);
  EXPECT_EQ(texts[1]->x, texts[0]->x + 12);
  EXPECT_GT(texts[2]->y, texts[1]->y);
  // Text boxes are numbered from 0 across fragments, so the first text of the second fragment gets
  // 1.
  EXPECT_EQ(texts[1]->seq, 1);
}

TEST(Layout, AppendAfter150LinesCostsWhatTheFirstCost) {
  Page p(400, 300);
  const std::string line = "<a href=\"id:1234:小明\" class=\"nickrgb\">小明(1234)</a><FONT class=\"nickrgb\"> 说: "
                           "</FONT><FONT STYLE=\"font: 10pt 宋体; color=#000000\">大家好</FONT> (12:00:00)<BR>";
  auto cost = [&] {
    size_t before = p.measurer.measured;
    p.doc.AppendFragment(line);
    // Asking for the height inside the measured span makes sure that the layout work is included
    // in the cost.
    p.doc.ScrollHeight();
    return p.measurer.measured - before;
  };
  size_t first = cost();
  for (int i = 0; i < 149; ++i) cost();
  // Exact equality: the append measures its own line and none of the 150 before it.
  EXPECT_EQ(cost(), first);
  // The first line, 149 more and the last one make 151. Each has four runs of text: the link, the
  // label, the message and the time.
  EXPECT_EQ(p.doc.layout().texts().size(), 151u * 4);
}

TEST(HitTesting, FindsTheInnermostElementAndItsLink) {
  Page p(400, 100);
  p.doc.AppendFragment("<FONT>前</FONT><a href=\"id:1234:小明\" class=\"nickrgb\" title=\"看看\"><B>小明</B>(1234)</a>");
  auto texts = Boxes(p.doc, Box::Text);
  ASSERT_EQ(texts.size(), 3u);
  const Box* nick = texts[1];
  Node* hit = p.doc.HitTest(nick->x + 2, nick->y + 2);
  ASSERT_NE(hit, nullptr);
  EXPECT_TRUE(hit->Is(Tag::B));
  // The hit returns the B inside the link; LinkOf climbs from there to the enclosing A, and gives
  // null where there is none.
  const Node* link = HtmlDocument::LinkOf(hit);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(HtmlDocument::Attribute(*link, "href"), "id:1234:小明");
  EXPECT_TRUE(p.doc.HitTest(texts[0]->x + 1, texts[0]->y + 1)->Is(Tag::Font));
  EXPECT_EQ(HtmlDocument::LinkOf(p.doc.HitTest(texts[0]->x + 1, texts[0]->y + 1)), nullptr);
  // A point inside the pane but beside the content belongs to the body, not to nothing.
  EXPECT_EQ(p.doc.HitTest(399, 99), &p.doc.body());
}

TEST(HitTesting, FindsEveryCellOfAWideTable) {
  Page p(400, 100);
  std::string row = "<TABLE cellspacing=0><TR>";
  for (int i = 0; i < 12; ++i) row += "<TD id=c" + std::to_string(i) + ">格</TD>";
  p.doc.AppendFragment(row + "</TR></TABLE>");
  auto texts = Boxes(p.doc, Box::Text);
  ASSERT_EQ(texts.size(), 12u);
  for (int i = 0; i < 12; ++i) {
    // One pixel inside each cell's text. A search that narrows the row's cells down has to reach
    // the first, the last and those between.
    Node* hit = p.doc.HitTest(texts[i]->x + 1, texts[i]->y + 1);
    ASSERT_NE(hit, nullptr);
    std::string id = "c";
    id += std::to_string(i);
    EXPECT_EQ(HtmlDocument::Attribute(*hit, "id"), id);
  }
}

TEST(HitTesting, FindsEveryCellOfATableWhoseFirstCellSpansAllRows) {
  // Three columns, six rows, the first cell spanning the six: cells are not stacked by y.
  Page p(400, 300);
  std::string t = "<TABLE cellspacing=0><TR><TD id=span rowspan=6>长<BR>长<BR>长<BR>长<BR>长<BR>长<BR>长<BR>长</TD>";
  for (int r = 0; r < 6; ++r) {
    // The first row is already open, as it also holds the spanning cell.
    if (r) t += "<TR>";
    t += "<TD id=a" + std::to_string(r) + ">甲</TD><TD id=b" + std::to_string(r) + ">乙</TD></TR>";
  }
  p.doc.AppendFragment(t + "</TABLE>");
  const Box& table = *p.doc.RootBox().children.at(0);
  // The spanning cell and six rows of two.
  ASSERT_EQ(table.children.size(), 13u);
  for (const auto& cell : table.children) {
    std::optional<std::string> id = HtmlDocument::Attribute(*cell->node, "id");
    // The cell's own corners, its top and its bottom: the spanning one is as tall as the table.
    for (int y : {cell->y + 1, cell->y + cell->h - 2}) {
      Node* hit = p.doc.HitTest(cell->x + 1, y);
      ASSERT_NE(hit, nullptr);
      EXPECT_EQ(HtmlDocument::Attribute(*hit, "id"), id) << y;
    }
  }
}

TEST(Layout, WidthsAlongALineSaturateInsteadOfOverflowing) {
  // Characters half a billion pixels wide, on a line that never breaks.
  struct Wide : FixedTextMeasurer {
    void Advances(const FontSpec&, std::u16string_view text, std::vector<int>& adv) override {
      // 1 << 29 is 536870912, so four characters already reach 2147483648, one more than a 32-bit
      // int can hold, and each run has 40.
      adv.assign(text.size(), 1 << 29);
    }
  } measurer;
  HtmlDocument doc(measurer, nullptr, kFolder);
  doc.Initialise();
  doc.AppendFragment("<table><tr><td nowrap>" + std::string(40, 'x') + " " + std::string(40, 'y') + "</td></tr></table>"
                     "<span style=\"white-space:nowrap\">" + std::string(40, 'z') + "</span>");
  EXPECT_GT(doc.ScrollHeight(), 0);
  for (const Box* t : Boxes(doc, Box::Text)) {
    // A sum that wrapped around would show up as a negative width or position.
    EXPECT_GE(t->w, 0);
    EXPECT_GE(t->x, 0);
  }
}

TEST(Selection, CoversTextAcrossLinesAndCopiesItAsGbk) {
  Page p(400, 100);
  p.doc.AppendFragment("<FONT>第一行</FONT><BR>第二&nbsp;行<BR>");
  EXPECT_FALSE(p.doc.CanCopy());
  p.doc.SelectAll();
  EXPECT_TRUE(p.doc.CanCopy());
  EXPECT_EQ(p.doc.SelectedText(), "第一行\r\n第二 行");
  auto texts = Boxes(p.doc, Box::Text);
  // From the middle of the first line to the middle of the second, by mouse positions.
  TextPosition a = p.doc.PositionAt(texts[0]->x + 13, texts[0]->y + 1);
  // 11 pixels into a 12 pixel character is nearer its right edge, so this position lies behind the
  // first character. The 13 used for the other end also falls behind the first one.
  TextPosition b = p.doc.PositionAt(texts[1]->x + 11, texts[1]->y + 1);
  // The later position is passed first: the selection puts its ends in order.
  p.doc.SetSelection(b, a);
  EXPECT_EQ(p.doc.SelectedText(), "一行\r\n第");
  p.doc.ClearSelection();
  EXPECT_EQ(p.doc.SelectedText(), "");
}

}  // namespace
}  // namespace rk::html::test
