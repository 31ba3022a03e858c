// Tokenizer, tree builder, styles and layout over arbitrary bytes: a page, then fragments, then the
// operations the owner calls.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "htmlview/HtmlDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace rk::html;
  std::string_view in(reinterpret_cast<const char*>(data), size);
  FixedTextMeasurer measurer;
  HtmlDocument doc(measurer, nullptr, u"C:\\Prog\\");
  doc.SetViewport(size % 2 ? 120 : 400, 60);
  // Pieces separated by a 0 byte: the first is a page, the others are fragments.
  size_t start = 0;
  bool first = true;
  while (start <= in.size()) {
    size_t end = in.find('\0', start);
    if (end == std::string_view::npos) end = in.size();
    std::string_view piece = in.substr(start, end - start);
    if (first) doc.LoadPage(piece);
    else doc.AppendFragment(piece);
    first = false;
    doc.ScrollHeight();
    start = end + 1;
  }
  doc.HitTest(10, 10);
  doc.SetSelection(doc.PositionAt(0, 0), doc.PositionAt(300, 50));
  doc.SelectedText();
  doc.StepMarquees(1000);
  // Edits on whatever the page names x, y and z (the root and the body included).
  if (Node* n = doc.FindFirstById("x")) {
    doc.SetInnerHtml(*n, in.substr(0, 64));
    doc.ScrollHeight();
    doc.HitTest(10, 10);
  }
  if (Node* n = doc.FindFirstById("y")) {
    doc.SetInnerText(*n, in.substr(0, 16));
    doc.SelectAll();
    doc.SelectedText();
  }
  if (Node* n = doc.FindFirstById("z")) {
    doc.ClearChildren(*n);
    doc.StepMarquees(100);
    HtmlDocument::LinkOf(doc.HitTest(5, 5));
  }
  doc.SetBodyInnerHtml(in.substr(0, 128));
  doc.ScrollHeight();
  doc.BodyText();
  doc.ClearBody();
  doc.AppendFragment(in.substr(0, 256));
  doc.SelectAll();
  doc.SelectedText();
  return 0;
}
