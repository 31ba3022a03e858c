// Style sheets with many rules over arbitrary bytes: the sheet alone, then as a page's STYLE over a
// fixed deep tree of classes and ids, laid out; and the same text as an inline style. Work stays
// bounded by the sheet's and the layout's limits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "htmlview/CssSheet.h"
#include "htmlview/HtmlDocument.h"
#include "shared/TextCodec.h"

namespace {
using namespace rk::html;

std::string Body() {
  std::string s = "<body class=q0 id=b>";
  for (int d = 0; d < 24; ++d) {
    s += "<div class=\"q" + std::to_string(d % 6) + " r" + std::to_string(d % 4) + "\" id=d" + std::to_string(d) + ">";
    s += d % 3 ? "<span class=q1>字 " : "<font class=red>x ";
    s += d % 5 ? "</span>" : "</font>";
    if (d % 7 == 0) s += "<table><tr><td class=q2 id=c>格</td><td><a href=x class=nickrgb>链</a></td></tr></table>";
  }
  for (int d = 0; d < 24; ++d) s += "</div>";
  return s + "<p><b>b</b><i>i</i><marquee>m</marquee><img src=a.gif></p>";
}

size_t Elements(const Node& root) {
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
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string body = Body();
  std::string_view in(reinterpret_cast<const char*>(data), size);
  std::u16string css = rk::GbkToUtf16(in);
  CssSheet sheet;
  sheet.Parse(css);
  if (sheet.size() > CssSheet::kMaxRules) std::abort();

  FixedTextMeasurer measurer;
  HtmlDocument doc(measurer, nullptr, u"C:\\Prog\\");
  doc.SetViewport(size % 2 ? 150 : 400, 120);
  doc.LoadPage("<html><head><style>" + std::string(in) + "</style></head>" + body);
  doc.ScrollHeight();
  if (doc.sheet().ancestorSteps() > Elements(doc.html()) * CssSheet::kMaxAncestorSteps) std::abort();
  doc.HitTest(20, 20);
  doc.SelectAll();
  doc.SelectedText();
  doc.StepMarquees(500);
  // The rules keep applying through edits and appends.
  if (Node* n = doc.FindFirstById("d3")) doc.SetInnerHtml(*n, "<span class=q4 id=n>新</span>");
  doc.AppendFragment("<style>" + std::string(in.substr(0, 512)) + "</style><div class=q3><span>后</span></div>");
  doc.ScrollHeight();

  ComputedStyle style;
  ApplyDeclarations(css, style, 12);
  return 0;
}
