/*
 * Checks a forgiving XML reader, the tag tree it builds and the text file loader that can feed it.
 * The table cases parse a string and write the tree back with GetXml, so one expectation covers
 * both reading and writing. The writer has a normal form: attributes ordered by name, double
 * quotes, a short form for empty elements, and CDATA with a blank added inside each end. Text is
 * held as GBK, so scanning has to step over two-byte characters whose second byte looks like
 * markup.
 */
#include "client/XMLParser.h"

#include <gtest/gtest.h>

#include "client/tests/MemoryFiles.h"

namespace rk {
namespace {

// Markup of the first top-level element, or "(none)".
std::string Reparse(std::string_view text) {
  // A null root means that no complete top-level element was read.
  auto root = ParseXmlText(text);
  return root ? root->GetXml() : "(none)";
}

TEST(XMLParser, BuildsTreesFromDocuments) {
  // Of the two long hex references, the one with eight digits gives "A" and the one with nine
  // stays text. Numbers that are no character stay text as well, such as the surrogate 0xD800 and
  // 1114112, which is 0x110000 and one past the Unicode maximum. Such text comes back with its
  // ampersand escaped.
  struct Case {
    const char* input;
    const char* markup;
  } cases[] = {
      {"<a/><b/>", "<a/>"},                                        // first of two top-level elements
      {"<r><x/></r><b>t</b>", "<r><x/></r>"},
      {"<a>  \r\n </a>", "<a/>"},                                  // blank text gives no node
      {"<a> one <b/> two </a>", "<a> one <b/> two </a>"},          // text kept untrimmed
      {"<r><a></b><c/></r>", "<r><a/><c/></r>"},                   // an end tag closes whatever is open
      {"<r><a>x</a>", "(none)"},                                   // input ends inside the root
      {"<r><a", "(none)"},
      {"<r a=\"1", "(none)"},                                      // cut off inside a value
      {"<r/><a", "<r/>"},                                          // a cut-off tag is ignored
      {"<r><a <b/></r>", "<r><b/></r>"},                           // ... also in the middle
      {"", "(none)"},
      {"just text", "(none)"},
      {"</a><r/>", "<r/>"},
      {"<a>1 < 2 <3</a>", "<a>1 &lt; 2 &lt;3</a>"},               // '<' opening no markup is text
      {"<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<!DOCTYPE r [ <!ENTITY e \"a>]b\"> <!-- ]> --> ]>"
       "<!-- <x/> --><?pi <y/> ?><r><!----><?p?></r>",
       "<r/>"},
      {"<a><![CDATA[x<y>&amp;]]></a>", "<a><![CDATA[ x<y>&amp; ]]></a>"},
      {"<a><![cdata[1]]><![CData[2]]></a>", "<a><![CDATA[ 1 ]]><![CDATA[ 2 ]]></a>"},
      {"<a><![CDATA[  ]]></a>", "<a/>"},
      {"<a><![CDATA[x</a>", "(none)"},
      {"<a b='1' a=\"2\" c=3 d b='4'/>", "<a a=\"2\" b=\"4\" c=\"3\" d=\"\"/>"},  // ordered, last wins
      {"<a t=\"&lt;&#65;&#x42;&amp;&quot;&apos;&gt;\">&lt;&#x43;&amp;</a>",
       "<a t=\"&lt;AB&amp;&quot;&apos;&gt;\">&lt;C&amp;</a>"},
      {"<a>&bogus; &#0; &#xD800; &#1114112; &#12a; & &amp</a>",
       "<a>&amp;bogus; &amp;#0; &amp;#xD800; &amp;#1114112; &amp;#12a; &amp; &amp;amp</a>"},
      {"<a>&&&;&lt;&#x00000041;&#x000000041;</a>", "<a>&amp;&amp;&amp;;&lt;A&amp;#x000000041;</a>"},
  };
  for (const auto& c : cases) EXPECT_EQ(Reparse(c.input), c.markup) << c.input;
}

TEST(XMLParser, DecodesCharacterReferencesToGbk) {
  // The same two characters appear once in hex and once in decimal: 0x4E2D is 20013 and 0x6587 is
  // 25991.
  auto root = ParseXmlText("<a n=\"&#x4E2D;&#25991;\">&#20013;&#x6587;</a>");
  ASSERT_TRUE(root);
  EXPECT_EQ(root->GetAttribute("n"), "中文");
  EXPECT_EQ(root->TagText(), "中文");
}

TEST(XMLParser, SkipsGbkTrailBytesThatLookLikeMarkup) {
  // 0x815D is one GBK character whose trail byte is ']'; 0x815C ends in '\'.
  auto root = ParseXmlText("<a><![CDATA[\x81]]>x]]></a>");
  ASSERT_TRUE(root);
  ASSERT_EQ(root->Children().size(), 1u);
  EXPECT_EQ(static_cast<const TXMLCData&>(*root->Children()[0]).GetText(), "\x81]]>x");
  EXPECT_EQ(Reparse("<名字 属性=\"值\">文本</名字>"), "<名字 属性=\"值\">文本</名字>");
}

TEST(XMLParser, LookupsCompareTrimmedNamesExactly) {
  auto root = ParseXmlText("<r><item>  one </item><Item>two</Item><item>three</item>text<x/></r>");
  ASSERT_TRUE(root);
  EXPECT_EQ(root->FindChildTags("item").Count(), 2u);
  EXPECT_EQ(root->FindChildTags(" item\t").Count(), 2u);
  EXPECT_EQ(root->FindChildTags("Item").Count(), 1u);
  EXPECT_EQ(root->FindChildTags("ITEM").Count(), 0u);
  // The text node is not counted, which leaves four tags; index 4 below is therefore one past the
  // end and gives null.
  EXPECT_EQ(root->ChildTags().Count(), 4u);
  EXPECT_EQ(root->ChildText("item"), "one");
  EXPECT_EQ(root->ChildText("missing"), "");
  EXPECT_EQ(root->FindChildTag("missing"), nullptr);
  EXPECT_EQ(root->ChildTags()[4], nullptr);
  EXPECT_EQ(root->FindChildTag("x")->Parent(), root.get());
  EXPECT_EQ(root->TagText(), "text");
  // Only the first text child counts, also when an element separates two texts.
  EXPECT_EQ(ParseXmlText("<a>\r\n one <b>inner</b> two </a>")->TagText(), "one");
  // A name stored with blanks is not what the trimmed argument asks for.
  root->AddChild(" pad ");
  EXPECT_EQ(root->FindChildTags(" pad ").Count(), 0u);
}

TEST(XMLParser, RefusesNestingBeyondTheLimitAndKeepsNothing) {
  auto nested = [](std::size_t depth) {
    std::string s;
    for (std::size_t i = 0; i < depth; ++i) s += "<a>";
    for (std::size_t i = 0; i < depth; ++i) s += "</a>";
    return s;
  };
  EXPECT_TRUE(ParseXmlText(nested(TXMLTagParser::kMaxDepth)));
  EXPECT_FALSE(ParseXmlText(nested(TXMLTagParser::kMaxDepth + 1)));
  TXMLTagParser parser;
  // The parse fails as a whole: even the finished element in front of the deep one is dropped.
  EXPECT_FALSE(parser.Parse("<ok/>" + nested(100000)));
  EXPECT_EQ(parser.Count(), 0u);
}

TEST(XMLParser, ParserCollectsTopLevelElementsAndHonoursStopName) {
  TXMLTagParser parser;
  // The stop name makes br an element without content or end tag. Otherwise the end tag of r would
  // close br, s would land inside r, and the input would end with r still open.
  ASSERT_TRUE(parser.Parse("<r><br>after</r><s/>", "br"));
  ASSERT_EQ(parser.Count(), 2u);
  auto r = parser.TakeFirst();
  EXPECT_EQ(r->GetXml(), "<r><br/>after</r>");
  EXPECT_EQ(parser.TakeFirst()->Name(), "s");
  EXPECT_EQ(parser.TakeFirst(), nullptr);
}

TEST(XMLTag, EditsCopiesAndWritesMarkup) {
  TXMLTag root("r");
  root.SetAttribute("z", "1");
  root.SetAttribute("a", "x<\"'&");
  root.SetAttribute("z", "2");
  EXPECT_EQ(root.GetAttribute("z"), "2");
  EXPECT_EQ(root.GetAttribute("Z"), "");
  TXMLTag* child = root.AddChild("c");
  child->AddText("a&b");
  // Setting the text strips the markers but keeps the blanks around raw. Writing adds its own
  // blank at each end, which is why the expected markup has two.
  child->AddChild("d")->AddText("<![CDATA[ raw ]]>");
  root.AddText("tail");
  EXPECT_EQ(child->Parent(), &root);
  const std::string markup = "<r a=\"x&lt;&quot;&apos;&amp;\" z=\"2\"><c>a&amp;b<d><![CDATA[  raw  ]]></d></c>tail</r>";
  EXPECT_EQ(root.GetXml(), markup);

  TXMLTag copy(root);
  EXPECT_EQ(copy.GetXml(), markup);
  EXPECT_EQ(copy.Parent(), nullptr);
  EXPECT_EQ(copy.FindChildTag("c")->Parent(), &copy);
  // Takes only the direct texts: "tail" goes, the text inside c stays.
  root.RemoveTexts();
  EXPECT_EQ(root.GetXml(), "<r a=\"x&lt;&quot;&apos;&amp;\" z=\"2\"><c>a&amp;b<d><![CDATA[  raw  ]]></d></c></r>");
  root.RemoveChildTags();
  EXPECT_EQ(root.GetXml(), "<r a=\"x&lt;&quot;&apos;&amp;\" z=\"2\"/>");
  EXPECT_EQ(copy.GetXml(), markup);  // the copy is independent

  // Copying an element of its own tree into an element replaces its content safely.
  TXMLTag* c = copy.FindChildTag("c");
  // The source contains the target, so it has to be copied in full before c loses its content. The
  // old markup then ends up nested exactly once.
  c->CopyFrom(copy);
  EXPECT_EQ(c->Name(), "r");
  EXPECT_EQ(copy.GetXml(), "<r a=\"x&lt;&quot;&apos;&amp;\" z=\"2\">" + markup + "tail</r>");
  // Now the source lies inside the target, and clearing the target first would destroy what is
  // being copied.
  copy.CopyFrom(*copy.FindChildTag("r")->FindChildTag("c"));
  EXPECT_EQ(copy.GetXml(), "<c>a&amp;b<d><![CDATA[  raw  ]]></d></c>");

  TXMLTag withText("n", "  v ");
  EXPECT_EQ(withText.TagText(), "v");
}

TEST(XMLCData, SetTextStripsCDataMarkersInAnyCase) {
  // The name tells whether a marker was removed. An opening marker uses up one end marker after
  // it, so with one opening and two ends the second end stays as text.
  struct Case {
    const char* text;
    const char* stored;
    const char* name;
  } cases[] = {
      {"plain", "plain", "#TEXT"},
      {"<![cdata[ab]]>cd", "abcd", "#CDATA"},
      {"x<![CDATA[a]]>b]]>c", "xab]]>c", "#CDATA"},
      {"<![CDATA[open", "open", "#CDATA"},
      {"<![CDATA[1]]><![CDATA[2]]>", "12", "#CDATA"},
      {"<![CDATA[a<![CDATA[b", "ab", "#CDATA"},                // every marker goes, closed or not
      {"<![CDATA[a<![cdata[b]]>c]]>d", "abcd", "#CDATA"},      // each takes its own "]]>"
      {"]]><![CDATA[x", "]]>x", "#CDATA"},                     // a "]]>" before any marker stays
      {"<![CDATA[\x81]]>x]]>", "\x81]]>x", "#CDATA"},          // 0x815D is one GBK character
  };
  for (const auto& c : cases) {
    TXMLCData node;
    node.SetText(c.text);
    EXPECT_EQ(node.GetText(), c.stored) << c.text;
    EXPECT_EQ(node.Name(), c.name) << c.text;
  }
  std::string many, want;
  // The comma joins both appends into one loop body. The 20000 openings come before the first end,
  // so the sections are nested 20000 deep.
  for (int i = 0; i < 20000; ++i) many += "<![CDATA[x", want += 'x';
  for (int i = 0; i < 20000; ++i) many += "]]>";
  TXMLCData nested;
  nested.SetText(many);
  EXPECT_EQ(nested.GetText(), want);

  TXMLCData text;
  text.SetText("a<b & \"c\"");
  EXPECT_EQ(text.GetXml(), "a&lt;b &amp; &quot;c&quot;");
}

TEST(XmlEscape, EscapesMarkupAndQuotesWhenAsked) {
  EXPECT_EQ(XmlEscape("a<b & \"c\"", true, true), "a&lt;b &amp; &quot;c&quot;");
  // ">" is escaped even with both flags off, while the quotes then stay as they are.
  EXPECT_EQ(XmlEscape("'x'>\"", false, false), "'x'&gt;\"");
  EXPECT_EQ(XmlEscape("'x'", true, false), "&apos;x&apos;");
  EXPECT_EQ(XmlEscape("中文", true, true), "中文");
}

TEST(LoadTextFile, EndsEveryLineWithCrLfAndConvertsUtf8WithMark) {
  testing::MemoryFiles files;
  // A lone LF, CRLF and a lone CR each end a line, and the last line gets the ending it lacks. An
  // empty file has no line and stays empty.
  files.files["a.xml"] = "one\ntwo\r\nthree\rfour";
  // The cast is needed where u8 literals have type char8_t. The three-byte mark is dropped and the
  // text becomes GBK, like the literal it is compared with.
  files.files["bom.xml"] = std::string("\xEF\xBB\xBF") + reinterpret_cast<const char*>(u8"<r>中</r>");
  files.files["empty.xml"] = "";
  EXPECT_EQ(LoadTextFile(files, "a.xml"), "one\r\ntwo\r\nthree\r\nfour\r\n");
  EXPECT_EQ(LoadTextFile(files, "bom.xml"), "<r>中</r>\r\n");
  EXPECT_EQ(LoadTextFile(files, "empty.xml"), "");
  // A missing file reads like an empty one, so the parse below gives null instead of failing
  // separately.
  EXPECT_EQ(LoadTextFile(files, "missing.xml"), "");
  EXPECT_EQ(ParseXmlText(LoadTextFile(files, "missing.xml")), nullptr);
}

}  // namespace
}  // namespace rk
