// The lenient CSS the fragments and pages write.
#include <gtest/gtest.h>

#include "htmlview/CssSheet.h"
#include "htmlview/CssStyle.h"
#include "htmlview/HtmlTreeBuilder.h"

namespace rk::html {
namespace {

// One declaration text and the style expected from it.
struct StyleCase {
  std::u16string css;
  std::u16string family;
  int sizePx;
  bool bold;
  std::uint32_t color;
};

// Points become pixels at 96 dpi, rounded to the nearest: 10pt is 13.33 and gives 13, 11pt is
// 14.67 and gives 15. The cases also accept "=" for ":", colours without "#", and the short form
// f80 as FF8800. A colour part of 300 is held at 255, and unreadable values leave the style as it
// was.
TEST(Css, ReadsTheDeclarationsTheFormatterAndEditorWrite) {
  // Starting from 宋体 12px, not bold, black.
  const StyleCase cases[] = {
      {u"font: 10pt 宋体; color=#000000", u"宋体", 13, false, 0x000000},
      {u"FONT:bold; color: #43200C", u"宋体", 12, true, 0x43200C},
      {u"font:10pt", u"宋体", 13, false, 0x000000},
      {u"font:bold 11pt 宋体; color: red", u"宋体", 15, true, 0xFF0000},
      {u"font: 18pt 黑体; color: EE207c", u"黑体", 24, false, 0xEE207C},
      {u"font:bold 13pt 宋体; color: 000000", u"宋体", 17, true, 0x000000},
      {u"FONT-FAMILY: 黑体,宋体; COLOR: #e8076c; FONT-SIZE: 15px; FONT-WEIGHT: bold; valign: middle", u"黑体", 15,
       true, 0xE8076C},
      {u"color:F787B9", u"宋体", 12, false, 0xF787B9},
      {u"color:#f80", u"宋体", 12, false, 0xFF8800},
      {u"font: bold; color=black", u"宋体", 12, true, 0x000000},
      {u"color: rgb(1, 2, 300)", u"宋体", 12, false, 0x0102FF},
      {u"font-size: 2em; font-family: 'Arial', sans-serif", u"Arial", 24, false, 0x000000},
      {u"color: nonsense; font-size: huge; : ; ;;color", u"宋体", 12, false, 0x000000},
      {u"font: italic bold 9pt/12pt \"微软雅黑\"", u"微软雅黑", 12, true, 0x000000},
  };
  for (const auto& c : cases) {
    // A fresh style per case, so a property one case sets cannot hide that the next one failed to
    // set it.
    ComputedStyle s;
    ApplyDeclarations(c.css, s, 12);
    EXPECT_EQ(s.family, c.family);
    EXPECT_EQ(s.sizePx, c.sizePx);
    EXPECT_EQ(s.bold, c.bold);
    EXPECT_EQ(s.color, c.color);
  }
}

// Unknown words such as the stray "hidden" must not stop the declarations after them, and a length
// without a unit counts as pixels.
TEST(Css, ReadsBoxAndBackgroundDeclarationsLeniently) {
  ComputedStyle s;
  ApplyDeclarations(u"margin:0; border: 0; overflow-X: hidden; overflow-Y: hidden;hidden; background: "
                    u"url(\"C:\\\\Prog\\\\Dat\\NoteBK.bmp\") repeat fixed center center",
                    s, 12);
  EXPECT_EQ(s.margin.left, 0);
  EXPECT_TRUE(s.overflowHidden);
  // Standard CSS would take a backslash as an escape; here the path must come out with each
  // backslash kept, doubled ones included.
  EXPECT_EQ(s.backgroundImage, u"C:\\\\Prog\\\\Dat\\NoteBK.bmp");  // literally
  ComputedStyle t;
  ApplyDeclarations(u"PADDING-BOTTOM: 20px; PADDING-LEFT: 20; FLOAT: left; margin: 1px 2px 3px; "
                    u"background-color: #FEE9BC; vertical-align:middle; display: none",
                    t, 12);
  EXPECT_EQ(t.padding.bottom, 20);
  EXPECT_EQ(t.padding.left, 20);
  EXPECT_EQ(t.floating, Float::Left);
  EXPECT_EQ(t.margin.top, 1);
  EXPECT_EQ(t.margin.right, 2);
  EXPECT_EQ(t.margin.bottom, 3);
  // With three margin values the second serves both sides, so left is 2 like right.
  EXPECT_EQ(t.margin.left, 2);
  EXPECT_TRUE(t.hasBackground);
  EXPECT_EQ(t.background, 0xFEE9BCu);
  EXPECT_EQ(t.valign, VAlign::Middle);
  EXPECT_EQ(t.display, Display::None);
}

// Weight decides before order: the later "font" rule does not override a class, and the id beats
// the class on the fourth element. Class names match whatever their case. The rule inside "@media
// print" does not apply, so the last element stays black, and the broken tail of the sheet does no
// harm.
TEST(Css, SheetRulesApplyByElementClassAndIdInCascadeOrder) {
  CssSheet sheet;
  sheet.Parse(u"/* chat */ body{margin:0} .nickrgb{color:#0000FF} FONT.red, .RED {color:red} font{color:green} "
              u"#me{color:#111111} a:hover{color:#222222} td a{color:#333333} @media print{.x{color:#444444}} "
              u"};junk{");
  auto root = MakeElement(u"div");
  ParseFragment(u"<font class=\"nickrgb\">a</font><font class=\"RED other\">b</font><font>c</font>"
                u"<a id=me class=nickrgb>d</a><span class=x>e</span>",
                *root);
  // One colour per child of root, in document order.
  std::uint32_t expect[] = {0x0000FF, 0xFF0000, 0x008000, 0x111111, 0x000000};
  // The loop indexes children and expect together, so a wrong count has to stop the test here.
  ASSERT_EQ(root->children().size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    ComputedStyle s;
    sheet.Apply(*root->children()[i], s, 12);
    EXPECT_EQ(s.color, expect[i]) << i;
  }
}

TEST(Css, DescendantSelectorsMatchAnyAncestorAndOutweighTheirParts) {
  CssSheet sheet;
  sheet.Parse(u".note TD{color:#000001} table td{color:#000002} td{color:#000003} .box .in span{color:#000004} "
              u"div > span{color:#000005} div  span  {color:#000006} span:hover b{color:#000007}");
  auto root = MakeElement(u"div");
  ParseFragment(u"<table class=note><tr><td id=a>a</td></tr></table>"
                u"<table><tr><td id=b>b</td></tr></table>"
                u"<div class=box><p class=in><font><span id=c>c</span></font></p></div>"
                u"<p class=in><span id=d>d</span></p>"
                u"<b id=e>e</b>",
                *root);
  struct Case {
    const char16_t* id;
    std::uint32_t color;
  } cases[] = {{u"a", 0x000001}, {u"b", 0x000002}, {u"c", 0x000004}, {u"d", 0x000006}, {u"e", 0x000000}};
  for (const Case& c : cases) {
    const Node* el = nullptr;
    std::vector<const Node*> todo{root.get()};
    // Walks the tree with an explicit stack until the id is found. The ids are unique, so the
    // order of the visit does not matter.
    while (!todo.empty() && !el) {
      const Node* n = todo.back();
      todo.pop_back();
      if (const auto* v = n->Attr(u"id"); v && *v == c.id) el = n;
      for (const auto& ch : n->children()) todo.push_back(ch.get());
    }
    ASSERT_NE(el, nullptr);
    ComputedStyle s;
    sheet.Apply(*el, s, 12);
    // The ids are one letter long, so copying a single character is enough for the message.
    EXPECT_EQ(s.color, c.color) << std::string(c.id, c.id + 1);
  }
}

}  // namespace
}  // namespace rk::html
