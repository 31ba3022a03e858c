// Form fields as boxes of the owner's size: placed in the text flow, nothing without a sizer.
#include <gtest/gtest.h>

#include <functional>

#include "htmlview/FormFields.h"
#include "htmlview/HtmlDocument.h"
#include "htmlview/TextMeasure.h"

namespace rk::html {
namespace {

// Checks that form elements take boxes in the text flow once the owner supplies their sizes. The
// sizer gives a textarea 200 by 60 and other fields 100 by 20, and counts how often it is asked.
// The tests load a page, look up nodes by id and search the box tree for the box that carries each
// node. Without a sizer a field gets no box.
class Sizer : public IFieldSizer {
 public:
  bool FieldSize(const Node& n, int& w, int& h) override {
    ++asked;
    w = n.Is(Tag::Textarea) ? 200 : 100;
    h = n.Is(Tag::Textarea) ? 60 : 20;
    return true;
  }
  int asked = 0;
};

// Depth first, a box before its children, so the outermost match wins when several boxes satisfy
// the predicate.
const Box* FindBox(const Box& b, const std::function<bool(const Box&)>& pred) {
  if (pred(b)) return &b;
  for (const auto& c : b.children)
    if (const Box* f = FindBox(*c, pred)) return f;
  return nullptr;
}

const Box* BoxOf(HtmlDocument& doc, const char* id) {
  Node* n = doc.FindFirstById(id);
  return n ? FindBox(doc.RootBox(), [&](const Box& b) { return b.node == n; }) : nullptr;
}

TEST(FormFields, WhichElementsAreFields) {
  FixedTextMeasurer m;
  HtmlDocument doc(m, nullptr, u"C:\\");
  doc.LoadPage("<input id=a><input id=b type=HIDDEN><textarea id=c>x</textarea><button id=d>Go</button>"
               "<input id=e type=submit><span id=f></span>");
  for (auto [id, want] : {std::pair{"a", true}, {"b", false}, {"c", true}, {"d", true}, {"e", true}, {"f", false}})
    EXPECT_EQ(IsFormField(*doc.FindFirstById(id)), want) << id;
}

TEST(FormFields, FieldsTakeTheSizersBoxesInTheFlow) {
  FixedTextMeasurer m;
  HtmlDocument doc(m, nullptr, u"C:\\");
  const char* page =
      "<body style='margin:0'>名字<input id=user name=user><br><textarea id=note>你好</textarea>"
      "<input id=secret type=hidden><button id=go type=submit>注册</button></body>";
  doc.LoadPage(page);
  doc.SetViewport(600, 400);
  EXPECT_EQ(BoxOf(doc, "user"), nullptr);  // no sizer: no room, as before
  Sizer sizer;
  doc.SetFieldSizer(&sizer);
  const Box* user = BoxOf(doc, "user");
  const Box* note = BoxOf(doc, "note");
  const Box* go = BoxOf(doc, "go");
  ASSERT_TRUE(user && note && go);
  EXPECT_EQ(BoxOf(doc, "secret"), nullptr);
  EXPECT_EQ(user->w, 100);
  EXPECT_EQ(user->h, 20);
  EXPECT_GT(user->x, 0);  // after the text
  EXPECT_EQ(note->w, 200);
  EXPECT_GE(note->y, user->y + user->h);  // on the next line
  EXPECT_GE(go->x, note->x + note->w);
  EXPECT_TRUE(note->children.empty());  // the text area's text is the owner's
  // One question each for user, note and go: the hidden input is skipped, and the four box lookups
  // above do not make the layout ask again.
  EXPECT_EQ(sizer.asked, 3);
}

}  // namespace
}  // namespace rk::html
