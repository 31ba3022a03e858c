// Operations that remove nodes keep every pointer of the document valid, for any element passed,
// and an operation that fails (out of memory) leaves the document as it was. Run under ASan.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <new>

#include "htmlview/HtmlTreeBuilder.h"
#include "htmlview/tests/HtmlTestSupport.h"

// Allocation failure on demand: the n-th allocation from now throws (off while negative).
namespace {
// The number of allocations that still succeed: 0 fails the next one, 2 fails the third. It is per
// thread, so allocations on other threads are not failed.
thread_local long g_failAfter = -1;
}  // namespace

// Replaces the allocator of the whole test program. The throw happens when the count is 0, and the
// decrement then leaves -1, so one arming gives exactly one failure. A request for 0 bytes asks
// malloc for 1, as malloc(0) may return null, which would look like exhausted memory.
void* operator new(std::size_t n) {
  if (g_failAfter >= 0 && g_failAfter-- == 0) throw std::bad_alloc();
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// Goes through the single form, so an array counts as one allocation and can fail in the same way.
void* operator new[](std::size_t n) { return operator new(n); }
// Memory comes from malloc above, so the delete forms must hand it to free; a mismatch would be
// reported by ASan.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace rk::html::test {
namespace {

// Uses everything the document keeps pointers to: layout, hit testing, links, selection.
void Exercise(HtmlDocument& doc) {
  EXPECT_GE(doc.ScrollHeight(), 0);
  // Twelve points from 0 to 77 down the page, so the hits can land on different elements.
  for (int y = 0; y < 80; y += 7) {
    Node* hit = doc.HitTest(20, y);
    ASSERT_NE(hit, nullptr);
    HtmlDocument::LinkOf(hit);
    (void)hit->name();
  }
  doc.SelectAll();
  doc.SelectedText();
  doc.StepMarquees(500);
  doc.BodyText();
  // Head and body are the html element's children.
  ASSERT_EQ(doc.head().parent(), &doc.html());
  ASSERT_EQ(doc.body().parent(), &doc.html());
  // Shows that the document still takes new content. This changes it, so callers compare with the
  // earlier state before calling Exercise.
  doc.AppendFragment("<a href=\"id:1\">后来</a><br>");
  EXPECT_NE(doc.BodyText().find("后来"), std::string::npos);
}

// The ids are the handles the tests use to pick elements; the red rule on "word" makes the style
// sheet's effect visible as a text colour.
const char* kPage =
    "<html id=root><head id=head><style id=sheet>.red{color:#FF0000}</style></head><body id=body>"
    "<div id=box><span class=red id=word>红字</span><a href=\"id:7:x\">链接</a></div>"
    "<marquee id=mq>走马灯</marquee><table id=t><tr><td id=cell>格</td></tr></table></body></html>";

TEST(DocumentSafety, TheFuzzersHtmlWithAnIdCanHaveItsContentReplaced) {
  // The reduced input PGh0bWwgaUQ9eA== ("<html iD=x"): its id names the root element.
  Page p;
  p.doc.LoadPage("<html iD=x");
  p.doc.AppendFragment("<a href=\"id:1\">x</a>");
  EXPECT_GT(p.doc.ScrollHeight(), 0);
  Node* n = p.doc.FindFirstById("x");
  // The id has to lead to the root itself, otherwise the replacement below would not exercise the
  // case.
  ASSERT_EQ(n, &p.doc.html());
  p.doc.SetInnerHtml(*n, "<html iD=x");
  EXPECT_GE(p.doc.ScrollHeight(), 0);
  Exercise(p.doc);
}

// Three operations on nine elements make 27 runs, each on a page of its own, from the root and the
// head down to a style element and a table cell.
TEST(DocumentSafety, EveryRemovingOperationOnEveryKindOfElementKeepsTheDocumentSound) {
  struct Op {
    const char* name;
    std::function<void(HtmlDocument&, Node&)> run;
  } ops[] = {
      {"SetInnerHtml", [](HtmlDocument& d, Node& n) { d.SetInnerHtml(n, "<b id=new>新</b><style>.red{color:#00FF00}</style>"); }},
      {"SetInnerText", [](HtmlDocument& d, Node& n) { d.SetInnerText(n, "纯文字"); }},
      {"ClearChildren", [](HtmlDocument& d, Node& n) { d.ClearChildren(n); }},
  };
  const char* targets[] = {"root", "head", "sheet", "body", "box", "word", "mq", "t", "cell"};
  // The head is taken from the document directly, the others by their id.
  auto find = [](HtmlDocument& d, const char* id) {
    return std::string(id) == "head" ? &d.head() : d.FindFirstById(id);
  };
  for (const Op& op : ops)
    for (const char* id : targets) {
      SCOPED_TRACE(std::string(op.name) + " on " + id);
      Page p;
      p.doc.LoadPage(kPage);
      // The selection, the layout and the marquee list must all be filled before the operation, so
      // that they refer to nodes it is about to remove.
      p.doc.SelectAll();
      ASSERT_GT(p.doc.ScrollHeight(), 0);
      ASSERT_FALSE(p.doc.layout().marquees().empty());
      Node* n = find(p.doc, id);
      ASSERT_NE(n, nullptr);
      op.run(p.doc, *n);
      Exercise(p.doc);
    }
}

// Whatever replaces the root's content, the html element ends up with a head and a body again.
// Markup brings its own sheet and body, plain text becomes body text and leaves no rules, and
// clearing leaves the two elements empty.
TEST(DocumentSafety, ReplacingTheRootMakesANewPageWithHeadAndBody) {
  Page p;
  p.doc.LoadPage(kPage);
  p.doc.SetInnerHtml(p.doc.html(), "<head><style>.g{color:#00FF00}</style></head><body><span class=g>绿</span>");
  EXPECT_EQ(p.doc.BodyText(), "绿");
  EXPECT_EQ(p.doc.layout().texts().at(0)->color, 0x00FF00u);
  p.doc.SetInnerText(p.doc.html(), "只有字");
  EXPECT_EQ(p.doc.BodyText(), "只有字");
  EXPECT_EQ(p.doc.sheet().size(), 0u);
  p.doc.ClearChildren(p.doc.html());
  EXPECT_EQ(p.doc.BodyText(), "");
  EXPECT_EQ(p.doc.html().children().size(), 2u);
}

// The colour is checked as red before the removal, so black afterwards shows that the rule is gone
// and not that it never applied.
TEST(DocumentSafety, RulesOfARemovedStyleNoLongerApply) {
  std::uint32_t red = 0xFF0000, black = 0x000000;
  struct Case {
    const char* name;
    std::function<void(HtmlDocument&)> remove;
  } cases[] = {
      {"style emptied", [](HtmlDocument& d) { d.ClearChildren(*d.FindFirstById("sheet")); }},
      {"style text replaced", [](HtmlDocument& d) { d.SetInnerText(*d.FindFirstById("sheet"), ".x{}"); }},
      {"head emptied", [](HtmlDocument& d) { d.ClearChildren(d.head()); }},
      {"fragment style cleared with the body", [](HtmlDocument& d) {
         // The page's own rule is emptied first; otherwise it would still colour the text and hide
         // whether the fragment's rule went with the body.
         d.SetInnerHtml(*d.FindFirstById("sheet"), "");
         d.AppendFragment("<style>.red{color:#FF0000}</style>");
         d.ClearBody();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Page p;
    p.doc.LoadPage(kPage);
    ASSERT_EQ(p.doc.layout().texts().at(0)->color, red);
    c.remove(p.doc);
    p.doc.AppendFragment("<span class=red>后</span>");
    // The last text box belongs to the span just appended, which carries the class of the removed
    // rule.
    EXPECT_EQ(p.doc.layout().texts().back()->color, black);
  }
}

// Each operation is failed at its 1st, 2nd, ... allocation until it succeeds. After a failure the
// document is exactly as before and sound; ASan reports any use of a freed node.
TEST(DocumentSafety, AnOperationThatRunsOutOfMemoryLeavesTheDocumentAsItWas) {
  struct Op {
    const char* name;
    std::function<void(HtmlDocument&)> run;
  } ops[] = {
      {"LoadPage", [](HtmlDocument& d) { d.LoadPage("<style>.n{color:#00FF00}</style><body><b class=n>新</b>"); }},
      {"SetBodyInnerHtml", [](HtmlDocument& d) { d.SetBodyInnerHtml("<marquee>新<img src=a.gif></marquee>"); }},
      {"SetInnerHtml", [](HtmlDocument& d) { d.SetInnerHtml(*d.FindFirstById("box"), "<i>新</i><style>.x{}</style>"); }},
      {"SetInnerHtml root", [](HtmlDocument& d) { d.SetInnerHtml(d.html(), "<body>新"); }},
      {"SetInnerText", [](HtmlDocument& d) { d.SetInnerText(*d.FindFirstById("sheet"), ".red{color:#00FF00}"); }},
      {"ClearChildren", [](HtmlDocument& d) { d.ClearChildren(*d.FindFirstById("box")); }},
      {"ClearBody", [](HtmlDocument& d) { d.ClearBody(); }},
  };
  for (const Op& op : ops) {
    SCOPED_TRACE(op.name);
    bool done = false;
    // Each round allows one more allocation than the last, so the failure moves through the
    // operation step by step. The limit of 5000 ends the loop if the operation never completes.
    for (long n = 0; n < 5000 && !done; ++n) {
      Page p;
      p.doc.LoadPage(kPage);
      ASSERT_GT(p.doc.ScrollHeight(), 0);
      // The state to compare with is taken before arming, because the test's own allocations would
      // count as well.
      std::string before = p.doc.BodyText();
      std::uint32_t color = p.doc.layout().texts().at(0)->color;
      g_failAfter = n;
      try {
        op.run(p.doc);
        done = true;
      } catch (const std::bad_alloc&) {
      }
      // After a success the count may still be 0 or more, and the checks below would then fail on
      // their own allocations.
      g_failAfter = -1;
      if (!done) {
        ASSERT_EQ(p.doc.BodyText(), before) << "failed at allocation " << n;
        ASSERT_EQ(p.doc.layout().texts().at(0)->color, color) << "failed at allocation " << n;
      }
      // Runs after failures and successes alike: a half-finished operation must leave a usable
      // document too.
      Exercise(p.doc);
    }
    // Fails if the operation still ran out of memory in the last round.
    EXPECT_TRUE(done);
  }
}

}  // namespace
}  // namespace rk::html::test
