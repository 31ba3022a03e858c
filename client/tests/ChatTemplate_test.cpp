// The chat panes' "template" page styles its body and every class the chat lines use: the classes
// are read from the sources of the formatters (engine, shared, client), so a line builder that
// starts using a new class fails here until the page gives it a style.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "client/ChatTargets.h"
#include "htmlview/HtmlDocument.h"
#include "shared/TextCodec.h"

namespace rk {
namespace {

namespace fs = std::filesystem;

std::string Root() {
  std::string r = RK_SOURCE_ROOT;
  if (r.size() > 2 && r[1] == ':') r = r.substr(2);  // the win32 build's "Z:/..." as a host path
  return r;
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool Ident(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; }

// Class names in class="x" / class=\"x\" / class='x' / class=x of text, lower case.
void ScanClasses(const std::string& text, std::set<std::string>& out) {
  std::string lower = text;
  for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (size_t at = lower.find("class"); at != std::string::npos; at = lower.find("class", at + 5)) {
    size_t i = at + 5;
    while (i < lower.size() && lower[i] == ' ') ++i;
    if (i >= lower.size() || lower[i] != '=') continue;
    ++i;
    while (i < lower.size() && lower[i] == ' ') ++i;
    if (i < lower.size() && lower[i] == '\\') ++i;
    if (i < lower.size() && (lower[i] == '"' || lower[i] == '\'')) ++i;
    size_t from = i;
    while (i < lower.size() && Ident(lower[i])) ++i;
    if (i > from) out.insert(lower.substr(from, i - from));
  }
}

// The classes of the product's sources.
std::set<std::string> FormatterClasses() {
  std::set<std::string> out;
  for (const char* dir : {"engine", "shared", "client"}) {
    fs::path base = fs::path(Root()) / dir;
    for (auto it = fs::recursive_directory_iterator(base); it != fs::recursive_directory_iterator(); ++it) {
      std::string name = it->path().filename().string();
      if (it->is_directory() && (name == "tests" || name == "fuzz" || name == "bench")) {
        it.disable_recursion_pending();
        continue;
      }
      std::string ext = it->path().extension().string();
      if (it->is_regular_file() && (ext == ".cpp" || ext == ".h")) ScanClasses(ReadAll(it->path()), out);
    }
  }
  return out;
}

bool Differs(const html::ComputedStyle& a, const html::ComputedStyle& b) {
  return a.color != b.color || a.bold != b.bold || a.italic != b.italic || a.underline != b.underline ||
         a.sizePx != b.sizePx || a.family != b.family || a.hasBackground != b.hasBackground ||
         a.background != b.background || a.margin.top != b.margin.top || a.margin.left != b.margin.left ||
         a.padding.top != b.padding.top || a.padding.left != b.padding.left;
}

class ChatTemplate : public ::testing::Test {
 protected:
  void SetUp() override {
    page = ReadAll(fs::path(Root()) / "artpack" / "pages" / "template.html");
    ASSERT_FALSE(page.empty());
    doc.LoadPage(page);
  }
  // The style a FONT of that class takes from the page, against one without a class.
  bool Styled(const std::string& cls) {
    html::Node plain(html::NodeType::Element, html::Tag::Font, u"font");
    html::Node classed(html::NodeType::Element, html::Tag::Font, u"font");
    classed.SetAttr(u"class", GbkToUtf16(cls));
    html::ComputedStyle a, b;
    doc.sheet().Apply(plain, a, 12, 1);
    doc.sheet().Apply(classed, b, 12, 1);
    return Differs(a, b);
  }
  std::string page;
  html::FixedTextMeasurer measurer;
  html::HtmlDocument doc{measurer, nullptr, u"C:\\Program\\"};
};

TEST(ChatTemplateScan, FindsEveryWayAClassIsWritten) {
  std::set<std::string> found;
  ScanClasses(R"(<a class="nickrgb"> "<FONT class=\"Red\">" class='x1' CLASS = y-2 class="" class Foo)", found);
  EXPECT_EQ(found, (std::set<std::string>{"nickrgb", "red", "x1", "y-2"}));
}

TEST_F(ChatTemplate, StylesEveryClassTheFormattersWrite) {
  std::set<std::string> classes = FormatterClasses();
  // The scan itself works: the chat lines' two classes are among what it finds.
  ASSERT_TRUE(classes.count("nickrgb"));
  ASSERT_TRUE(classes.count("red"));
  for (const std::string& cls : classes) EXPECT_TRUE(Styled(cls)) << "class \"" << cls << "\" has no style";
  // And a class the page does not define is seen as such.
  EXPECT_FALSE(Styled("nosuchclass"));
}

TEST_F(ChatTemplate, StylesTheBodyAndKeepsItEmpty) {
  html::ComputedStyle styled, plain;
  doc.sheet().Apply(doc.body(), styled, 12, 1);
  html::CssSheet none;
  none.Apply(doc.body(), plain, 12, 1);
  EXPECT_TRUE(Differs(styled, plain));
  EXPECT_EQ(doc.BodyText().find_first_not_of(" \r\n"), std::string::npos);
}

TEST_F(ChatTemplate, EveryClassOfTheOwnEchoLinesIsStyled) {
  // Lines the chat frame writes itself, taken from the builder rather than the sources.
  for (const std::string& line : {EchoPrefix(0, "", false), EchoPrefix(7, "Bob", false), EchoPrefix(7, "Bob", true)}) {
    doc.ClearBody();
    doc.AppendFragment(line);
    std::vector<const html::Node*> stack{&doc.body()};
    int seen = 0;
    while (!stack.empty()) {
      const html::Node* n = stack.back();
      stack.pop_back();
      if (const auto* c = n->IsElement() ? n->Attr(u"class") : nullptr) {
        ++seen;
        EXPECT_TRUE(Styled(Utf16ToGbk(*c))) << line;
      }
      for (const auto& k : n->children()) stack.push_back(k.get());
    }
    EXPECT_GT(seen, 0) << line;
  }
}

}  // namespace
}  // namespace rk
