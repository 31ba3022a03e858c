// Hostile input: nothing runs, nothing is fetched, nothing crashes, depth stays bounded.
#include <gtest/gtest.h>

#include "htmlview/HtmlTreeBuilder.h"
#include "htmlview/PicturePath.h"
#include "htmlview/tests/HtmlTestSupport.h"
#include "shared/TextCodec.h"

namespace rk::html::test {
namespace {

// Feeds the view paths and markup that it must refuse or bound, and checks what is left. The first
// test calls the picture path filter directly; most of the others push markup through LoadPage or
// AppendFragment and then read the node tree, the body text, the boxes or a counter. The large
// inputs are generated in loops, so that tree depth, ancestor steps, fonts, declarations and
// merged attributes can each be held against a number.
TEST(PicturePath, OnlyFilesUnderTheProgramFolderAreLoaded) {
  struct Case {
    std::u16string src;
    std::u16string path;  // empty: refused
  } cases[] = {
      {u"C:\\Prog\\\\Emotions\\5.gif", u"C:\\Prog\\Emotions\\5.gif"},
      {u"c:/prog/Dat/laba.gif", u"C:\\prog\\Dat\\laba.gif"},
      {u"file:///C:/Prog/a.png", u"C:\\Prog\\a.png"},
      {u"Emotions\\1.gif", u"C:\\Prog\\Emotions\\1.gif"},
      {u"C:\\Prog\\Dat\\..\\..\\Windows\\x.bmp", u""},
      {u"C:\\Program Files\\x.gif", u""},
      {u"C:\\Prog", u""},
      {u"http://127.0.0.1/x.gif", u""},
      {u"https://host/x.gif", u""},
      {u"\\\\host\\share\\x.gif", u""},
      {u"//host/share/x.gif", u""},
      {u"file://host/share/x.gif", u""},
      {u"javascript:alert(1)", u""},
      {u"res://ArtPack.dll/x.gif", u""},
      {u"C:\\Prog\\a.gif:stream", u""},
      {u"\\Prog\\x.gif", u""},
      // Device names, in any folder, with any extension or case.
      {u"C:\\Prog\\COM1", u""},
      {u"AUX.gif", u""},
      {u"C:\\Prog\\Dat\\LPT1.gif", u""},
      {u"CONIN$", u""},
      {u"nul", u""},
      {u"Dat\\con\\x.gif", u""},
      {u"com2 .gif", u""},
      {u"Clock$.png", u""},
      {u"COM\u00B9.gif", u""},
      {u"C:\\Prog\\a.gif.", u""},
      {u"C:\\Prog\\Dat \\a.gif", u""},
      {u"COM10.gif", u"C:\\Prog\\COM10.gif"},
      {u"console.gif", u"C:\\Prog\\console.gif"},
      {u"Dat\\nullify.gif", u"C:\\Prog\\Dat\\nullify.gif"},
      {u"", u""},
  };
  for (const auto& c : cases) {
    std::u16string path;
    // The folder has to match up to a separator: C:\Program Files begins with the same letters as
    // C:\Prog and is still refused.
    bool ok = AllowedPicturePath(c.src, kFolder, path);
    EXPECT_EQ(ok, !c.path.empty()) << Utf16ToGbk(c.src);
    if (ok) {
      EXPECT_TRUE(path == c.path);
    }
  }
  std::u16string path;
  EXPECT_FALSE(AllowedPicturePath(u"C:\\Prog\\a.gif", u"", path));
}

TEST(Hostile, ScriptsEventsAndForeignSourcesStayInert) {
  Page p;
  p.doc.AppendFragment(
      "<script>alert(1)</script><SCRIPT src=\"http://127.0.0.1/x.js\"></SCRIPT><img src=\"javascript:alert(1)\" "
      "onerror=\"alert(2)\"><img src=\"http://127.0.0.1/a.gif\"><img src=\"\\\\127.0.0.1\\s\\a.gif\">"
      "<iframe src=\"http://127.0.0.1/\">框</iframe><embed src=\"C:\\Prog\\a.swf\"><applet code=x></applet>"
      "<a href=\"javascript:alert(3)\" onclick=\"alert(4)\" onmouseover=\"alert(5)\">链接</a>"
      "<div style=\"background:url(http://127.0.0.1/b.gif); width: expression(alert(6))\">块</div>"
      "<style>.x{background:url(\\\\\\\\127.0.0.1\\\\s\\\\c.gif)}</style><span class=x>x</span>"
      "<object data=\"http://127.0.0.1/o\" width=10 height=10></object><table background=\"http://127.0.0.1/t.gif\">"
      "<tr><td background=\"\\\\127.0.0.1\\s\\d.gif\">格</td></tr></table>");
  // The list of requested pictures stays empty, so these sources are dropped before the picture
  // source is asked.
  EXPECT_TRUE(p.pictures.asked.empty());
  for (const Box* b : Boxes(p.doc, Box::Image)) EXPECT_TRUE(b->src.empty());
  for (const Box* b : Boxes(p.doc, Box::Block)) EXPECT_TRUE(b->backgroundImage.empty());
  // The text inside the script, iframe and style elements is left out, while the link, the block,
  // the span and the cell keep theirs.
  EXPECT_EQ(p.doc.BodyText(), "链接\r\n块\r\nx\r\n格");
  // The link still reports its raw address; acting on it is the owner's business.
  const Node* a = Elements(p.doc.body(), Tag::A).at(0);
  EXPECT_EQ(HtmlDocument::Attribute(*a, "href"), "javascript:alert(3)");
}

TEST(Hostile, DeepNestingIsBounded) {
  Page p;
  std::string deep;
  // Three kinds in turn: 6667 DIVs, 6667 FONTs and 6666 tables of three elements each, together
  // 33332 start tags without one end tag.
  for (int i = 0; i < 20000; ++i) deep += i % 3 == 0 ? "<div>" : i % 3 == 1 ? "<font color=red>" : "<table><tr><td>";
  deep += "底";
  p.doc.AppendFragment(deep);
  int maxDepth = 0;
  // An explicit stack walks the tree, so the check itself does not recurse to the depth it
  // measures.
  std::vector<const Node*> stack{&p.doc.body()};
  while (!stack.empty()) {
    const Node* n = stack.back();
    stack.pop_back();
    maxDepth = std::max(maxDepth, n->depth());
    for (const auto& c : n->children()) stack.push_back(c.get());
  }
  EXPECT_LE(maxDepth, kMaxDepth + 1);
  // The text at the very end has to survive although the elements opened just before it lie beyond
  // the limit.
  EXPECT_TRUE(p.doc.BodyText().ends_with("底"));
  EXPECT_GT(p.doc.ScrollHeight(), 0);
  Node* inner = p.doc.FindFirstById("none");
  EXPECT_EQ(inner, nullptr);
}

TEST(Hostile, ARawTextElementDroppedAtTheDepthLimitTakesOnlyItsOwnContent) {
  std::string deep;
  // Four more SPANs than the limit, so the script, style and title that follow are past it. Their
  // raw content must go with them, and the text between them must stay.
  for (int i = 0; i < kMaxDepth + 4; ++i) deep += "<span>";
  Page p;
  p.doc.AppendFragment(deep + "<script></script>见<style>.x{color:red}</style>到<title>题</title>了");
  EXPECT_EQ(p.doc.BodyText(), "见到了");
}

TEST(Hostile, AMegabyteOfUnclosedTagsAndJunkParsesAndLaysOut) {
  const char* pieces[] = {"<font", "<b>", "<a href=x>", "<span style=\"color:", "<!--", "<td>", "&#99999999;",
                          "</", "<tr", "\"", "<marquee>", "<img src=C:\\Prog\\a.gif>", "中", "x ", "<br>"};
  std::string junk;
  unsigned seed = 7;
  while (junk.size() < (1u << 20)) {
    // A linear congruential generator with a fixed seed gives the same junk on every run; unsigned
    // arithmetic wraps. The low bits of such a generator repeat quickly, so the index comes from
    // the upper half. The first step gives 3429651764, shifted 52332, and modulo the 15 pieces 12,
    // the Chinese character.
    seed = seed * 1103515245u + 12345u;
    junk += pieces[(seed >> 16) % (sizeof(pieces) / sizeof(pieces[0]))];
  }
  Page p;
  p.doc.AppendFragment(junk);
  EXPECT_GT(p.doc.ScrollHeight(), 0);
  p.doc.SelectAll();
  std::string selected = p.doc.SelectedText();
  EXPECT_NE(selected.find("中"), std::string::npos);
  EXPECT_NE(selected.find("x "), std::string::npos);
  // The page still takes lines after it, and shows them.
  std::string unclosed(1u << 20, '<');
  // Every second character becomes a b, which gives 524288 times "<b" without a closing bracket.
  for (size_t i = 1; i < unclosed.size(); i += 2) unclosed[i] = 'b';
  p.doc.AppendFragment(unclosed);
  p.doc.ClearBody();
  p.doc.AppendFragment("头<br>尾");
  EXPECT_EQ(p.doc.BodyText(), "头\r\n尾");
  EXPECT_EQ(p.doc.ScrollHeight(), 8 + 2 * 12);  // two lines of 9pt and the body's margins
  // A style sheet of a megabyte of braces, then half a megabyte of quotes as text: wrapped lines.
  p.doc.LoadPage("<html><head><style>" + std::string(1u << 20, '{') + "</style><body>" + std::string(1u << 19, '"'));
  EXPECT_EQ(p.doc.BodyText().size(), 1u << 19);
  // At 6 pixels a quote the text is 3145728 pixels long. Cut into lines of 400 that is 7864 lines,
  // at 12 pixels each 94368, a height the wrapped text must exceed.
  EXPECT_GT(p.doc.ScrollHeight(), (1 << 19) * 6 / 400 * 12);
}

// Nested elements, each a DIV with a class, then a SPAN with text; closed again, repeated.
std::string DeepPage(const std::string& sheet, int depth, int repeats) {
  std::string s = "<style>" + sheet + "</style><body>";
  for (int r = 0; r < repeats; ++r) {
    // q0 is the outermost DIV and the highest number the innermost, an order the descendant rules
    // below depend on.
    for (int d = 0; d < depth; ++d) s += "<div class=q" + std::to_string(d) + ">";
    s += "<span>字</span>";
    for (int d = 0; d < depth; ++d) s += "</div>";
  }
  return s;
}

// Counts the root as well; a text node adds 0. For a page of depth 88 with 6 repeats this gives 6
// * 89 + 1 = 535 from the body down.
size_t ElementCount(const Node& root) {
  size_t n = 0;
  std::vector<const Node*> stack{&root};
  while (!stack.empty()) {
    const Node* x = stack.back();
    stack.pop_back();
    n += x->IsElement();
    for (const auto& c : x->children()) stack.push_back(c.get());
  }
  return n;
}

TEST(Hostile, DescendantRulesOverDeepElementsCostBoundedStepsPerElement) {
  // Two thousand rules whose ancestors are all present but never in the order asked for.
  std::string rules;
  // The first rule is ".q80 .q0 *", which wants q80 around q0, but the page nests q80 inside q0.
  // The outer name runs from 80 to 86 and the inner from 0 to 79, so no rule can match, yet both
  // names are found above a deep element.
  for (int i = 0; i < 2000; ++i) rules += ".q" + std::to_string(80 + i % 7) + " .q" + std::to_string(i % 80) + " *{color:red}";
  Page p;
  // The red rules have two classes and would beat ".q0 span" if one matched by mistake, so the
  // colour check below also catches a wrong match.
  p.doc.LoadPage(DeepPage(".q0 span{color:#00FF00} " + rules, 88, 6));
  EXPECT_GT(p.doc.ScrollHeight(), 0);
  size_t elements = ElementCount(p.doc.body());
  EXPECT_LE(p.doc.sheet().ancestorSteps(), elements * CssSheet::kMaxAncestorSteps);
  // The rule whose ancestor is 88 levels up still applies.
  EXPECT_EQ(p.doc.layout().texts().at(0)->color, 0x00FF00u);
  // Many rules with the same ancestors share one walk per element.
  std::string same;
  for (int i = 0; i < 2000; ++i) same += ".q0 *{color:#0000FF}";
  Page q;
  q.doc.LoadPage(DeepPage(same, 88, 6));
  EXPECT_EQ(q.doc.layout().texts().at(0)->color, 0x0000FFu);
  // The deepest element, the SPAN, has 88 DIVs, the body and the html element above it, 90 in all.
  // One walk per element stays within that; a walk for each of the 2000 rules would not.
  EXPECT_LE(q.doc.sheet().ancestorSteps(), ElementCount(q.doc.body()) * 90);
}

TEST(Hostile, DistinctFontSpecsAreBoundedAndUnknownFacesTakeTheDefault) {
  Page p;
  std::string lines;
  // The unknown faces F0 to F2999 ask for 400 sizes, from 8 to 407 pixels, and the second face for
  // 300 sizes. If each unknown face counted as a font of its own, there would be thousands.
  for (int i = 0; i < 3000; ++i)
    lines += "<font face=\"F" + std::to_string(i) + "\" style=\"font-size:" + std::to_string(8 + i % 400) +
             "px\">字</font><span style=\"font-family:黑体; font-size:" + std::to_string(8 + i % 300) + "px\">字</span>";
  p.doc.AppendFragment(lines);
  EXPECT_GT(p.doc.ScrollHeight(), 0);
  EXPECT_LE(p.doc.layout().fontCount(), Layout::kMaxFonts + Layout::kMaxFonts / 2);
  for (const auto& f : p.measurer.families) EXPECT_TRUE(f == u"宋体" || f == u"黑体");
  // The page's fonts go with its content.
  int releases = p.measurer.releases;
  p.doc.ClearBody();
  EXPECT_EQ(p.measurer.releases, releases + 1);
  EXPECT_EQ(p.doc.layout().fontCount(), 1u);  // the body's own, laid out again
  p.doc.AppendFragment("<font face=Tahoma>x</font>");
  // A negative index means that the box has no font, so it is tested before font() is called with
  // it.
  EXPECT_EQ(p.doc.layout().texts().at(0)->font >= 0 ? p.doc.layout().font(p.doc.layout().texts().at(0)->font).family
                                                      : u"", u"Tahoma");
  p.doc.LoadPage(kTemplate);
  // One release from ClearBody and one from LoadPage; the append between them adds none.
  EXPECT_EQ(p.measurer.releases, releases + 2);
}

TEST(Hostile, ACrowdOfMatchingRulesStillCascadesToTheStrongest) {
  std::string rules = "#w{font-weight:bold} ";
  // Two rules a round make 1800, besides the id rule that stands first in the sheet. A limit that
  // kept just the latest matches would lose the bold, and one that kept the earliest would miss
  // the last colour, FF.
  for (int i = 0; i < 900; ++i) rules += "span{color:#0000" + std::string(i < 899 ? "11" : "FF") + "} .c{text-decoration:underline} ";
  Page p;
  p.doc.LoadPage("<style>" + rules + "</style><body><span class=c id=w>字</span>");
  const Box* t = p.doc.layout().texts().at(0);
  EXPECT_EQ(t->color, 0x0000FFu);  // the last of the equal rules
  const FontSpec& f = p.doc.layout().font(t->font);
  EXPECT_TRUE(f.bold);       // the id rule, stronger than all
  EXPECT_TRUE(f.underline);  // a class rule
}

TEST(Hostile, EmptyDeclarationsCountAgainstTheBound) {
  ComputedStyle s;
  // Each semicolon ends an empty declaration that still counts. After 300 of them the colour is
  // out of reach and stays black; after 200 it is still applied.
  ApplyDeclarations(std::u16string(300, u';') + u"color:red", s, 12);
  EXPECT_EQ(s.color, kBlack);
  ApplyDeclarations(std::u16string(200, u';') + u"color:red", s, 12);
  EXPECT_EQ(s.color, 0xFF0000u);
}

TEST(Hostile, RepeatedBodyTagsAddABoundedNumberOfAttributes) {
  std::string page;
  for (int i = 0; i < 3000; ++i) page += "<body a" + std::to_string(i) + "=1><html b" + std::to_string(i) + "=2>";
  Page p;
  p.doc.LoadPage(page + "<body bgcolor=red>文");
  // Equality shows that the merge fills up to the limit and then drops further names, for the body
  // and the html element alike.
  EXPECT_EQ(p.doc.body().attributes().size(), kMaxMergedAttributes);
  EXPECT_EQ(p.doc.html().attributes().size(), kMaxMergedAttributes);
  EXPECT_EQ(p.doc.BodyText(), "文");
}

}  // namespace
}  // namespace rk::html::test
